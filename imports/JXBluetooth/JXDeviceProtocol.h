#pragma once

#include "JXBluetooth/JXBatteryInfo.h"

#include "foundation/Value.h"

#include <optional>
#include <string>

enum class JXDeviceType : unsigned {
    Wristband = 1,
    Scale = 2,
    BloodPressureMonitor = 3,
};

enum class JXDeviceConnectStatus : unsigned {
    Disconnected = 0,
    Connecting = 1,
    Connected = 2,
};

// Keys of deviceInfo; every value is text.
inline constexpr char kJXBluetoothDeviceInfoKeyHardwareVersion[] = "hardwareVersion";
inline constexpr char kJXBluetoothDeviceInfoKeySoftwareVersion[] = "softwareVersion";
inline constexpr char kJXBluetoothDeviceInfoKeyModelName[] = "modelName";
inline constexpr char kJXBluetoothDeviceInfoKeyManufactureId[] = "manufactureId";

// A device the framework has seen: found by a search, monitored or being bound. Safe to read
// from any thread; the values change as the device reports.
class JXDeviceProtocol {
public:
    virtual ~JXDeviceProtocol() = default;

    // The server's id for the device; empty while it has none.
    virtual std::string deviceId() const = 0;
    virtual void setDeviceId(const std::string& deviceId) = 0;
    virtual std::string mac() const = 0;
    virtual std::string name() const = 0;
    virtual std::string sn() const = 0;
    // A JXDeviceType value.
    virtual unsigned deviceType() const = 0;
    // Signal strength in dBm.
    virtual int rssi() const = 0;
    virtual Value deviceInfo() const = 0;
    // Nothing until the device has reported its battery.
    virtual std::optional<JXBatteryInfo> batteryInfo() const = 0;
    // A JXDeviceConnectStatus value.
    virtual unsigned connectStatus() const = 0;
    virtual std::string description() const = 0;
};
