#pragma once

#include "maker-server/Fault.h"

#include <functional>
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
    // The fault for a request of this name, counting one use of it. A drop meant for reused
    // connections passes a request on a new one by, and a stalled handshake never meets a
    // request: neither is used then.
    std::optional<Fault> take(const std::string& requestName, bool onReusedConnection);
    // A stalled handshake in force, counting one use of it against its request name.
    std::optional<std::pair<std::string, Fault>> takeHandshakeStall();
    // Called, outside the table's lock, when a stalled handshake is set: connections already
    // made would carry the requests past it.
    void setHandshakeStallObserver(std::function<void()> observer);
    // How many requests of this name have met a fault since the server started: each has
    // reached the server, even while its fault still holds it there.
    int taken(const std::string& requestName) const;
    nlohmann::json toJson() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Fault> m_faults;
    std::map<std::string, int> m_taken;
    std::function<void()> m_handshakeStallObserver;
};
