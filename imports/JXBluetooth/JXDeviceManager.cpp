/*
 * Takes the app's calls and the simulator's control calls, locks the shared context and either
 * changes it directly or passes the work to the part for links, searches, bindings or upgrades.
 * Methods ending in Locked expect that mutex to be held already. Setting writes run in two steps:
 * sendDataModel checks and schedules, completeWrite looks again and decides. Results and state
 * changes go out through the context's deliver, and delayed work through its after.
 */
#include "JXBluetooth/JXDeviceManager.h"

#include <algorithm>

namespace {

constexpr double kWriteSeconds = 0.2;

}

// The pointer itself lives on the heap and is never deleted, so the manager is not destroyed with
// the other statics at exit while work may still refer to it.
std::shared_ptr<JXDeviceManager> JXDeviceManager::shared()
{
    static auto* manager = new std::shared_ptr<JXDeviceManager>(new JXDeviceManager);
    return *manager;
}

JXDeviceManager::JXDeviceManager() = default;

// Types only accumulate: nothing here takes one away, and reset() leaves them in place too.
void JXDeviceManager::addDeviceTypes(const std::vector<unsigned>& deviceTypes)
{
    std::lock_guard lock(m_context.mutex);
    m_context.deviceTypes.insert(deviceTypes.begin(), deviceTypes.end());
}

JXDeviceManagerState JXDeviceManager::state() const
{
    std::lock_guard lock(m_context.mutex);
    return m_context.poweredOn ? JXDeviceManagerState::PoweredOn : JXDeviceManagerState::PoweredOff;
}

// Held weakly, so the app must keep its delegate alive itself. A second call replaces the first
// delegate.
void JXDeviceManager::setDeviceManagerDelegate(std::weak_ptr<JXDeviceManagerDelegate> delegate)
{
    std::lock_guard lock(m_context.mutex);
    m_context.managerDelegate = std::move(delegate);
}

void JXDeviceManager::setDelegate(std::weak_ptr<JXDeviceDelegate> delegate)
{
    std::lock_guard lock(m_context.mutex);
    m_context.deviceDelegate = std::move(delegate);
}

// MARK: - Monitored devices

void JXDeviceManager::deleteAll()
{
    std::lock_guard lock(m_context.mutex);
    // An empty set means that no device is to be kept connected.
    m_links.monitorLocked({});
}

// Anything but an array leaves the set empty and so acts like deleteAll(). Entries whose addresses
// normalise to the same text count once, and the device type in an entry is not read. The list is
// parsed before locking, to hold the mutex only for the change itself.
void JXDeviceManager::setDevices(const Value& devices)
{
    std::unordered_set<std::string> macs;
    if (devices.is_array()) {
        for (const auto& entry : devices) {
            std::optional<std::string> mac = stringForKey(entry, "macString");
            if (mac && !mac->empty())
                macs.insert(JXVirtualDevice::normalizedMac(*mac));
        }
    }
    std::lock_guard lock(m_context.mutex);
    m_links.monitorLocked(std::move(macs));
}

void JXDeviceManager::deleteMonitorDeviceWithMacString(const std::string& macString)
{
    std::lock_guard lock(m_context.mutex);
    m_links.forgetLocked(JXVirtualDevice::normalizedMac(macString));
}

std::shared_ptr<JXDeviceProtocol> JXDeviceManager::deviceWithMac(const std::string& mac) const
{
    std::lock_guard lock(m_context.mutex);
    auto* device = m_context.findLocked(mac);
    // A device can be present in the simulation without being known to the framework yet; it then
    // gives null as well. The check uses the device's own address, not the caller's spelling of
    // it.
    if (!device || !m_context.known.count(device->mac()))
        return nullptr;
    return device->live();
}

// MARK: - Search

void JXDeviceManager::searchDeviceWithDeviceTypes(const std::optional<std::vector<unsigned>>& deviceTypes, DeviceHandler resultHandle)
{
    std::lock_guard lock(m_context.mutex);
    m_searches.startLocked(deviceTypes, std::move(resultHandle));
}

void JXDeviceManager::stopSearch()
{
    std::lock_guard lock(m_context.mutex);
    m_searches.stopLocked();
}

