#pragma once

#include "JXBluetooth/JXDeviceProtocol.h"
#include "JXBluetooth/JXMeasurementData.h"

#include <memory>

// What monitored devices report. Every method is optional; all are called on the framework's
// own thread.
class JXDeviceDelegate {
public:
    virtual ~JXDeviceDelegate() = default;

    virtual void deviceDidUpdateConnectStatus(const std::shared_ptr<JXDeviceProtocol>&) { }
    virtual void deviceDidUpdateBatteryStatus(const std::shared_ptr<JXDeviceProtocol>&) { }
    virtual void deviceDidReadyToReceiveData(const std::shared_ptr<JXDeviceProtocol>&) { }
    virtual void device(const std::shared_ptr<JXDeviceProtocol>&, const std::shared_ptr<JXMeasurementData>&) { }
};
