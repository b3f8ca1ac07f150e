/*
 * Writes mode under the JSON key type and reads it back from there.
 */
#include "JXBluetooth/JXK7SettingSmartHRDetectionData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingSmartHRDetectionData::toJSON() const
{
    return {
        { "type", mode },
    };
}

void JXK7SettingSmartHRDetectionData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "type", mode);
}
