#pragma once

#include "JXBluetooth/JXSimulationContext.h"
#include "foundation/NSURL.h"

// Firmware upgrades of connected devices, each following its device's script. Members ending
// in Locked expect the context's lock held.
class JXUpgradeSimulation {
public:
    explicit JXUpgradeSimulation(JXSimulationContext& context)
        : m_context(context)
    {
    }

    void startLocked(const std::string& mac, const NSURL& file, JXDeviceManagerProtocol::ProgressHandler progress,
        JXDeviceManagerProtocol::ResultHandler result);
    void cancelLocked(const std::string& mac);
    // Ends a running upgrade with the result (a lost link, say).
    void endLocked(JXVirtualDevice& device, int result);

private:
    void step(const std::string& mac, std::uint64_t epoch);

    JXSimulationContext& m_context;
};