// Only the address decides; the device type and the flag for system-connected devices have no
// influence.
void JXDeviceManager::findDevicWithMacString(const std::string& macString, unsigned, bool, DeviceHandler completion)
{
    std::lock_guard lock(m_context.mutex);
    m_searches.findLocked(macString, std::move(completion));
}

// MARK: - Binding

void JXDeviceManager::bindWithDevice(const std::shared_ptr<JXDeviceProtocol>& device, std::weak_ptr<JXDeviceBindDelegate> bindDelegate)
{
    std::lock_guard lock(m_context.mutex);
    m_bindings.bindLocked(device, std::move(bindDelegate));
}

void JXDeviceManager::inputRandomCode(const std::string& code, const std::string& macString, unsigned)
{
    std::lock_guard lock(m_context.mutex);
    m_bindings.inputRandomCodeLocked(code, macString);
}

void JXDeviceManager::registWithDeviceId(const std::string& deviceId, const std::string& macString, unsigned)
{
    std::lock_guard lock(m_context.mutex);
    m_bindings.registerLocked(deviceId, macString);
}

void JXDeviceManager::inputUserNumber(std::uint8_t userNumber, bool bindResult, const std::string& macString, unsigned)
{
    std::lock_guard lock(m_context.mutex);
    m_bindings.inputUserNumberLocked(userNumber, bindResult, macString);
}

void JXDeviceManager::cancelBindWithMacString(const std::string& macString)
{
    std::lock_guard lock(m_context.mutex);
    m_bindings.cancelLocked(macString);
}

// MARK: - Settings

void JXDeviceManager::sendDataModel(const std::shared_ptr<JXDeviceSettingProtocol>& setting, const std::string& macString, ResultHandler completion)
{
    std::lock_guard lock(m_context.mutex);
    auto* device = m_context.findLocked(macString);
    // The order of the checks decides the code: a null setting gives InvalidData (3) even when the
    // device is also disconnected, which alone would give NotConnected (1).
    std::optional<JXWriteResult> refusal;
    if (!setting)
        refusal = JXWriteResult::InvalidData;
    else if (!device || !m_context.poweredOn || device->connectStatus() != JXDeviceConnectStatus::Connected)
        refusal = JXWriteResult::NotConnected;
    if (refusal) {
        m_context.log("write to " + macString + " refused: " + std::to_string(static_cast<int>(*refusal)));
        // A refusal takes the same way out as a finished write, so the caller gets its answer
        // through the completion in both cases. An empty completion is allowed.
        m_context.deliver([completion = std::move(completion), result = static_cast<int>(*refusal)] {
            if (completion)
                completion(result);
        });
        return;
    }
    // The caller may go on editing its object; the device gets the values of this moment.
    m_context.after(kWriteSeconds, [this, mac = device->mac(), epoch = device->connectionEpoch, snapshot = setting->copy(), completion = std::move(completion)] {
        completeWrite(mac, epoch, snapshot, completion);
    });
}

// Runs after the write delay and takes the mutex itself. The device is looked up afresh: a write
// begun at epoch 3 that finds the device at epoch 4 ends with NotConnected, even if the device is
// connected at that moment. A nonzero writeResult is passed on as it is, and only a successful
// write is recorded.
void JXDeviceManager::completeWrite(const std::string& mac, std::uint64_t epoch, std::shared_ptr<JXDeviceSettingProtocol> setting, ResultHandler completion)
{
    std::lock_guard lock(m_context.mutex);
    auto* device = m_context.findLocked(mac);
    int result = static_cast<int>(JXWriteResult::Success);
    if (!device || device->connectionEpoch != epoch)
        result = static_cast<int>(JXWriteResult::NotConnected);
    else if (device->writeResult != 0)
        result = device->writeResult;
    else
        device->written.push_back(setting);
    m_context.log("write of setting " + std::to_string(setting->settingType()) + " to " + mac + ": result " + std::to_string(result));
    m_context.deliver([completion = std::move(completion), result] {
        if (completion)
            completion(result);
    });
}

// MARK: - Firmware upgrade

