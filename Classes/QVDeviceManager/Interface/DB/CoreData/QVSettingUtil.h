#pragma once

#include "JXBluetooth/JXDeviceSettingProtocol.h"
#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "JXBluetooth/JXK7SettingMessageReminderData.h"
#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Settings of a device between the setting objects that screens edit and the hub sends, and
// the DeviceSetting rows of the user's store. A row is found by device id (as given, else in
// lower case) and storage class name; its content is the setting's JSON text: one object, a
// list of alarms (163), or the message-reminder flags (182). Codes without a storage class
// name are neither stored nor read. Main thread, like the store.
class QVSettingUtil {
public:
    using Setting = std::shared_ptr<JXDeviceSettingProtocol>;
    // Nothing stored, one setting, or a list of them.
    using SettingData = std::variant<std::monostate, Setting, std::vector<Setting>>;

    static std::optional<std::string> settingClassNameWithType(unsigned long settingType);

    static SettingData settingDataWithDeviceId(const std::string& deviceId, unsigned long settingType);
    // Stores a setting the device accepted, under the code the setting names.
    // An alarm gets its next ring time set before it is stored. False when the store could not
    // write it (a full disk): it is then held in memory only, until a later save gets through.
    static bool saveSettingData(JXDeviceSettingProtocol& setting, const std::string& deviceId);
    // Removes one alarm, by its index, from the stored list; false as saveSettingData.
    static bool deleteEventReminder(const JXK7SettingEventRemindData& alarm, const std::string& deviceId);
    // Insert-or-update of the device's row of that storage name, marked unsynced, then saved;
    // whether the save got through.
    static bool saveContent(const std::string& content, const std::string& settingClassName, const std::string& deviceId);
    // The newest row's content parsed; nothing when there is none or it is not JSON.
    static std::optional<Value> jsonObjWithDeviceId(const std::string& deviceId, const std::string& settingClassName);

    // A new setting object of the code's class with its defaults; null for 182 and codes
    // without a class.
    static Setting getDefaultDataWithSettingType(unsigned long settingType);
    // A setting object of the code's class filled from a JSON object or its text.
    static Setting settingDataWithType(unsigned long settingType, const Value& json);

    // One object per flag character of the stored message-reminder JSON; nothing when it is not
    // a dictionary.
    static std::optional<std::vector<std::shared_ptr<JXK7SettingMessageReminderData>>> msgRemindersWithJsonObj(const Value& json);
    // The stored message-reminder JSON with one reminder switched; an empty dictionary for a
    // type not in msgRemindTypes().
    static Value jsonDataWithMsgReminderData(const JXK7SettingMessageReminderData& reminder, const std::string& deviceId);

    // The reminder types, in the order of the stored flag characters.
    static const std::vector<unsigned>& msgRemindTypes();
    // The screen pages, in the order of the stored screen-content list.
    static const std::vector<unsigned>& allScreenTypes();
};
