#pragma once

#include "JXBluetooth/JXDeviceManagerProtocol.h"

#include <memory>
#include <string>
#include <vector>

// Entry to the Bluetooth framework.
class JXBluetooth {
public:
    // Registers the app's key; the first key given stays.
    static void initWithAppId(const std::string& appKey);
    // The one device manager, now also handling the given device types (JXDeviceType values).
    static std::shared_ptr<JXDeviceManagerProtocol> getDeviceManagerWithDeviceTypes(const std::vector<unsigned>& deviceTypes);
};