void JXDeviceManager::otaWithMacString(const std::string& macString, unsigned, const NSURL& path, ProgressHandler progress, ResultHandler resultHandler)
{
    std::lock_guard lock(m_context.mutex);
    m_upgrades.startLocked(macString, path, std::move(progress), std::move(resultHandler));
}

void JXDeviceManager::cancelOtaWithMacString(const std::string& macString)
{
    std::lock_guard lock(m_context.mutex);
    m_upgrades.cancelLocked(macString);
}

// MARK: - Control

void JXDeviceManager::setPoweredOn(bool on)
{
    std::lock_guard lock(m_context.mutex);
    // Setting the present state again tells no delegate and leaves links and searches alone.
    if (m_context.poweredOn == on)
        return;
    // Stored before the delegate is told, so its read of state() finds this value or a later one.
    m_context.poweredOn = on;
    m_context.log(on ? "Bluetooth powered on" : "Bluetooth powered off");
    std::shared_ptr<JXDeviceManagerProtocol> self = std::static_pointer_cast<JXDeviceManager>(shared_from_this());
    // The delegate is resolved only at delivery; one destroyed in the meantime is skipped. The
    // captured self keeps the manager valid for the call.
    m_context.deliver([delegate = m_context.managerDelegate, self] {
        if (auto target = delegate.lock())
            target->deviceManagerStateDidUpdate(self);
    });
    if (!on) {
        // Power loss affects all devices, monitored or not. They stay in the device map and the
        // monitored list is kept, which is what lets power-on restore the links below.
        for (auto& [mac, device] : m_context.devices) {
            m_links.dropLocked(*device);
            m_bindings.failLocked(*device);
        }
        m_searches.powerOffLocked();
        return;
    }
    for (const auto& mac : m_context.monitored) {
        // A monitored address may have no device in the simulation; it is passed over here.
        if (auto* device = m_context.findLocked(mac))
            m_links.connectLocked(*device);
    }
    m_searches.scheduleDiscoveriesLocked();
}

bool JXDeviceManager::isPoweredOn() const
{
    std::lock_guard lock(m_context.mutex);
    return m_context.poweredOn;
}

// Clears devices, known and monitored addresses and turns the power on without telling the
// delegate. Delegates, handled types and the sequence counter are kept. A write still waiting then
// finds no device and ends with NotConnected, unless that address has been added again.
void JXDeviceManager::reset()
{
    std::lock_guard lock(m_context.mutex);
    m_searches.stopLocked();
    m_context.devices.clear();
    m_context.known.clear();
    m_context.monitored.clear();
    m_context.poweredOn = true;
}

bool JXDeviceManager::addDevice(const JXVirtualDeviceConfig& config)
{
    std::string mac = JXVirtualDevice::normalizedMac(config.mac);
    std::lock_guard lock(m_context.mutex);
    // The address is compared in normalised form, so another spelling of a present device is
    // refused too. A refused config uses up no sequence number.
    if (mac.empty() || m_context.devices.count(mac))
        return false;
    auto device = std::make_unique<JXVirtualDevice>(config, m_context.nextSequence++);
    m_context.log("device " + mac + " (" + config.modelName + ") appears");
    // The insertion cannot fail on a duplicate, as the check above ran under the same lock. The
    // reference stays good because the map owns the device through a unique_ptr.
    auto& added = *m_context.devices.emplace(mac, std::move(device)).first->second;
    m_links.connectLocked(added);
    m_searches.scheduleDiscoveriesLocked();
    return true;
}

void JXDeviceManager::removeDevice(const std::string& mac)
{
    std::lock_guard lock(m_context.mutex);
    auto it = m_context.devices.find(JXVirtualDevice::normalizedMac(mac));
    if (it == m_context.devices.end())
        return;
    m_context.log("device " + it->first + " disappears");
    // The parts need the device and its key, so the map entry goes last; erasing it destroys the
    // device and makes the iterator invalid. The monitored list is not touched, so the address
    // stays on it if the device comes back.
    m_links.dropLocked(*it->second);
    m_bindings.failLocked(*it->second);
    m_searches.forgetLocked(it->first);
    m_context.known.erase(it->first);
    m_context.devices.erase(it);
}

