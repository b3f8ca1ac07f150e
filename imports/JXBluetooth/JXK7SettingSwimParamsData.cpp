/*
 * Writes the pool length under the JSON key poolLength and reads it back.
 */
#include "JXBluetooth/JXK7SettingSwimParamsData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingSwimParamsData::toJSON() const
{
    return {
        { "poolLength", length },
    };
}

void JXK7SettingSwimParamsData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "poolLength", length);
}
