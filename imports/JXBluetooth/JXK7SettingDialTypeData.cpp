/*
 * Writes the dial style number under the JSON key type and reads it back.
 */
#include "JXBluetooth/JXK7SettingDialTypeData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingDialTypeData::toJSON() const
{
    return {
        { "type", dialType },
    };
}

void JXK7SettingDialTypeData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "type", dialType);
}
