#pragma once

#include "foundation/Value.h"

#include <memory>

// What a setting object must offer to be written to a device and kept by the app: its
// setting-type code and its JSON form (the keys the app stores and the server knows).
class JXDeviceSettingProtocol {
public:
    virtual ~JXDeviceSettingProtocol() = default;

    virtual unsigned settingType() const = 0;

    // The JSON object of the setting; never holds cmd, cmdVersion or pageIndex.
    virtual Value toJSON() const = 0;
    // Fills the fields found in a JSON object; anything else in it, or a value that is not an
    // object, leaves the fields as they are.
    virtual void setWithJSON(const Value& json) = 0;

    // An independent object with the same values.
    virtual std::shared_ptr<JXDeviceSettingProtocol> copy() const = 0;
};
