/*
 * Finds the hub's device for the framework's one and passes connection and battery changes to the
 * delegates on the main thread; a device with no counterpart in the hub is dropped without a
 * report.
 */
#include "QVDeviceManager/Core/QVDeviceManager.h"

void QVDeviceManager::deviceDidUpdateConnectStatus(const std::shared_ptr<JXDeviceProtocol>& device)
{
    if (auto mapped = getLSDeviceWithBlueDevice(device))
        broadcastOnMain(mapped, &QVDeviceManagerDelegate::deviceDidUpdateConnectStatus);
}

void QVDeviceManager::deviceDidUpdateBatteryStatus(const std::shared_ptr<JXDeviceProtocol>& device)
{
    if (auto mapped = getLSDeviceWithBlueDevice(device))
        broadcastOnMain(mapped, &QVDeviceManagerDelegate::deviceDidUpdateBatteryStatus);
}

void QVDeviceManager::deviceDidReadyToReceiveData(const std::shared_ptr<JXDeviceProtocol>& device)
{
    getLSDeviceWithBlueDevice(device);
}
