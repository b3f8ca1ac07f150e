#pragma once

#include "JXBluetooth/JXDeviceProtocol.h"
#include "QVDeviceManager/Interface/DB/CoreData/Device.h"
#include "QVDeviceManager/Interface/Model/QVEDialProertyValue.h"
#include "QVDeviceManager/Interface/Model/QVMacAddress.h"
#include "runtime/NSObject.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// One bound or found device: the stored row of the user's store joined with the Bluetooth
// framework's live device. Each value is worked out on every read, from the side that knows
// it best. The hub may attach either side later, from any thread.
class QVDevice : public NSObject {
public:
    static std::shared_ptr<QVDevice> initWithDevice(std::shared_ptr<Device> device);
    static std::shared_ptr<QVDevice> initWithBlueDevice(std::shared_ptr<JXDeviceProtocol> blueDevice);

    std::shared_ptr<Device> device() const;
    void setDevice(std::shared_ptr<Device> device);
    std::shared_ptr<JXDeviceProtocol> blueDevice() const;
    void setBlueDevice(std::shared_ptr<JXDeviceProtocol> blueDevice);

    std::string name() const;
    // The stored row's address, else the live device's; the empty address with neither.
    QVMacAddress macAddress() const;
    std::string mac() const { return macAddress().string(); }
    std::optional<std::string> sn() const;
    std::optional<std::string> id() const;
    // Whole percent; nothing until the live device has reported a battery of 0 to 100.
    std::optional<unsigned> batteryPercentage() const;
    bool isChanging() const;
    bool isActive() const;
    std::optional<std::string> imgUrl() const;
    std::optional<long long> lastDataTime() const;
    // A JXDeviceConnectStatus value; 0 without a live device.
    unsigned connectStatus() const;
    unsigned long communicationType() const;
    // The stored product type code: 1, 2 scales; 4, 10 wristbands; 8 blood-pressure
    // monitors; 11, 12, 0 devices of other makers. 0 without a stored row.
    unsigned long deviceType() const;
    std::optional<std::string> softwareVersion() const;
    std::optional<std::string> hardwareVersion() const;
    std::optional<std::string> model() const;
    std::optional<long long> created() const;
    std::optional<std::string> salesModel() const;
    std::optional<std::string> venderId() const;
    std::vector<QVEDialProertyValue> getDialProperties() const;
    std::optional<int> rssi() const;
    // The length of the random code a wristband asks for while binding.
    int codeLength() const { return 6; }
    // The Bluetooth framework's device type (a JXDeviceType value), 0 when unknown.
    unsigned blueDeviceType() const;
    std::string description() const override;

private:
    // Both sides at once, so a read sees one consistent pair.
    std::pair<std::shared_ptr<Device>, std::shared_ptr<JXDeviceProtocol>> sides() const;
    std::optional<std::string> storedOrLiveInfo(const std::string& attribute, const char* infoKey) const;

    mutable std::mutex m_mutex;
    std::shared_ptr<Device> m_device;
    std::shared_ptr<JXDeviceProtocol> m_blueDevice;
    // The live device's address, upper-cased as it arrives: the framework may spell it either way.
    QVMacAddress m_blueMac;
};
