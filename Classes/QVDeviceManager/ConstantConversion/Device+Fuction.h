#pragma once

#include <set>
#include <vector>

class Device;

// The QVDeviceConstants tables for a stored device row.
int qv_deviceModel(const Device& device);
// 3 for the device models 15 and 16, 1 for every other.
int qv_deviceBleProtocol(const Device& device);
std::set<int> qv_deviceFunctions(const Device& device);
std::vector<int> qv_deviceSettingFuctions(const Device& device);
bool qv_supportFunction(const Device& device, int function);
int qv_deviceTransform(const Device& device);
