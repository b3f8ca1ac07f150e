/*
 * Answers questions about a device from its stored row and its live Bluetooth object, either of
 * which may be absent. Getters copy the shared pointers under the mutex and query them after
 * releasing it, so a side replaced meanwhile stays alive until the read ends. Name, address, id
 * and versions prefer the row; battery, signal and connection come from the live side alone; the
 * Bluetooth type and the description prefer the live side.
 */
#include "QVDeviceManager/Interface/Model/QVDevice.h"

#include "foundation/NSString.h"

std::shared_ptr<QVDevice> QVDevice::initWithDevice(std::shared_ptr<Device> device)
{
    // No other thread can reach the new object yet, so m_device is set without the lock.
    auto object = std::make_shared<QVDevice>();
    object->m_device = std::move(device);
    return object;
}

std::shared_ptr<QVDevice> QVDevice::initWithBlueDevice(std::shared_ptr<JXDeviceProtocol> blueDevice)
{
    auto object = std::make_shared<QVDevice>();
    // Uses the setter so that the cached address is filled along with the device.
    object->setBlueDevice(std::move(blueDevice));
    return object;
}

std::shared_ptr<Device> QVDevice::device() const
{
    std::lock_guard lock(m_mutex);
    return m_device;
}

void QVDevice::setDevice(std::shared_ptr<Device> device)
{
    std::lock_guard lock(m_mutex);
    m_device = std::move(device);
}

std::shared_ptr<JXDeviceProtocol> QVDevice::blueDevice() const
{
    std::lock_guard lock(m_mutex);
    return m_blueDevice;
}

void QVDevice::setBlueDevice(std::shared_ptr<JXDeviceProtocol> blueDevice)
{
    // Read before locking, because mac() calls into the framework and the mutex is not recursive:
    // a call back into this object would deadlock. A null device yields an empty string here.
    QVMacAddress mac(blueDevice ? blueDevice->mac() : std::string());
    std::lock_guard lock(m_mutex);
    m_blueDevice = std::move(blueDevice);
    // Changed under the same lock as the device, so a reader can't pair the new device with the
    // old address.
    m_blueMac = std::move(mac);
}

std::pair<std::shared_ptr<Device>, std::shared_ptr<JXDeviceProtocol>> QVDevice::sides() const
{
    std::lock_guard lock(m_mutex);
    return { m_device, m_blueDevice };
}

std::string QVDevice::name() const
{
    auto [stored, live] = sides();
    // The row wins even without a name: the result is then empty, not the live device's name.
    if (stored)
        return stored->name().value_or("");
    return live ? live->name() : std::string();
}

QVMacAddress QVDevice::macAddress() const
{
    std::shared_ptr<Device> stored;
    QVMacAddress live;
    {
        std::lock_guard lock(m_mutex);
        stored = m_device;
        live = m_blueMac;
    }
    // Here a row without an address does fall back to the live one, unlike in name(), sn() and
    // id().
    auto storedMac = stored ? stored->mac() : std::nullopt;
    return storedMac ? QVMacAddress(*storedMac) : live;
}

std::optional<std::string> QVDevice::sn() const
{
    auto [stored, live] = sides();
    // The live device is asked only when there is no row; a row that lacks the value gives
    // nothing.
    if (stored)
        return stored->sn();
    if (live)
        return live->sn();
    return std::nullopt;
}

std::optional<std::string> QVDevice::id() const
{
    auto [stored, live] = sides();
    if (stored)
        return stored->id();
    if (live)
        return live->deviceId();
    return std::nullopt;
}

std::optional<unsigned> QVDevice::batteryPercentage() const
{
    auto live = blueDevice();
    auto battery = live ? live->batteryInfo() : std::nullopt;
    // More than a full battery is no reading: devices send 255 for "unknown".
    if (!battery || battery->batteryPercentage > 100)
        return std::nullopt;
    return battery->batteryPercentage;
}

bool QVDevice::isChanging() const
{
    auto live = blueDevice();
    auto battery = live ? live->batteryInfo() : std::nullopt;
    // False also when no battery has been reported, so false alone doesn't prove the device is off
    // its charger.
    return battery && battery->isCharging;
}

