/*
 * Maps the night-mode switch and its period to JSON and back. The switch is stored as open, while
 * JXK7SettingNoDisturbData uses isOpen, so the two JSON forms are not interchangeable.
 */
#include "JXBluetooth/JXK7SettingNightModeData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingNightModeData::toJSON() const
{
    return {
        { "open", enable },
        { "startHour", startHour },
        { "startMinute", startMinute },
        { "endHour", endHour },
        { "endMinute", endMinute },
    };
}

void JXK7SettingNightModeData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "open", enable);
    JXSettingJSON::read(json, "startHour", startHour);
    JXSettingJSON::read(json, "startMinute", startMinute);
    JXSettingJSON::read(json, "endHour", endHour);
    JXSettingJSON::read(json, "endMinute", endMinute);
}
