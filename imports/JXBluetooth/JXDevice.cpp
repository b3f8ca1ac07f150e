/*
 * Keeps a device's fixed identity in const members, which need no lock, and its changing state
 * behind m_mutex. Getters of that state return by value what they read under the lock, so no
 * reference to a guarded member leaves the object.
 */
#include "JXBluetooth/JXDevice.h"

std::shared_ptr<JXDevice> JXDevice::make(const JXVirtualDeviceConfig& config)
{
    // make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<JXDevice>(new JXDevice(config));
}

// A config without a device id gives an empty id, not a missing one. Battery info stays unset
// until the first setBatteryInfo.
JXDevice::JXDevice(const JXVirtualDeviceConfig& config)
    : m_mac(config.mac)
    , m_name(config.name)
    , m_sn(config.sn)
    , m_deviceType(config.deviceType)
    , m_rssi(config.rssi)
    , m_deviceId(config.deviceId.value_or(""))
    , m_deviceInfo({
          { kJXBluetoothDeviceInfoKeyHardwareVersion, config.hardwareVersion },
          { kJXBluetoothDeviceInfoKeySoftwareVersion, config.firmwareVersion },
          { kJXBluetoothDeviceInfoKeyModelName, config.modelName },
          { kJXBluetoothDeviceInfoKeyManufactureId, config.manufactureId },
      })
{
}

std::string JXDevice::deviceId() const
{
    std::lock_guard lock(m_mutex);
    return m_deviceId;
}

void JXDevice::setDeviceId(const std::string& deviceId)
{
    std::lock_guard lock(m_mutex);
    m_deviceId = deviceId;
}

Value JXDevice::deviceInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_deviceInfo;
}

std::optional<JXBatteryInfo> JXDevice::batteryInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_batteryInfo;
}

unsigned JXDevice::connectStatus() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<unsigned>(m_connectStatus);
}

std::string JXDevice::description() const
{
    // The members are read directly below, since deviceId() and connectStatus() lock this same
    // non-recursive mutex.
    std::lock_guard lock(m_mutex);
    return "<JXDevice " + m_name + " " + m_mac + " type " + std::to_string(m_deviceType) + " id " + m_deviceId
        + " status " + std::to_string(static_cast<unsigned>(m_connectStatus)) + ">";
}

void JXDevice::setSoftwareVersion(const std::string& version)
{
    std::lock_guard lock(m_mutex);
    m_deviceInfo[kJXBluetoothDeviceInfoKeySoftwareVersion] = version;
}

void JXDevice::setBatteryInfo(const JXBatteryInfo& info)
{
    std::lock_guard lock(m_mutex);
    m_batteryInfo = info;
}

bool JXDevice::setConnectStatus(JXDeviceConnectStatus status)
{
    std::lock_guard lock(m_mutex);
    // Comparing and storing under one lock means that of two threads setting the same new status
    // only one gets true.
    if (m_connectStatus == status)
        return false;
    m_connectStatus = status;
    return true;
}
