/*
 * Maps one notification switch to JSON and back. The key appId is written for every reminderType,
 * not just for custom reminders.
 */
#include "JXBluetooth/JXK7SettingMessageReminderData.h"

#include "JXBluetooth/JXSettingJSON.h"

Value JXK7SettingMessageReminderData::toJSON() const
{
    return {
        { "reminderType", reminderType },
        { "enable", enable },
        { "appId", appId },
    };
}

void JXK7SettingMessageReminderData::setWithJSON(const Value& json)
{
    JXSettingJSON::read(json, "reminderType", reminderType);
    JXSettingJSON::read(json, "enable", enable);
    JXSettingJSON::read(json, "appId", appId);
}
