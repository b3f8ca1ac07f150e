/*
 * Plays the connection life of virtual devices with timers: connecting, connected, battery report,
 * ready, then queued measurements one at a time. Methods ending in Locked expect the context mutex
 * to be held; the timer callbacks take it themselves. Each connect or drop gives the device a new
 * epoch, and a callback that finds another epoch than the one it was started with does nothing.
 * News goes to the device delegate through deliver.
 */
#include "JXBluetooth/JXLinkSimulation.h"

namespace {

// The battery and ready delays both count from the connected state, so a connection started at 0
// is connected at 1.0 s, reports its battery at 1.2 s, is ready at 1.4 s and sends its first
// measurement at 1.5 s.
constexpr double kLinkConnectSeconds = 1.0;
constexpr double kBatterySeconds = 0.2;
constexpr double kReadySeconds = 0.4;
constexpr double kReconnectSeconds = 3.0;
constexpr double kMeasurementSeconds = 0.1;

}

void JXLinkSimulation::monitorLocked(std::unordered_set<std::string> macs)
{
    m_context.log("monitor " + std::to_string(macs.size()) + " devices");
    // Going from {A, B} to {B, C} drops A, leaves a connected B untouched and connects C.
    for (const auto& mac : m_context.monitored) {
        if (macs.count(mac))
            continue;
        if (auto* device = m_context.findLocked(mac))
            dropLocked(*device);
    }
    // Must come before the second loop, because connectLocked refuses a device that is not in the
    // monitored set.
    m_context.monitored = std::move(macs);
    for (const auto& mac : m_context.monitored) {
        m_context.known.insert(mac);
        if (auto* device = m_context.findLocked(mac))
            connectLocked(*device);
    }
}

void JXLinkSimulation::forgetLocked(const std::string& mac)
{
    m_context.log("stop monitoring " + mac);
    if (!m_context.monitored.erase(mac))
        return;
    if (auto* device = m_context.findLocked(mac))
        dropLocked(*device);
}

void JXLinkSimulation::setConnectStatusLocked(JXVirtualDevice& device, JXDeviceConnectStatus status)
{
    // A false result ends here, with nothing logged or delivered.
    if (!device.live()->setConnectStatus(status))
        return;
    m_context.log("device " + device.mac() + " connect status " + std::to_string(static_cast<unsigned>(status)));
    std::shared_ptr<JXDeviceProtocol> live = device.live();
    // The delegate is locked when the delivery runs, so one that has gone by then gets no call;
    // live keeps the device object alive until then.
    m_context.deliver([delegate = m_context.deviceDelegate, live] {
        if (auto target = delegate.lock())
            target->deviceDidUpdateConnectStatus(live);
    });
}

// Gives the device if it still has this epoch, otherwise null; this is how callbacks from an
// earlier connection are weeded out.
JXVirtualDevice* JXLinkSimulation::currentLocked(const std::string& mac, std::uint64_t epoch) const
{
    auto* device = m_context.findLocked(mac);
    return device && device->connectionEpoch == epoch ? device : nullptr;
}

void JXLinkSimulation::connectLocked(JXVirtualDevice& device)
{
    // Callers need not check first: a device that is already connecting or connected is left
    // alone, so its running timers stay valid.
    if (!m_context.poweredOn || !m_context.handlesLocked(device.deviceType()) || !m_context.monitored.count(device.mac())
        || device.connectStatus() != JXDeviceConnectStatus::Disconnected)
        return;
    std::uint64_t epoch = device.connectionEpoch = m_context.newEpochLocked();
    setConnectStatusLocked(device, JXDeviceConnectStatus::Connecting);
    m_context.after(kLinkConnectSeconds, [this, mac = device.mac(), epoch] { didConnect(mac, epoch); });
}

void JXLinkSimulation::didConnect(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_context.mutex);
    auto* device = currentLocked(mac, epoch);
    if (!device)
        return;
    setConnectStatusLocked(*device, JXDeviceConnectStatus::Connected);
    m_context.after(kBatterySeconds, [this, mac, epoch] { reportBattery(mac, epoch); });
    m_context.after(kReadySeconds, [this, mac, epoch] { becomeReady(mac, epoch); });
}

