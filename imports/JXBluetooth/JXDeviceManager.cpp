#include "JXBluetooth/JXDeviceManager.h"

#include "JXBluetooth/JXLogger.h"
#include "dispatch/RunLoop.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// The simulation's timeline, in seconds on the main run loop's clock.
constexpr double kDiscoverySeconds = 0.5;
constexpr double kDiscoveryStaggerSeconds = 0.1;
constexpr double kFindTimeoutSeconds = 10;
constexpr double kConnectSeconds = 1.0;
constexpr double kBatterySeconds = 0.2;
constexpr double kReadySeconds = 0.4;
constexpr double kReconnectSeconds = 3.0;
constexpr double kMeasurementSeconds = 0.1;
constexpr double kBindConnectSeconds = 1.0;
constexpr double kBindReplySeconds = 0.5;
constexpr double kWriteSeconds = 0.2;
constexpr double kUpgradeStartSeconds = 1.0;
constexpr double kUpgradeStepSeconds = 1.0;
constexpr int kUpgradeStepPercent = 10;

bool isUsableFirmwareFile(const NSURL& url)
{
    if (!url.isFileURL())
        return false;
    std::error_code error;
    std::filesystem::path path = url.path();
    return !path.empty() && std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0 && !error;
}

}

std::shared_ptr<JXDeviceManager> JXDeviceManager::shared()
{
    static auto* manager = new std::shared_ptr<JXDeviceManager>(new JXDeviceManager);
    return *manager;
}

JXDeviceManager::JXDeviceManager()
    : m_queue(dispatch_queue_create("com.jx.bluetooth.simulation"))
{
}

// MARK: - Helpers

JXVirtualDevice* JXDeviceManager::findLocked(const std::string& mac) const
{
    auto it = m_devices.find(JXVirtualDevice::normalizedMac(mac));
    return it == m_devices.end() ? nullptr : it->second.get();
}

bool JXDeviceManager::handlesLocked(unsigned deviceType) const
{
    return m_deviceTypes.count(deviceType) > 0;
}

void JXDeviceManager::after(double seconds, std::function<void()> step) const
{
    RunLoop::main().schedule(seconds, std::move(step));
}

void JXDeviceManager::deliver(std::function<void()> callback) const
{
    ++m_pendingCallbacks;
    m_queue->async([this, callback = std::move(callback)] {
        callback();
        --m_pendingCallbacks;
    });
}

void JXDeviceManager::waitUntilIdle() const
{
    if (m_queue->isCurrent())
        return;
    // A callback may cause further callbacks; wait until none is left.
    do
        dispatch_sync(m_queue, [] { });
    while (m_pendingCallbacks > 0);
}

void JXDeviceManager::log(const std::string& line) const
{
    JXLogger::shareInstance().log("[JXBluetooth] " + line);
}

void JXDeviceManager::addDeviceTypes(const std::vector<unsigned>& deviceTypes)
{
    std::lock_guard lock(m_mutex);
    m_deviceTypes.insert(deviceTypes.begin(), deviceTypes.end());
}

// MARK: - Power

int JXDeviceManager::state() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_poweredOn ? JXDeviceManagerState::PoweredOn : JXDeviceManagerState::PoweredOff);
}

bool JXDeviceManager::isPoweredOn() const
{
    std::lock_guard lock(m_mutex);
    return m_poweredOn;
}

void JXDeviceManager::setDeviceManagerDelegate(std::weak_ptr<JXDeviceManagerDelegate> delegate)
{
    std::lock_guard lock(m_mutex);
    m_managerDelegate = std::move(delegate);
}

void JXDeviceManager::setDelegate(std::weak_ptr<JXDeviceDelegate> delegate)
{
    std::lock_guard lock(m_mutex);
    m_deviceDelegate = std::move(delegate);
}

