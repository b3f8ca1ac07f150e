/*
 * Converts the sitting reminder to JSON and back. The weekdays are bits in repeatFlag and go
 * through helper functions to and from the weeks value; the default 0x1F sets bits 0 to 4, Monday
 * to Friday.
 */
#include "JXBluetooth/JXK7SettingSedentaryReminderData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingSedentaryReminderData::toJSON() const
{
    return {
        { "enable", enable },
        { "startHour", startHour },
        { "startMin", startMinute },
        { "endHour", endHour },
        { "endMin", endMinute },
        { "sedentaryTime", eachTimeAlert },
        { "weeks", JXSettingJSON::weeksString(repeatFlag) },
    };
}

void JXK7SettingSedentaryReminderData::setWithJSON(const Value& json)
{
    // repeatFlag is assigned from the weeks lookup without read, so input that is not an object
    // has to be turned away first.
    if (!json.is_object())
        return;
    JXSettingJSON::read(json, "enable", enable);
    JXSettingJSON::read(json, "startHour", startHour);
    JXSettingJSON::read(json, "startMin", startMinute);
    JXSettingJSON::read(json, "endHour", endHour);
    JXSettingJSON::read(json, "endMin", endMinute);
    JXSettingJSON::read(json, "sedentaryTime", eachTimeAlert);
    repeatFlag = JXSettingJSON::repeatFlagFromWeeks(valueForKey(json, "weeks"));
}
