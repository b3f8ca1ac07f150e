#pragma once

#include <memory>
#include <string>
#include <vector>

class QVDevice;
class QVReceiveData;

// What the device hub tells its listeners. Every method is optional. The first four arrive on
// the main queue; deviceDidReceiveMeasurementDatas on the queue on which the server confirmed
// the upload of those records.
class QVDeviceManagerDelegate {
public:
    virtual ~QVDeviceManagerDelegate() = default;

    // The Bluetooth framework's state (5 = powered on).
    virtual void onBluetoothStateChange(int) { }
    virtual void deviceDidUpdateConnectStatus(const std::shared_ptr<QVDevice>&) { }
    virtual void deviceDidUpdateBatteryStatus(const std::shared_ptr<QVDevice>&) { }
    // A binding advanced: the device (may be null), its QVDeviceBindState, the server's code and
    // message.
    virtual void device(const std::shared_ptr<QVDevice>&, unsigned, int, const std::string&) { }
    // The records of one QVMeasurementDataType the server took.
    virtual void deviceDidReceiveMeasurementDatas(const std::vector<std::shared_ptr<QVReceiveData>>&, unsigned) { }
};
