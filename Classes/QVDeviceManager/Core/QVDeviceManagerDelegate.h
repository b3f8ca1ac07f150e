#pragma once

#include "JXBluetooth/JXDeviceManagerProtocol.h"

#include <memory>
#include <string>
#include <vector>

class QVDevice;
class QVReceiveData;

// How far a binding got, as device(device, bindState, netCode, netMsg) reports it.
enum class QVDeviceBindState : unsigned {
    RandomCodeNeeded = 0, // the wristband asks for the code it shows
    RandomCodeWrong = 1,
    Bound = 2, // the stored device is passed, with network code 200
    Failed = 3,
};

// What the device hub tells its listeners. Every method is optional. The first four arrive on
// the main queue; deviceDidReceiveMeasurementDatas on the queue on which the server confirmed
// the upload of those records; deviceDidFailToStoreMeasurementDatas on the thread whose write
// to the measurement queue failed.
class QVDeviceManagerDelegate {
public:
    virtual ~QVDeviceManagerDelegate() = default;

    virtual void onBluetoothStateChange([[maybe_unused]] JXDeviceManagerState state) { }
    virtual void deviceDidUpdateConnectStatus([[maybe_unused]] const std::shared_ptr<QVDevice>& device) { }
    virtual void deviceDidUpdateBatteryStatus([[maybe_unused]] const std::shared_ptr<QVDevice>& device) { }
    // A binding advanced; the device may be null; netCode and netMsg are the server's.
    virtual void device([[maybe_unused]] const std::shared_ptr<QVDevice>& device, [[maybe_unused]] QVDeviceBindState bindState,
        [[maybe_unused]] int netCode, [[maybe_unused]] const std::string& netMsg) { }
    // The records of one QVMeasurementDataType the server took.
    virtual void deviceDidReceiveMeasurementDatas([[maybe_unused]] const std::vector<std::shared_ptr<QVReceiveData>>& datas,
        [[maybe_unused]] unsigned dataType) { }
    // Records of one type that the measurement queue could not write (a full disk): they are
    // not kept for a later upload. Those of the logged-in user are still sent at once, and
    // deviceDidReceiveMeasurementDatas tells of the ones the server took.
    virtual void deviceDidFailToStoreMeasurementDatas([[maybe_unused]] const std::vector<std::shared_ptr<QVReceiveData>>& datas,
        [[maybe_unused]] unsigned dataType) { }
};
