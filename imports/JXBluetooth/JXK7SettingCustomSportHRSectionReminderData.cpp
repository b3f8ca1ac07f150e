/*
 * Maps the sport heart-rate warning to JSON and back, under keys equal to the field names.
 */
#include "JXBluetooth/JXK7SettingCustomSportHRSectionReminderData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingCustomSportHRSectionReminderData::toJSON() const
{
    return {
        { "enable", enable },
        { "minHr", minHr },
        { "maxHr", maxHr },
    };
}

void JXK7SettingCustomSportHRSectionReminderData::setWithJSON(const Value& json)
{
    // There is no object check here, so leaving the fields alone for other input rests on read.
    JXSettingJSON::read(json, "enable", enable);
    JXSettingJSON::read(json, "minHr", minHr);
    JXSettingJSON::read(json, "maxHr", maxHr);
}
