#pragma once

#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "JXBluetooth/JXK7SettingMessageReminderData.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVSettingUtil.h"

#include <mutex>
#include <string>

// Titles of the setting types for a device's settings list, and a small cache of setting
// objects per device in the standard user defaults: under the MAC exactly as given (case
// matters), a dictionary from the setting-type code as decimal text to the setting's JSON
// form, or to a list of them. The cache leaves flushing to disk to the user defaults.
class JXDeviceSettingDBUtil {
public:
    // The fixed Chinese title of a setting type; "" for a type without one.
    static std::string titleWithSettingType(unsigned long settingType);

    // The cached setting: one object, a list of them, or nothing when the entry is missing, is
    // no object or list, or the type has no setting class.
    static QVSettingUtil::SettingData getConfigsWithMacString(const std::string& macString, unsigned long settingType);
    // Replaces the entry of the settings' type; the MAC's other entries stay. A list is filed
    // under the type of its last setting; an empty list, or nothing, changes nothing.
    static void saveSettingDatas(const QVSettingUtil::SettingData& settingDatas, const std::string& macString);
    // Puts one reminder into the cached reminder list: it replaces the last reminder of the same
    // kind, or is appended.
    static void setCallReminder(const JXK7SettingMessageReminderData& reminder, const std::string& macString);
    // Alarms are kept in the user's store, not here: accepted and left alone.
    static void setEventReminder(const JXK7SettingEventRemindData& alarm, const std::string& macString);
    static void removeEventReminder(const JXK7SettingEventRemindData& alarm, const std::string& macString);

private:
    // Held across each read-modify-write of a MAC's dictionary, so that two writers for one
    // device do not drop each other's entries.
    static std::mutex s_cacheMutex;

    static Value cachedEntry(const std::string& macString, unsigned long settingType);
    static void writeEntry(const std::string& macString, unsigned long settingType, Value entry);
};
