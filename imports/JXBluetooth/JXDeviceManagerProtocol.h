#pragma once

#include "JXBluetooth/JXDeviceBindDelegate.h"
#include "JXBluetooth/JXDeviceDelegate.h"
#include "JXBluetooth/JXDeviceManagerDelegate.h"
#include "JXBluetooth/JXDeviceProtocol.h"
#include "JXBluetooth/JXDeviceSettingProtocol.h"
#include "foundation/NSURL.h"

#include "foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class JXDeviceManagerState : int {
    Unknown = 0,
    Resetting = 1,
    Unsupported = 2,
    Unauthorized = 3,
    PoweredOff = 4,
    PoweredOn = 5,
};

// Results of sendDataModel. A device that refuses a setting answers with a code of its own,
// passed on unchanged.
enum class JXWriteResult : int {
    Success = 0,
    NotConnected = 1,
    Refused = 2,
    InvalidData = 3,
    // Never from the framework: what the hub answers for an object that is no setting.
    NotASetting = 10,
    // Never from the framework: the device took the setting but the store could not write it;
    // it is still pushed to the server from memory.
    NotStored = 11,
};

// Results of a firmware upgrade. A device that fails the upgrade answers with a code of its
// own, passed on unchanged.
enum class JXOtaResult : int {
    Success = 0,
    NotConnected = 1,
    FileInvalid = 2,
    Busy = 3,
    Cancelled = 4,
    Failed = 5,
};

// The framework's device manager. Every call may come from any thread and returns at once;
// results, handlers and delegate callbacks arrive on the framework's own serial thread.
// MAC addresses are compared without regard to letter case.
class JXDeviceManagerProtocol {
public:
    using DeviceHandler = std::function<void(const std::shared_ptr<JXDeviceProtocol>&)>;
    using ResultHandler = std::function<void(int result)>;
    // Upgrade progress in whole percent, 0 to 100.
    using ProgressHandler = std::function<void(int percent)>;

    virtual ~JXDeviceManagerProtocol() = default;

    virtual JXDeviceManagerState state() const = 0;

    // Forgets the monitored devices and drops their connections.
    virtual void deleteAll() = 0;
    // The devices to keep connected: dictionaries "macString" (text) and "deviceType" (number).
    // Replaces the previous list; entries without a MAC address are skipped.
    virtual void setDevices(const Value& devices) = 0;

    virtual void setDeviceManagerDelegate(std::weak_ptr<JXDeviceManagerDelegate> delegate) = 0;
    virtual void setDelegate(std::weak_ptr<JXDeviceDelegate> delegate) = 0;

    // Reports every device found once per search, until stopSearch or the next search. No
    // types means every type the manager handles.
    virtual void searchDeviceWithDeviceTypes(const std::optional<std::vector<unsigned>>& deviceTypes, DeviceHandler resultHandle) = 0;
    // Also ends a pending findDevicWithMacString, which then reports no device.
    virtual void stopSearch() = 0;

    // The live device for a MAC address the framework has seen, or null.
    virtual std::shared_ptr<JXDeviceProtocol> deviceWithMac(const std::string& mac) const = 0;

    // Binding: the device reports its progress to the bind delegate (JXDeviceBindState).
    virtual void bindWithDevice(const std::shared_ptr<JXDeviceProtocol>& device, std::weak_ptr<JXDeviceBindDelegate> bindDelegate) = 0;
    virtual void inputRandomCode(const std::string& code, const std::string& macString, unsigned deviceType) = 0;
    virtual void registWithDeviceId(const std::string& deviceId, const std::string& macString, unsigned deviceType) = 0;
    virtual void inputUserNumber(std::uint8_t userNumber, bool bindResult, const std::string& macString, unsigned deviceType) = 0;
    virtual void cancelBindWithMacString(const std::string& macString) = 0;

    virtual void deleteMonitorDeviceWithMacString(const std::string& macString) = 0;

    // Looks for one device; the completion gets it, or null when it is not found in time.
    virtual void findDevicWithMacString(const std::string& macString, unsigned deviceType, bool shouldSystemConnectedDevice, DeviceHandler completion) = 0;

    // Writes a setting to a connected device; the completion gets a JXWriteResult or the
    // device's own refusal code.
    virtual void sendDataModel(const std::shared_ptr<JXDeviceSettingProtocol>& setting, const std::string& macString, ResultHandler completion) = 0;

    // Upgrades a connected device's firmware from a file (a file URL); the result
    // handler gets a JXOtaResult or the device's own failure code, once.
    virtual void otaWithMacString(const std::string& macString, unsigned deviceType, const NSURL& path, ProgressHandler progress, ResultHandler resultHandler) = 0;
    // Stops a running upgrade, which then ends with JXOtaResult::Cancelled.
    virtual void cancelOtaWithMacString(const std::string& macString) = 0;
};
