/*
 * Writes the wearing hand under the JSON key type and reads it back.
 */
#include "JXBluetooth/JXK7SettingWristHabitData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingWristHabitData::toJSON() const
{
    return {
        { "type", displayMode },
    };
}

void JXK7SettingWristHabitData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "type", displayMode);
}
