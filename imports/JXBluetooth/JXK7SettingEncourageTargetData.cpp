/*
 * Maps the activity goal to JSON and back; the keys isOpen and type stand for enable and
 * targetType, so both methods must spell them alike.
 */
#include "JXBluetooth/JXK7SettingEncourageTargetData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingEncourageTargetData::toJSON() const
{
    return {
        { "isOpen", enable },
        { "type", targetType },
        { "value", value },
    };
}

void JXK7SettingEncourageTargetData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "isOpen", enable);
    JXSettingJSON::read(json, "type", targetType);
    JXSettingJSON::read(json, "value", value);
}