void JXDeviceManager::notifyStateLocked()
{
    std::shared_ptr<JXDeviceManagerProtocol> self = std::static_pointer_cast<JXDeviceManager>(shared_from_this());
    deliver([delegate = m_managerDelegate, self] {
        if (auto target = delegate.lock())
            target->deviceManagerStateDidUpdate(self);
    });
}

void JXDeviceManager::setPoweredOn(bool on)
{
    std::lock_guard lock(m_mutex);
    if (m_poweredOn == on)
        return;
    m_poweredOn = on;
    log(on ? "Bluetooth powered on" : "Bluetooth powered off");
    notifyStateLocked();
    if (!on) {
        for (auto& [mac, device] : m_devices) {
            dropConnectionLocked(*device);
            endBindLocked(*device, static_cast<unsigned>(JXDeviceBindState::ConnectFailed));
        }
        m_search.scheduled.clear();
        endFindsLocked();
        return;
    }
    for (const auto& mac : m_monitored) {
        if (auto* device = findLocked(mac))
            connectLocked(*device);
    }
    scheduleDiscoveriesLocked();
}

// MARK: - Monitored devices and their connections

void JXDeviceManager::deleteAll()
{
    std::lock_guard lock(m_mutex);
    log("forget all monitored devices");
    for (const auto& mac : m_monitored) {
        if (auto* device = findLocked(mac))
            dropConnectionLocked(*device);
    }
    m_monitored.clear();
}

void JXDeviceManager::setDevices(const Value& devices)
{
    std::unordered_set<std::string> next;
    if (devices.is_array()) {
        for (const auto& entry : devices) {
            if (!entry.is_object())
                continue;
            auto mac = entry.find("macString");
            if (mac == entry.end() || !mac->is_string() || mac->get_ref<const std::string&>().empty())
                continue;
            next.insert(JXVirtualDevice::normalizedMac(mac->get<std::string>()));
        }
    }
    std::lock_guard lock(m_mutex);
    log("monitor " + std::to_string(next.size()) + " devices");
    for (const auto& mac : m_monitored) {
        if (next.count(mac))
            continue;
        if (auto* device = findLocked(mac))
            dropConnectionLocked(*device);
    }
    m_monitored = std::move(next);
    for (const auto& mac : m_monitored) {
        m_known.insert(mac);
        if (auto* device = findLocked(mac))
            connectLocked(*device);
    }
}

void JXDeviceManager::deleteMonitorDeviceWithMacString(const std::string& macString)
{
    std::string mac = JXVirtualDevice::normalizedMac(macString);
    std::lock_guard lock(m_mutex);
    log("stop monitoring " + mac);
    if (!m_monitored.erase(mac))
        return;
    if (auto* device = findLocked(mac))
        dropConnectionLocked(*device);
}

std::vector<std::string> JXDeviceManager::monitoredMacs() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> macs(m_monitored.begin(), m_monitored.end());
    std::sort(macs.begin(), macs.end());
    return macs;
}

void JXDeviceManager::setConnectStatusLocked(JXVirtualDevice& device, JXDeviceConnectStatus status)
{
    if (!device.live()->setConnectStatus(status))
        return;
    log("device " + device.mac() + " connect status " + std::to_string(static_cast<unsigned>(status)));
    std::shared_ptr<JXDeviceProtocol> live = device.live();
    deliver([delegate = m_deviceDelegate, live] {
        if (auto target = delegate.lock())
            target->deviceDidUpdateConnectStatus(live);
    });
}

void JXDeviceManager::connectLocked(JXVirtualDevice& device)
{
    if (!m_poweredOn || !handlesLocked(device.deviceType()) || !m_monitored.count(device.mac())
        || device.connectStatus() != JXDeviceConnectStatus::Disconnected)
        return;
    std::uint64_t epoch = device.connectionEpoch = m_nextEpoch++;
    setConnectStatusLocked(device, JXDeviceConnectStatus::Connecting);
    after(kConnectSeconds, [this, mac = device.mac(), epoch] { didConnect(mac, epoch); });
}