bool QVDevice::isActive() const
{
    auto stored = device();
    return stored && stored->isActive() != 0;
}

std::optional<std::string> QVDevice::imgUrl() const
{
    auto stored = device();
    auto urls = stored ? stored->imgUrl() : std::nullopt;
    if (!urls)
        return std::nullopt;
    // The row keeps a comma-separated list and only the first entry is used: "a.png,b.png" gives
    // "a.png".
    auto parts = componentsSeparatedByString(*urls, ",");
    return parts.empty() ? std::string() : parts.front();
}

std::optional<long long> QVDevice::lastDataTime() const
{
    auto stored = device();
    return stored ? stored->integerForKey("lastDataTime") : std::nullopt;
}

unsigned QVDevice::connectStatus() const
{
    auto live = blueDevice();
    return live ? live->connectStatus() : 0;
}

unsigned long QVDevice::communicationType() const
{
    auto stored = device();
    return stored ? static_cast<unsigned long>(stored->communicationType()) : 0;
}

unsigned long QVDevice::deviceType() const
{
    auto stored = device();
    // The code is stored as text, so "10" becomes 10. A row without a code gives 0, just like no
    // row at all.
    return stored ? static_cast<unsigned long>(integerValue(stored->productTypeCode().value_or(""))) : 0;
}

std::optional<std::string> QVDevice::storedOrLiveInfo(const std::string& attribute, const char* infoKey) const
{
    auto [stored, live] = sides();
    // The row's presence decides, not the value's: with a row attached, a missing attribute gives
    // nothing even if the live device could supply it.
    if (stored)
        return stored->stringForKey(attribute);
    if (live)
        return stringForKey(live->deviceInfo(), infoKey);
    return std::nullopt;
}

std::optional<std::string> QVDevice::softwareVersion() const
{
    return storedOrLiveInfo("softwareVersion", kJXBluetoothDeviceInfoKeySoftwareVersion);
}

std::optional<std::string> QVDevice::hardwareVersion() const
{
    return storedOrLiveInfo("hardwareVersion", kJXBluetoothDeviceInfoKeyHardwareVersion);
}

std::optional<std::string> QVDevice::model() const
{
    return storedOrLiveInfo("model", kJXBluetoothDeviceInfoKeyModelName);
}

std::optional<long long> QVDevice::created() const
{
    auto stored = device();
    return stored ? stored->integerForKey("created") : std::nullopt;
}

std::optional<std::string> QVDevice::salesModel() const
{
    auto stored = device();
    return stored ? stored->salesModel() : std::nullopt;
}

std::optional<std::string> QVDevice::venderId() const
{
    auto stored = device();
    return stored ? stored->venderId() : std::nullopt;
}

std::vector<QVEDialProertyValue> QVDevice::getDialProperties() const
{
    auto stored = device();
    return stored ? stored->getDialProperties() : std::vector<QVEDialProertyValue>();
}

std::optional<int> QVDevice::rssi() const
{
    auto live = blueDevice();
    if (!live)
        return std::nullopt;
    return live->rssi();
}

unsigned QVDevice::blueDeviceType() const
{
    auto [stored, live] = sides();
    // Returned as it is, even when 0; the row is not consulted as a second choice.
    if (live)
        return live->deviceType();
    if (!stored)
        return 0;
    // The row's codes and the framework's types are separate numberings, so they are translated: a
    // stored 10 becomes Wristband and a stored 2 becomes Scale, while a code not listed, such as
    // 11, becomes 0.
    switch (stored->deviceType()) {
    case 4:
    case 10:
        return static_cast<unsigned>(JXDeviceType::Wristband);
    case 1:
    case 2:
        return static_cast<unsigned>(JXDeviceType::Scale);
    case 8:
        return static_cast<unsigned>(JXDeviceType::BloodPressureMonitor);
    default:
        return 0;
    }
}

std::string QVDevice::description() const
{
    auto [stored, live] = sides();
    // The live side goes first, the reverse of name(), so the text may change once a live device
    // is attached.
    if (live)
        return live->description();
    return stored ? stored->description() : NSObject::description();
}
