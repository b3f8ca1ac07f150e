#pragma once

#include "JXBluetooth/JXDeviceSettingProtocol.h"
#include "runtime/NSObject.h"

#include <cstdint>

// Common part of the wristband setting objects: the command header the device protocol
// frames a setting with. It never travels in JSON. A new setting object holds what a band
// has out of the box, which is what a screen shows until the user has set it.
class JXK7SettingData : public NSObject, public JXDeviceSettingProtocol {
public:
    std::uint16_t cmd { 0 };
    std::uint8_t cmdVersion { 1 };
    std::uint8_t pageIndex { 0 };

protected:
    explicit JXK7SettingData(std::uint16_t command)
        : cmd(command)
    {
    }
    // Copies the values; the copy is a new object with its own identity.
    JXK7SettingData(const JXK7SettingData& other)
        : NSObject()
        , JXDeviceSettingProtocol(other)
        , cmd(other.cmd)
        , cmdVersion(other.cmdVersion)
        , pageIndex(other.pageIndex)
    {
    }
};