void JXDeviceManager::didConnect(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device || device->connectionEpoch != epoch)
        return;
    setConnectStatusLocked(*device, JXDeviceConnectStatus::Connected);
    after(kBatterySeconds, [this, mac, epoch] { reportBattery(mac, epoch); });
    after(kReadySeconds, [this, mac, epoch] { becomeReady(mac, epoch); });
}

void JXDeviceManager::reportBattery(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (device && device->connectionEpoch == epoch)
        reportBatteryLocked(*device);
}

void JXDeviceManager::reportBatteryLocked(JXVirtualDevice& device)
{
    device.live()->setBatteryInfo(device.battery);
    std::shared_ptr<JXDeviceProtocol> live = device.live();
    deliver([delegate = m_deviceDelegate, live] {
        if (auto target = delegate.lock())
            target->deviceDidUpdateBatteryStatus(live);
    });
}

void JXDeviceManager::becomeReady(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device || device->connectionEpoch != epoch)
        return;
    device->ready = true;
    log("device " + mac + " ready");
    std::shared_ptr<JXDeviceProtocol> live = device->live();
    deliver([delegate = m_deviceDelegate, live] {
        if (auto target = delegate.lock())
            target->deviceDidReadyToReceiveData(live);
    });
    deliverNextMeasurementLocked(*device);
}

void JXDeviceManager::dropConnectionLocked(JXVirtualDevice& device)
{
    device.connectionEpoch = m_nextEpoch++;
    device.ready = false;
    device.deliveringMeasurement = false;
    setConnectStatusLocked(device, JXDeviceConnectStatus::Disconnected);
    if (device.upgrade.running)
        endUpgradeLocked(device, static_cast<int>(JXOtaResult::NotConnected));
}

void JXDeviceManager::disconnect(const std::string& mac)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device || device->connectStatus() == JXDeviceConnectStatus::Disconnected)
        return;
    log("device " + device->mac() + " lost its connection");
    dropConnectionLocked(*device);
    after(kReconnectSeconds, [this, mac = device->mac(), epoch = device->connectionEpoch] { reconnect(mac, epoch); });
}

void JXDeviceManager::reconnect(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (device && device->connectionEpoch == epoch)
        connectLocked(*device);
}

// MARK: - Measurements

void JXDeviceManager::pushMeasurements(const std::string& mac, std::vector<std::shared_ptr<JXMeasurementData>> batch)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device)
        return;
    for (auto& data : batch) {
        if (data)
            device->pendingMeasurements.push_back(std::move(data));
    }
    deliverNextMeasurementLocked(*device);
}

void JXDeviceManager::deliverNextMeasurementLocked(JXVirtualDevice& device)
{
    if (!device.ready || device.deliveringMeasurement || device.pendingMeasurements.empty())
        return;
    device.deliveringMeasurement = true;
    after(kMeasurementSeconds, [this, mac = device.mac(), epoch = device.connectionEpoch] { deliverMeasurement(mac, epoch); });
}

void JXDeviceManager::deliverMeasurement(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device || device->connectionEpoch != epoch || device->pendingMeasurements.empty())
        return;
    auto data = std::move(device->pendingMeasurements.front());
    device->pendingMeasurements.pop_front();
    device->deliveringMeasurement = false;
    log("device " + mac + " sends " + data->description());
    std::shared_ptr<JXDeviceProtocol> live = device->live();
    deliver([delegate = m_deviceDelegate, live, data] {
        if (auto target = delegate.lock())
            target->device(live, data);
    });
    deliverNextMeasurementLocked(*device);
}

void JXDeviceManager::setBattery(const std::string& mac, unsigned percentage, bool isCharging)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device)
        return;
    device->battery = { std::min(percentage, 100u), isCharging };
    if (device->connectStatus() == JXDeviceConnectStatus::Connected)
        reportBatteryLocked(*device);
}

