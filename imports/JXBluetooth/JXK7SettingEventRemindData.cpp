/*
 * Converts one alarm to its stored JSON form and back. Several keys differ from the fields: label
 * is des, startHour and startMin are hour and minute, and shockTime is vibrationTime.
 */
#include "JXBluetooth/JXK7SettingEventRemindData.h"

#include "JXBluetooth/JXSettingJSON.h"

// The vibration pattern and levels live only on the device: the stored alarm does not carry them.
Value JXK7SettingEventRemindData::toJSON() const
{
    return {
        { "index", index },
        { "enable", enable },
        { "label", des },
        { "startHour", hour },
        { "startMin", minute },
        { "shockTime", vibrationTime },
        { "weeks", JXSettingJSON::weeksString(repeatFlag) },
        { "ringTime", ringTime },
    };
}

void JXK7SettingEventRemindData::setWithJSON(const Value& json)
{
    // Needed because repeatFlag below is assigned straight from the weeks lookup, not through
    // read; without this check, input that is not an object would reach that assignment.
    if (!json.is_object())
        return;
    JXSettingJSON::read(json, "index", index);
    JXSettingJSON::read(json, "enable", enable);
    JXSettingJSON::read(json, "label", des);
    JXSettingJSON::read(json, "startHour", hour);
    JXSettingJSON::read(json, "startMin", minute);
    JXSettingJSON::read(json, "shockTime", vibrationTime);
    repeatFlag = JXSettingJSON::repeatFlagFromWeeks(valueForKey(json, "weeks"));
    JXSettingJSON::read(json, "ringTime", ringTime);
}