void JXDeviceManager::disconnect(const std::string& mac)
{
    std::lock_guard lock(m_context.mutex);
    if (auto* device = m_context.findLocked(mac))
        m_links.loseLocked(*device);
}

void JXDeviceManager::pushMeasurements(const std::string& mac, std::vector<std::shared_ptr<JXMeasurementData>> batch)
{
    std::lock_guard lock(m_context.mutex);
    auto* device = m_context.findLocked(mac);
    if (!device)
        return;
    // Null entries are dropped and the rest join the end of the queue in their given order, behind
    // measurements still waiting. They are queued whatever the connection status.
    for (auto& data : batch) {
        if (data)
            device->pendingMeasurements.push_back(std::move(data));
    }
    m_links.sendNextMeasurementLocked(*device);
}

void JXDeviceManager::setBattery(const std::string& mac, unsigned percentage, bool isCharging)
{
    std::lock_guard lock(m_context.mutex);
    auto* device = m_context.findLocked(mac);
    if (!device)
        return;
    // Values above 100 are cut, so 250 is stored as 100. The level is kept even while
    // disconnected, but reported here only over a live connection.
    device->battery = { std::min(percentage, 100u), isCharging };
    if (device->connectStatus() == JXDeviceConnectStatus::Connected)
        m_links.reportBatteryLocked(*device);
}

// A state set before the previous one was used replaces it; an unknown address is ignored.
void JXDeviceManager::scriptNextBindState(const std::string& mac, unsigned state)
{
    std::lock_guard lock(m_context.mutex);
    if (auto* device = m_context.findLocked(mac))
        device->scriptedBindState = state;
}

std::optional<std::string> JXDeviceManager::randomCode(const std::string& mac) const
{
    std::lock_guard lock(m_context.mutex);
    auto* device = m_context.findLocked(mac);
    // The code is given out only while the device waits for it to be entered; in other phases the
    // answer is nullopt.
    if (!device || device->binding.phase != JXVirtualDevice::BindPhase::WaitingCode)
        return std::nullopt;
    return device->binding.randomCode;
}

std::optional<std::uint8_t> JXDeviceManager::userNumber(const std::string& mac) const
{
    std::lock_guard lock(m_context.mutex);
    auto* device = m_context.findLocked(mac);
    // Nullopt can mean an unknown device or one that has no user number.
    return device ? device->userNumber : std::nullopt;
}

std::optional<std::string> JXDeviceManager::registeredDeviceId(const std::string& mac) const
{
    std::lock_guard lock(m_context.mutex);
    auto* device = m_context.findLocked(mac);
    if (!device)
        return std::nullopt;
    return device->registeredId;
}

void JXDeviceManager::scriptNextUpgrade(const std::string& mac, const JXUpgradeScript& script)
{
    std::lock_guard lock(m_context.mutex);
    if (auto* device = m_context.findLocked(mac))
        device->scriptedUpgrade = script;
}

// The value stays in force for later writes until it is changed; 0 lets them succeed again. It is
// read when a write completes, so it also applies to writes already under way.
void JXDeviceManager::setWriteResult(const std::string& mac, int result)
{
    std::lock_guard lock(m_context.mutex);
    if (auto* device = m_context.findLocked(mac))
        device->writeResult = result;
}

std::vector<std::shared_ptr<JXDeviceSettingProtocol>> JXDeviceManager::writtenSettings(const std::string& mac) const
{
    std::lock_guard lock(m_context.mutex);
    std::vector<std::shared_ptr<JXDeviceSettingProtocol>> copies;
    if (auto* device = m_context.findLocked(mac)) {
        // Copies keep a caller's edits out of the device's record. The order is that in which the
        // writes succeeded.
        for (const auto& setting : device->written)
            copies.push_back(setting->copy());
    }
    return copies;
}

std::vector<std::string> JXDeviceManager::monitoredMacs() const
{
    std::lock_guard lock(m_context.mutex);
    std::vector<std::string> macs(m_context.monitored.begin(), m_context.monitored.end());
    // Sorted so that the result does not depend on the container's own order.
    std::sort(macs.begin(), macs.end());
    return macs;
}
