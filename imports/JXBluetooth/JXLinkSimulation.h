#pragma once

#include "JXBluetooth/JXSimulationContext.h"
#include "JXBluetooth/JXUpgradeSimulation.h"

#include <unordered_set>

// Links to the monitored devices: connecting, the battery and readiness reports that follow,
// the measurements a ready device sends, lost links and reconnection. Members ending in Locked
// expect the context's lock held.
class JXLinkSimulation {
public:
    JXLinkSimulation(JXSimulationContext& context, JXUpgradeSimulation& upgrades)
        : m_context(context)
        , m_upgrades(upgrades)
    {
    }

    // Replaces the monitored devices: dropped ones lose their link, new ones connect.
    void monitorLocked(std::unordered_set<std::string> macs);
    void forgetLocked(const std::string& mac);
    // Connects a present, monitored device of a handled type while the radio is on.
    void connectLocked(JXVirtualDevice& device);
    void dropLocked(JXVirtualDevice& device);
    // Drops the link as a device going briefly out of range; a monitored device comes back.
    void loseLocked(JXVirtualDevice& device);
    void reportBatteryLocked(JXVirtualDevice& device);
    void sendNextMeasurementLocked(JXVirtualDevice& device);

private:
    void setConnectStatusLocked(JXVirtualDevice& device, JXDeviceConnectStatus status);
    JXVirtualDevice* currentLocked(const std::string& mac, std::uint64_t epoch) const;
    void didConnect(const std::string& mac, std::uint64_t epoch);
    void reportBattery(const std::string& mac, std::uint64_t epoch);
    void becomeReady(const std::string& mac, std::uint64_t epoch);
    void reconnect(const std::string& mac, std::uint64_t epoch);
    void sendMeasurement(const std::string& mac, std::uint64_t epoch);

    JXSimulationContext& m_context;
    JXUpgradeSimulation& m_upgrades;
};
