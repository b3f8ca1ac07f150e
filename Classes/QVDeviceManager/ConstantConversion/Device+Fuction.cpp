/*
 * Answers questions about a stored device by first reducing its model strings and firmware version
 * to a device model number, then looking that number up in QVDeviceConstants.
 */
#include "QVDeviceManager/ConstantConversion/Device+Fuction.h"

#include "QVDeviceManager/ConstantConversion/QVDeviceConstants.h"
#include "QVDeviceManager/Interface/DB/CoreData/Device.h"

int qv_deviceModel(const Device& device)
{
    return QVDeviceConstants::deviceModelWithModel(device.model(), device.salesModel(), device.softwareVersion());
}

int qv_deviceBleProtocol(const Device& device)
{
    int model = qv_deviceModel(device);
    return model == 15 || model == 16 ? 3 : 1;
}

std::set<int> qv_deviceFunctions(const Device& device)
{
    return QVDeviceConstants::functionsByDeviceModel(qv_deviceModel(device));
}

std::vector<int> qv_deviceSettingFuctions(const Device& device)
{
    return QVDeviceConstants::settingFunctionsByDeviceModel(qv_deviceModel(device));
}

// Builds the whole function set for each query; a model without a function entry gives an empty
// set and so false.
bool qv_supportFunction(const Device& device, int function)
{
    return qv_deviceFunctions(device).contains(function);
}

int qv_deviceTransform(const Device&)
{
    return 0;
}