// MARK: - Search

void JXDeviceManager::searchDeviceWithDeviceTypes(const std::optional<std::vector<unsigned>>& deviceTypes, DeviceHandler resultHandle)
{
    std::lock_guard lock(m_mutex);
    log("search started");
    m_search = Search { true, m_nextEpoch++, deviceTypes, std::move(resultHandle), {}, {} };
    scheduleDiscoveriesLocked();
}

void JXDeviceManager::stopSearch()
{
    std::lock_guard lock(m_mutex);
    if (m_search.active)
        log("search stopped");
    m_search = Search {};
    endFindsLocked();
}

void JXDeviceManager::scheduleDiscoveriesLocked()
{
    if (!m_search.active || !m_poweredOn)
        return;
    std::vector<const JXVirtualDevice*> found;
    for (const auto& [mac, device] : m_devices) {
        if (m_search.scheduled.count(mac) || m_search.reported.count(mac) || !handlesLocked(device->deviceType()))
            continue;
        const auto& types = m_search.deviceTypes;
        if (types && std::find(types->begin(), types->end(), device->deviceType()) == types->end())
            continue;
        found.push_back(device.get());
    }
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->sequence() < b->sequence(); });
    double delay = kDiscoverySeconds;
    for (const auto* device : found) {
        m_search.scheduled.insert(device->mac());
        after(delay, [this, mac = device->mac(), epoch = m_search.epoch] { discover(mac, epoch); });
        delay += kDiscoveryStaggerSeconds;
    }
}

void JXDeviceManager::discover(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_mutex);
    if (!m_search.active || m_search.epoch != epoch || !m_search.scheduled.erase(mac))
        return;
    auto* device = findLocked(mac);
    if (!device || !m_poweredOn)
        return;
    m_search.reported.insert(mac);
    m_known.insert(mac);
    log("found " + device->live()->name() + " " + mac + " rssi " + std::to_string(device->live()->rssi()));
    std::shared_ptr<JXDeviceProtocol> live = device->live();
    deliver([handler = m_search.handler, live] {
        if (handler)
            handler(live);
    });
}

void JXDeviceManager::findDevicWithMacString(const std::string& macString, unsigned, bool, DeviceHandler completion)
{
    std::string mac = JXVirtualDevice::normalizedMac(macString);
    std::lock_guard lock(m_mutex);
    log("find device " + mac);
    if (!m_poweredOn) {
        deliver([completion] {
            if (completion)
                completion(nullptr);
        });
        return;
    }
    std::uint64_t findId = m_nextEpoch++;
    m_finds.emplace(findId, std::make_pair(mac, std::move(completion)));
    after(kDiscoverySeconds, [this, findId] { checkFind(findId, false); });
    after(kFindTimeoutSeconds, [this, findId] { checkFind(findId, true); });
}

void JXDeviceManager::checkFind(std::uint64_t findId, bool timedOut)
{
    std::lock_guard lock(m_mutex);
    auto it = m_finds.find(findId);
    if (it == m_finds.end())
        return;
    auto* device = findLocked(it->second.first);
    bool found = device && m_poweredOn && handlesLocked(device->deviceType());
    if (!found && !timedOut)
        return;
    std::shared_ptr<JXDeviceProtocol> live;
    if (found) {
        m_known.insert(device->mac());
        live = device->live();
    }
    deliver([completion = std::move(it->second.second), live] {
        if (completion)
            completion(live);
    });
    m_finds.erase(it);
}

void JXDeviceManager::endFindsLocked()
{
    for (auto& [findId, find] : m_finds) {
        deliver([completion = std::move(find.second)] {
            if (completion)
                completion(nullptr);
        });
    }
    m_finds.clear();
}

std::shared_ptr<JXDeviceProtocol> JXDeviceManager::deviceWithMac(const std::string& mac) const
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device || !m_known.count(device->mac()))
        return nullptr;
    return device->live();
}