void JXLinkSimulation::reportBattery(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_context.mutex);
    if (auto* device = currentLocked(mac, epoch))
        reportBatteryLocked(*device);
}

void JXLinkSimulation::reportBatteryLocked(JXVirtualDevice& device)
{
    // Set before the delivery, so the delegate finds the battery values in live.
    device.live()->setBatteryInfo(device.battery);
    std::shared_ptr<JXDeviceProtocol> live = device.live();
    m_context.deliver([delegate = m_context.deviceDelegate, live] {
        if (auto target = delegate.lock())
            target->deviceDidUpdateBatteryStatus(live);
    });
}

void JXLinkSimulation::becomeReady(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_context.mutex);
    auto* device = currentLocked(mac, epoch);
    if (!device)
        return;
    device->ready = true;
    m_context.log("device " + mac + " ready");
    std::shared_ptr<JXDeviceProtocol> live = device->live();
    m_context.deliver([delegate = m_context.deviceDelegate, live] {
        if (auto target = delegate.lock())
            target->deviceDidReadyToReceiveData(live);
    });
    // Measurements queued before this point have been waiting for ready, so sending has to be
    // started here.
    sendNextMeasurementLocked(*device);
}

void JXLinkSimulation::dropLocked(JXVirtualDevice& device)
{
    // The new epoch cancels the pending timers of the old connection. Since a pending measurement
    // timer can then no longer clear sendingMeasurement, it is cleared here, or the queue would
    // stay blocked after a reconnect. Unsent measurements remain queued.
    device.connectionEpoch = m_context.newEpochLocked();
    device.ready = false;
    device.sendingMeasurement = false;
    setConnectStatusLocked(device, JXDeviceConnectStatus::Disconnected);
    // An upgrade cannot outlive the connection, so it is ended with the not-connected result.
    m_upgrades.endLocked(device, static_cast<int>(JXOtaResult::NotConnected));
}

void JXLinkSimulation::loseLocked(JXVirtualDevice& device)
{
    if (device.connectStatus() == JXDeviceConnectStatus::Disconnected)
        return;
    m_context.log("device " + device.mac() + " lost its connection");
    dropLocked(device);
    // Reads the epoch that dropLocked has just set, so this must follow it. If the device is
    // connected or dropped again within the 3 seconds, the epoch changes and this attempt lapses.
    m_context.after(kReconnectSeconds, [this, mac = device.mac(), epoch = device.connectionEpoch] { reconnect(mac, epoch); });
}

void JXLinkSimulation::reconnect(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_context.mutex);
    // Power and monitoring are checked again in connectLocked, as either may have changed during
    // the wait.
    if (auto* device = currentLocked(mac, epoch))
        connectLocked(*device);
}

void JXLinkSimulation::sendNextMeasurementLocked(JXVirtualDevice& device)
{
    // The flag allows one measurement timer at a time, which keeps the queue in order and its
    // items 0.1 s apart.
    if (!device.ready || device.sendingMeasurement || device.pendingMeasurements.empty())
        return;
    device.sendingMeasurement = true;
    m_context.after(kMeasurementSeconds, [this, mac = device.mac(), epoch = device.connectionEpoch] { sendMeasurement(mac, epoch); });
}

void JXLinkSimulation::sendMeasurement(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_context.mutex);
    auto* device = currentLocked(mac, epoch);
    if (!device || device->pendingMeasurements.empty())
        return;
    auto data = std::move(device->pendingMeasurements.front());
    device->pendingMeasurements.pop_front();
    // Must be cleared before sendNextMeasurementLocked below, which would otherwise return at once
    // and leave the rest of the queue unsent.
    device->sendingMeasurement = false;
    m_context.log("device " + mac + " sends " + data->description());
    std::shared_ptr<JXDeviceProtocol> live = device->live();
    m_context.deliver([delegate = m_context.deviceDelegate, live, data] {
        if (auto target = delegate.lock())
            target->device(live, data);
    });
    sendNextMeasurementLocked(*device);
}
