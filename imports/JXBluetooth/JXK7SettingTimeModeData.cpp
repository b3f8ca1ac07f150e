/*
 * Writes the clock format under the JSON key type and reads it back.
 */
#include "JXBluetooth/JXK7SettingTimeModeData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingTimeModeData::toJSON() const
{
    return {
        { "type", timeMode },
    };
}

void JXK7SettingTimeModeData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "type", timeMode);
}