// MARK: - Binding

void JXDeviceManager::reportBindLocked(JXVirtualDevice& device, unsigned state)
{
    log("device " + device.mac() + " bind state " + std::to_string(state));
    std::shared_ptr<JXDeviceProtocol> live = device.live();
    deliver([delegate = device.binding.delegate, live, state] {
        if (auto target = delegate.lock())
            target->device(live, state);
    });
}

void JXDeviceManager::endBindLocked(JXVirtualDevice& device, std::optional<unsigned> finalState)
{
    if (device.binding.phase == JXVirtualDevice::BindPhase::None)
        return;
    if (finalState)
        reportBindLocked(device, *finalState);
    device.binding = JXVirtualDevice::Binding {};
}

void JXDeviceManager::bindWithDevice(const std::shared_ptr<JXDeviceProtocol>& live, std::weak_ptr<JXDeviceBindDelegate> bindDelegate)
{
    if (!live)
        return;
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(live->mac());
    if (!device || !handlesLocked(device->deviceType())) {
        log("bind: no device " + live->mac());
        deliver([bindDelegate, live] {
            if (auto target = bindDelegate.lock())
                target->device(live, static_cast<unsigned>(JXDeviceBindState::ConnectFailed));
        });
        return;
    }
    log("bind " + device->mac());
    m_known.insert(device->mac());
    std::uint64_t epoch = m_nextEpoch++;
    device->binding = JXVirtualDevice::Binding { JXVirtualDevice::BindPhase::Connecting, std::move(bindDelegate), epoch, {} };
    if (!m_poweredOn) {
        endBindLocked(*device, static_cast<unsigned>(JXDeviceBindState::ConnectFailed));
        return;
    }
    after(kBindConnectSeconds, [this, mac = device->mac(), epoch] { bindConnected(mac, epoch); });
}

void JXDeviceManager::askForCodeLocked(JXVirtualDevice& device)
{
    std::uniform_int_distribution<int> digits(0, 999999);
    char code[8];
    std::snprintf(code, sizeof code, "%06d", digits(m_random));
    device.binding.phase = JXVirtualDevice::BindPhase::WaitingCode;
    device.binding.randomCode = code;
    log("device " + device.mac() + " shows random code " + code);
}

void JXDeviceManager::bindConnected(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device || device->binding.epoch != epoch || device->binding.phase != JXVirtualDevice::BindPhase::Connecting)
        return;
    JXDeviceBindState natural = JXDeviceBindState::BindConfirmed;
    if (device->registeredId.empty())
        natural = JXDeviceBindState::NotRegistered;
    else if (device->deviceType() == static_cast<unsigned>(JXDeviceType::Wristband))
        natural = JXDeviceBindState::RandomCodeNeeded;
    unsigned state = device->scriptedBindState.value_or(static_cast<unsigned>(natural));
    device->scriptedBindState.reset();
    // The device then waits for what the reported state asks of the app.
    switch (static_cast<JXDeviceBindState>(state)) {
    case JXDeviceBindState::ConnectFailed:
    case JXDeviceBindState::Failed:
        endBindLocked(*device, state);
        return;
    case JXDeviceBindState::NotRegistered:
        device->binding.phase = JXVirtualDevice::BindPhase::WaitingRegistration;
        break;
    case JXDeviceBindState::BindConfirmed:
        device->binding.phase = JXVirtualDevice::BindPhase::WaitingUserNumber;
        break;
    case JXDeviceBindState::MatchingConfirmed:
        device->binding.phase = JXVirtualDevice::BindPhase::Matched;
        break;
    default:
        askForCodeLocked(*device);
        break;
    }
    reportBindLocked(*device, state);
}

