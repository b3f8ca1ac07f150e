/*
 * Maps the do-not-disturb switches and period to JSON and back. The keys isOpen and isRaise stand
 * for the fields enable and isEnableRaise; the four time keys match their fields.
 */
#include "JXBluetooth/JXK7SettingNoDisturbData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingNoDisturbData::toJSON() const
{
    return {
        { "isOpen", enable },
        { "isRaise", isEnableRaise },
        { "startHour", startHour },
        { "startMinute", startMinute },
        { "endHour", endHour },
        { "endMinute", endMinute },
    };
}

void JXK7SettingNoDisturbData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "isOpen", enable);
    JXSettingJSON::read(json, "isRaise", isEnableRaise);
    JXSettingJSON::read(json, "startHour", startHour);
    JXSettingJSON::read(json, "startMinute", startMinute);
    JXSettingJSON::read(json, "endHour", endHour);
    JXSettingJSON::read(json, "endMinute", endMinute);
}
