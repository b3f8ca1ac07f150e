#pragma once

#include "maker-server/Fault.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

// The faults in force, one per request name. Safe from any thread.
class FaultTable {
public:
    void set(const std::string& requestName, const Fault& fault);
    void clear(const std::string& requestName);
    void clearAll();
    // The fault for a request of this name, counting one use of it.
    std::optional<Fault> take(const std::string& requestName);
    // How many requests of this name have met a fault since the server started: each has
    // reached the server, even while its fault still holds it there.
    int taken(const std::string& requestName) const;
    nlohmann::json toJson() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Fault> m_faults;
    std::map<std::string, int> m_taken;
};