void JXDeviceManager::inputRandomCode(const std::string& code, const std::string& macString, unsigned)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(macString);
    if (!device || device->binding.phase != JXVirtualDevice::BindPhase::WaitingCode) {
        log("random code for " + macString + " without a binding waiting for one");
        return;
    }
    after(kBindReplySeconds, [this, mac = device->mac(), epoch = device->binding.epoch, code] { checkRandomCode(mac, epoch, code); });
}

void JXDeviceManager::checkRandomCode(const std::string& mac, std::uint64_t epoch, const std::string& code)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device || device->binding.epoch != epoch || device->binding.phase != JXVirtualDevice::BindPhase::WaitingCode)
        return;
    if (code != device->binding.randomCode) {
        reportBindLocked(*device, static_cast<unsigned>(JXDeviceBindState::RandomCodeWrong));
        return;
    }
    device->binding.phase = JXVirtualDevice::BindPhase::Matched;
    device->binding.randomCode.clear();
    reportBindLocked(*device, static_cast<unsigned>(JXDeviceBindState::MatchingConfirmed));
}

void JXDeviceManager::registWithDeviceId(const std::string& deviceId, const std::string& macString, unsigned)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(macString);
    if (!device || device->binding.phase != JXVirtualDevice::BindPhase::WaitingRegistration) {
        log("device id for " + macString + " without a binding waiting for one");
        return;
    }
    after(kBindReplySeconds, [this, mac = device->mac(), epoch = device->binding.epoch, deviceId] { completeRegistration(mac, epoch, deviceId); });
}

void JXDeviceManager::completeRegistration(const std::string& mac, std::uint64_t epoch, const std::string& deviceId)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device || device->binding.epoch != epoch || device->binding.phase != JXVirtualDevice::BindPhase::WaitingRegistration)
        return;
    if (deviceId.empty()) {
        log("device " + mac + " refuses an empty device id");
        endBindLocked(*device, static_cast<unsigned>(JXDeviceBindState::Failed));
        return;
    }
    device->registeredId = deviceId;
    device->live()->setDeviceId(deviceId);
    log("device " + mac + " registered as " + deviceId);
    if (device->deviceType() == static_cast<unsigned>(JXDeviceType::Wristband)) {
        askForCodeLocked(*device);
        reportBindLocked(*device, static_cast<unsigned>(JXDeviceBindState::RandomCodeNeeded));
        return;
    }
    device->binding.phase = JXVirtualDevice::BindPhase::WaitingUserNumber;
    reportBindLocked(*device, static_cast<unsigned>(JXDeviceBindState::BindConfirmed));
}

void JXDeviceManager::inputUserNumber(std::uint8_t userNumber, bool bindResult, const std::string& macString, unsigned)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(macString);
    if (!device || device->binding.phase != JXVirtualDevice::BindPhase::WaitingUserNumber) {
        log("user number for " + macString + " without a binding waiting for one");
        return;
    }
    after(kBindReplySeconds, [this, mac = device->mac(), epoch = device->binding.epoch, userNumber, bindResult] {
        completeUserNumber(mac, epoch, userNumber, bindResult);
    });
}

void JXDeviceManager::completeUserNumber(const std::string& mac, std::uint64_t epoch, std::uint8_t userNumber, bool bindResult)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device || device->binding.epoch != epoch || device->binding.phase != JXVirtualDevice::BindPhase::WaitingUserNumber)
        return;
    if (bindResult) {
        device->userNumber = userNumber;
        log("device " + mac + " bound to user number " + std::to_string(userNumber));
    } else {
        log("device " + mac + " binding declined");
    }
    endBindLocked(*device, std::nullopt);
}

void JXDeviceManager::cancelBindWithMacString(const std::string& macString)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(macString);
    if (!device || device->binding.phase == JXVirtualDevice::BindPhase::None)
        return;
    log("binding of " + device->mac() + " ended");
    endBindLocked(*device, std::nullopt);
}

// MARK: - Settings

