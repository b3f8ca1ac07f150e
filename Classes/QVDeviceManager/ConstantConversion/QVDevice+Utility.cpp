/*
 * Classifies a device by its product code alone, so model and firmware play no part in either
 * check.
 */
#include "QVDeviceManager/ConstantConversion/QVDevice+Utility.h"

#include "QVDeviceManager/Interface/Model/QVDevice.h"

bool isBandDevice(const QVDevice& device)
{
    auto type = device.deviceType();
    return type == 4 || type == 10;
}

bool isScaleDevice(const QVDevice& device)
{
    auto type = device.deviceType();
    return type == 1 || type == 2;
}
