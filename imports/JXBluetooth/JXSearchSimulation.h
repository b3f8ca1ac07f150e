#pragma once

#include "JXBluetooth/JXSimulationContext.h"

#include <map>
#include <optional>
#include <vector>

// Searches, which report every present device of the asked types once, and searches for one
// device by MAC address. Members ending in Locked expect the context's lock held.
class JXSearchSimulation {
public:
    explicit JXSearchSimulation(JXSimulationContext& context)
        : m_context(context)
    {
    }

    void startLocked(const std::optional<std::vector<unsigned>>& deviceTypes, JXDeviceManagerProtocol::DeviceHandler handler);
    // Also ends every pending find, which then reports no device.
    void stopLocked();
    // Plans the reports of devices not reported yet (a device appeared, the radio came on).
    void scheduleDiscoveriesLocked();
    void powerOffLocked();
    void forgetLocked(const std::string& mac);
    void findLocked(const std::string& mac, JXDeviceManagerProtocol::DeviceHandler completion);

private:
    struct Search {
        bool active { false };
        std::uint64_t epoch { 0 };
        std::optional<std::vector<unsigned>> deviceTypes;
        JXDeviceManagerProtocol::DeviceHandler handler;
        std::unordered_set<std::string> scheduled;
        std::unordered_set<std::string> reported;
    };

    void discover(const std::string& mac, std::uint64_t epoch);
    void checkFind(std::uint64_t findId, bool timedOut);
    void endFindsLocked();

    JXSimulationContext& m_context;
    Search m_search;
    std::map<std::uint64_t, std::pair<std::string, JXDeviceManagerProtocol::DeviceHandler>> m_finds;
};