void JXDeviceManager::sendDataModel(const std::shared_ptr<JXDeviceSettingProtocol>& setting, const std::string& macString, ResultHandler completion)
{
    auto answer = [this](ResultHandler completion, JXWriteResult result) {
        deliver([completion = std::move(completion), result] {
            if (completion)
                completion(static_cast<int>(result));
        });
    };
    if (!setting) {
        answer(std::move(completion), JXWriteResult::InvalidData);
        return;
    }
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(macString);
    if (!device || !m_poweredOn || device->connectStatus() != JXDeviceConnectStatus::Connected) {
        log("write of setting " + std::to_string(setting->settingType()) + " to " + macString + ": not connected");
        answer(std::move(completion), JXWriteResult::NotConnected);
        return;
    }
    // The caller may go on editing its object; the device gets the values of this moment.
    after(kWriteSeconds, [this, mac = device->mac(), epoch = device->connectionEpoch, snapshot = setting->copy(), completion = std::move(completion)]() mutable {
        completeWrite(mac, epoch, std::move(snapshot), std::move(completion));
    });
}

void JXDeviceManager::completeWrite(const std::string& mac, std::uint64_t epoch, std::shared_ptr<JXDeviceSettingProtocol> setting, ResultHandler completion)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    int result = static_cast<int>(JXWriteResult::Success);
    if (!device || device->connectionEpoch != epoch)
        result = static_cast<int>(JXWriteResult::NotConnected);
    else if (device->writeResult != 0)
        result = device->writeResult;
    else
        device->written.push_back(setting);
    log("write of setting " + std::to_string(setting->settingType()) + " to " + mac + ": result " + std::to_string(result));
    deliver([completion = std::move(completion), result] {
        if (completion)
            completion(result);
    });
}

// MARK: - Firmware upgrade

void JXDeviceManager::otaWithMacString(const std::string& macString, unsigned, const NSURL& path, ProgressHandler progress, ResultHandler resultHandler)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(macString);
    std::optional<JXOtaResult> refusal;
    if (!device || !m_poweredOn || device->connectStatus() != JXDeviceConnectStatus::Connected)
        refusal = JXOtaResult::NotConnected;
    else if (device->upgrade.running)
        refusal = JXOtaResult::Busy;
    else if (!isUsableFirmwareFile(path))
        refusal = JXOtaResult::FileInvalid;
    if (refusal) {
        log("upgrade of " + macString + " refused: " + std::to_string(static_cast<int>(*refusal)));
        deliver([resultHandler = std::move(resultHandler), result = static_cast<int>(*refusal)] {
            if (resultHandler)
                resultHandler(result);
        });
        return;
    }
    JXUpgradeScript script = device->scriptedUpgrade.value_or(JXUpgradeScript {});
    device->scriptedUpgrade.reset();
    script.stopPercent = std::clamp(script.stopPercent, 0, 100);
    std::uint64_t epoch = m_nextEpoch++;
    device->upgrade = JXVirtualDevice::Upgrade { true, epoch, script, 0, std::move(progress), std::move(resultHandler) };
    log("upgrade of " + device->mac() + " started");
    after(kUpgradeStartSeconds, [this, mac = device->mac(), epoch] { upgradeStep(mac, epoch); });
}

void JXDeviceManager::upgradeStep(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device || !device->upgrade.running || device->upgrade.epoch != epoch)
        return;
    auto& upgrade = device->upgrade;
    deliver([progress = upgrade.progress, percent = upgrade.percent] {
        if (progress)
            progress(percent);
    });
    if (upgrade.percent < upgrade.script.stopPercent) {
        upgrade.percent = std::min(upgrade.percent + kUpgradeStepPercent, upgrade.script.stopPercent);
        after(kUpgradeStepSeconds, [this, mac, epoch] { upgradeStep(mac, epoch); });
        return;
    }
    if (upgrade.script.stalls) {
        log("upgrade of " + mac + " stalls at " + std::to_string(upgrade.percent) + "%");
        return;
    }
    if (upgrade.script.result == 0 && !upgrade.script.newFirmwareVersion.empty())
        device->live()->setSoftwareVersion(upgrade.script.newFirmwareVersion);
    endUpgradeLocked(*device, upgrade.script.result);
}

