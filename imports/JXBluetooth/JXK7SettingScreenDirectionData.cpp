/*
 * Writes the orientation number under the JSON key type and reads it back from there.
 */
#include "JXBluetooth/JXK7SettingScreenDirectionData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingScreenDirectionData::toJSON() const
{
    return {
        { "type", screenDirection },
    };
}

void JXK7SettingScreenDirectionData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "type", screenDirection);
}