void JXDeviceManager::endUpgradeLocked(JXVirtualDevice& device, int result)
{
    log("upgrade of " + device.mac() + " ended: " + std::to_string(result));
    deliver([resultHandler = std::move(device.upgrade.result), result] {
        if (resultHandler)
            resultHandler(result);
    });
    device.upgrade = JXVirtualDevice::Upgrade {};
}

void JXDeviceManager::cancelOtaWithMacString(const std::string& macString)
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(macString);
    if (device && device->upgrade.running)
        endUpgradeLocked(*device, static_cast<int>(JXOtaResult::Cancelled));
}

// MARK: - Control

void JXDeviceManager::reset()
{
    std::lock_guard lock(m_mutex);
    m_devices.clear();
    m_known.clear();
    m_monitored.clear();
    m_search = Search {};
    m_finds.clear();
    m_poweredOn = true;
}

bool JXDeviceManager::addDevice(const JXVirtualDeviceConfig& config)
{
    std::string mac = JXVirtualDevice::normalizedMac(config.mac);
    std::lock_guard lock(m_mutex);
    if (mac.empty() || m_devices.count(mac))
        return false;
    auto device = std::make_unique<JXVirtualDevice>(config, m_nextSequence++);
    log("device " + mac + " (" + config.modelName + ") appears");
    auto& added = *m_devices.emplace(mac, std::move(device)).first->second;
    connectLocked(added);
    scheduleDiscoveriesLocked();
    return true;
}

void JXDeviceManager::removeDevice(const std::string& mac)
{
    std::lock_guard lock(m_mutex);
    auto it = m_devices.find(JXVirtualDevice::normalizedMac(mac));
    if (it == m_devices.end())
        return;
    log("device " + it->first + " disappears");
    dropConnectionLocked(*it->second);
    endBindLocked(*it->second, static_cast<unsigned>(JXDeviceBindState::ConnectFailed));
    m_known.erase(it->first);
    m_search.scheduled.erase(it->first);
    m_devices.erase(it);
}

void JXDeviceManager::scriptNextBindState(const std::string& mac, unsigned state)
{
    std::lock_guard lock(m_mutex);
    if (auto* device = findLocked(mac))
        device->scriptedBindState = state;
}

std::optional<std::string> JXDeviceManager::randomCode(const std::string& mac) const
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device || device->binding.phase != JXVirtualDevice::BindPhase::WaitingCode)
        return std::nullopt;
    return device->binding.randomCode;
}

std::optional<std::uint8_t> JXDeviceManager::userNumber(const std::string& mac) const
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    return device ? device->userNumber : std::nullopt;
}

std::optional<std::string> JXDeviceManager::registeredDeviceId(const std::string& mac) const
{
    std::lock_guard lock(m_mutex);
    auto* device = findLocked(mac);
    if (!device)
        return std::nullopt;
    return device->registeredId;
}

void JXDeviceManager::scriptNextUpgrade(const std::string& mac, const JXUpgradeScript& script)
{
    std::lock_guard lock(m_mutex);
    if (auto* device = findLocked(mac))
        device->scriptedUpgrade = script;
}

void JXDeviceManager::setWriteResult(const std::string& mac, int result)
{
    std::lock_guard lock(m_mutex);
    if (auto* device = findLocked(mac))
        device->writeResult = result;
}

std::vector<std::shared_ptr<JXDeviceSettingProtocol>> JXDeviceManager::writtenSettings(const std::string& mac) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<JXDeviceSettingProtocol>> copies;
    if (auto* device = findLocked(mac)) {
        for (const auto& setting : device->written)
            copies.push_back(setting->copy());
    }
    return copies;
}
