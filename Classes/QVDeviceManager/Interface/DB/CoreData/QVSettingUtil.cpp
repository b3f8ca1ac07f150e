/*
 * Turns setting objects into the JSON text kept in a device's setting rows, and back. Reading goes
 * from the setting type to its storage name, to the newest matching row, to parsed JSON and then
 * to objects made by the type's class. Saving builds the text and hands it to saveContent, which
 * marks the row unsynced and saves the context. Alarms share one row as a list keyed by "index",
 * and message reminders share one row as a string of flags, so saving either first reads what is
 * stored and changes just its own part. Everything goes through the shared QVLocalDataHelper and
 * so belongs on the main thread.
 */
#include "QVDeviceManager/Interface/DB/CoreData/QVSettingUtil.h"

#include "JXBluetooth/JXDeviceSettingClass.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/DB/QVSettingCatalog.h"
#include "QVDeviceManager/Utils/QVDataUtil.h"
#include "foundation/NSCalendar.h"
#include "foundation/NSDate.h"
#include "foundation/NSString.h"

#include <algorithm>

namespace {

constexpr unsigned long kAlarmType = JXK7SettingEventRemindData::kSettingType;
constexpr unsigned long kMessageReminderType = JXK7SettingMessageReminderData::kSettingType;
// Both types must have a catalogue entry, since the pointer is dereferenced while the globals are
// initialised.
const std::string kAlarmClassName(QVSettingCatalog::entryWithType(kAlarmType)->storageName);
const std::string kMessageReminderClassName(QVSettingCatalog::entryWithType(kMessageReminderType)->storageName);
constexpr double kSecondsPerDay = 86400;

// The rows of the device's setting, newest first: under the id as given, else under its
// lower-case form, so a setting written under either is read back.
std::vector<std::shared_ptr<DeviceSetting>> settingRows(const std::string& deviceId, const std::string& settingClassName)
{
    auto& helper = QVLocalDataHelper::shareInstance();
    auto rows = helper.deviceSettingWithDeviceId(deviceId, settingClassName);
    auto lowered = lowercaseString(deviceId);
    // A row under the id as given wins even when one under the lower-case form is newer.
    if (rows.empty() && lowered != deviceId)
        rows = helper.deviceSettingWithDeviceId(lowered, settingClassName);
    return rows;
}

std::string jsonText(const Value& json)
{
    return toJSONString(json);
}

// The next time the alarm rings: today at its hour and minute, or tomorrow when that has passed.
std::int64_t nextRingTime(const JXK7SettingEventRemindData& alarm)
{
    NSCalendar calendar = NSCalendar::currentCalendar();
    NSDate now = NSDate::date();
    // Only the date is taken from now; hour, minute and second are filled in below.
    NSDateComponents components = calendar.components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay, now);
    components.hour = alarm.hour;
    components.minute = alarm.minute;
    components.second = 0;
    NSDate ring = calendar.dateFromComponents(components).value_or(now);
    // Seconds count here: at 10:00:30 an alarm for 10:00 has already passed and moves to tomorrow.
    if (ring.timeIntervalSince1970() < now.timeIntervalSince1970())
        ring = ring.dateByAddingTimeInterval(kSecondsPerDay);
    // Seconds become milliseconds.
    return static_cast<std::int64_t>(ring.timeIntervalSince1970() * 1000);
}

bool hasIndex(const Value& element, long long index)
{
    return integerValue(valueForKey(element, "index")) == index;
}

} // namespace

std::optional<std::string> QVSettingUtil::settingClassNameWithType(unsigned long settingType)
{
    const auto* entry = QVSettingCatalog::entryWithType(settingType);
    // An entry with an empty storage name is treated like an unknown type: its settings are not
    // stored.
    if (!entry || entry->storageName.empty())
        return std::nullopt;
    return std::string(entry->storageName);
}

QVSettingUtil::SettingData QVSettingUtil::settingDataWithDeviceId(const std::string& deviceId, unsigned long settingType)
{
    auto className = settingClassNameWithType(settingType);
    if (!className) {
        QVDataUtil::log2file("no storage for setting type %lu", settingType);
        return {};
    }
    auto json = jsonObjWithDeviceId(deviceId, *className);
    if (!json || !jx_deviceSettingClass(static_cast<unsigned>(settingType)))
        return {};
    // Has to come before the object case: a reminder row is a single object too, but it unfolds
    // into one setting per flag.
    if (settingType == kMessageReminderType) {
        auto reminders = msgRemindersWithJsonObj(*json);
        if (!reminders)
            return {};
        return std::vector<Setting>(reminders->begin(), reminders->end());
    }
    if (json->is_object())
        return settingDataWithType(settingType, *json);
    if (json->is_array()) {
        std::vector<Setting> settings;
        for (const Value& element : *json) {
            if (element.is_object())
                settings.push_back(settingDataWithType(settingType, element));
        }
        return settings;
    }
    // Reached only when the stored text parsed to something other than an object or a list. A
    // device without a row, or with empty content, gets an empty result above, not the default.
    return getDefaultDataWithSettingType(settingType);
}

bool QVSettingUtil::saveSettingData(JXDeviceSettingProtocol& setting, const std::string& deviceId)
{
    unsigned long settingType = setting.settingType();
    auto className = settingClassNameWithType(settingType);
    if (!className) {
        QVDataUtil::log2file("setting type %lu has no storage, not stored", settingType);
        // Having nowhere to store a type counts as success, so true does not prove that a row was
        // written.
        return true;
    }
    std::string content;
    if (auto* reminder = dynamic_cast<JXK7SettingMessageReminderData*>(&setting)) {
        content = jsonText(jsonDataWithMsgReminderData(*reminder, deviceId));
    } else if (auto* alarm = dynamic_cast<JXK7SettingEventRemindData*>(&setting)) {
        // Set before toJSON runs, and on the caller's own object, which keeps the new ring time
        // afterwards.
        alarm->ringTime = nextRingTime(*alarm);
        Value alarms = jsonObjWithDeviceId(deviceId, kAlarmClassName).value_or(Value());
        Value json = alarm->toJSON();
        if (alarms.is_array() && !alarms.empty()) {
            // With stored indexes 0, 1 and 2, saving index 1 replaces that element in place, while
            // saving index 3 appends a fourth.
            auto same = std::find_if(alarms.begin(), alarms.end(), [&](const Value& element) { return hasIndex(element, alarm->index); });
            if (same != alarms.end())
                *same = std::move(json);
            else
                alarms.push_back(std::move(json));
        } else {
            // Nothing usable is stored, so this alarm starts a new list.
            alarms = Value::array({ std::move(json) });
        }
        content = jsonText(alarms);
    } else {
        content = jsonText(setting.toJSON());
    }
    return saveContent(content, *className, deviceId);
}

bool QVSettingUtil::deleteEventReminder(const JXK7SettingEventRemindData& alarm, const std::string& deviceId)
{
    auto alarms = jsonObjWithDeviceId(deviceId, kAlarmClassName);
    if (!alarms || !alarms->is_array() || alarms->empty())
        return true;
    auto same = std::find_if(alarms->begin(), alarms->end(), [&](const Value& element) { return hasIndex(element, alarm.index); });
    if (same != alarms->end())
        alarms->erase(same);
    // Deleting the last alarm stores an empty list and keeps the row, so the removal travels to
    // the server as changed content rather than as a deleted row. The save also happens when no
    // index matched.
    return saveContent(jsonText(*alarms), kAlarmClassName, deviceId);
}

bool QVSettingUtil::saveContent(const std::string& content, const std::string& settingClassName, const std::string& deviceId)
{
    auto& helper = QVLocalDataHelper::shareInstance();
    std::int64_t now = QVDataUtil::timeStamp();
    auto rows = settingRows(deviceId, settingClassName);
    if (!rows.empty()) {
        auto& row = rows.front();
        // Flag 0 lets the next push find the row and keeps a pull from overwriting it until then.
        // "created" is not touched, so the row keeps its place in the newest-first order.
        row->setSyncFlag(0);
        row->setIsDelete(0);
        row->setUpdated(now);
        row->setContent(content);
        row->setSettingClass(settingClassName);
    } else {
        // The fresh id makes this an insert. The device id is stored as given, not lowered.
        helper.DeviceSettingWithDictionary({
            { "deviceId", deviceId },
            { "id", QVDataUtil::UUIDString() },
            { "created", now },
            { "content", content },
            { "syncFlag", 0 },
            { "isDelete", 0 },
            { "updated", now },
            { "settingClass", settingClassName },
        });
    }
    // Saves for both branches, and its result is what the callers report.
    return helper.dataManager().saveContext();
}

std::optional<Value> QVSettingUtil::jsonObjWithDeviceId(const std::string& deviceId, const std::string& settingClassName)
{
    auto rows = settingRows(deviceId, settingClassName);
    if (rows.empty())
        return std::nullopt;
    // Only the newest row counts; if its content is empty, older rows are not tried.
    auto content = rows.front()->content();
    if (!content || content->empty())
        return std::nullopt;
    return parseJSON(*content);
}

QVSettingUtil::Setting QVSettingUtil::getDefaultDataWithSettingType(unsigned long settingType)
{
    // A type without a class gives null as well, so callers have to expect it.
    if (settingType == kMessageReminderType)
        return nullptr;
    const ClassInfo* settingClass = jx_deviceSettingClass(static_cast<unsigned>(settingType));
    return settingClass ? std::dynamic_pointer_cast<JXDeviceSettingProtocol>(settingClass->make()) : nullptr;
}

QVSettingUtil::Setting QVSettingUtil::settingDataWithType(unsigned long settingType, const Value& json)
{
    const ClassInfo* settingClass = jx_deviceSettingClass(static_cast<unsigned>(settingType));
    auto setting = settingClass ? std::dynamic_pointer_cast<JXDeviceSettingProtocol>(settingClass->make()) : nullptr;
    if (!setting)
        return nullptr;
    // JSON wrapped in a string is unwrapped first; if that yields nothing, the setting stays as it
    // was made.
    if (json.is_string()) {
        if (auto parsed = parseJSON(json.get<std::string>()))
            setting->setWithJSON(*parsed);
    } else {
        setting->setWithJSON(json);
    }
    return setting;
}

std::optional<std::vector<std::shared_ptr<JXK7SettingMessageReminderData>>> QVSettingUtil::msgRemindersWithJsonObj(const Value& json)
{
    if (!json.is_object())
        return std::nullopt;
    auto flags = stringForKey(json, "content").value_or("");
    const auto& types = msgRemindTypes();
    std::vector<std::shared_ptr<JXK7SettingMessageReminderData>> reminders;
    // Flag i belongs to type i of msgRemindTypes. "101" gives three reminders: type 2 on, type 1
    // off, type 4 on. Types beyond the end of the text get no reminder, and missing content gives
    // an empty list.
    for (std::size_t i = 0; i < flags.size() && i < types.size(); ++i) {
        auto reminder = std::make_shared<JXK7SettingMessageReminderData>();
        reminder->reminderType = types[i];
        reminder->enable = flags[i] >= '1' && flags[i] <= '9';
        reminders.push_back(std::move(reminder));
    }
    return reminders;
}

Value QVSettingUtil::jsonDataWithMsgReminderData(const JXK7SettingMessageReminderData& reminder, const std::string& deviceId)
{
    const auto& types = msgRemindTypes();
    auto position = std::find(types.begin(), types.end(), reminder.reminderType);
    if (position == types.end())
        return Value::object();
    auto i = static_cast<std::size_t>(position - types.begin());

    Value stored = jsonObjWithDeviceId(deviceId, kMessageReminderClassName).value_or(Value());
    auto storedFlags = stringForKey(stored, "content");
    std::string flags;
    if (storedFlags) {
        flags = *storedFlags;
        // Pads a short text up to the wanted position. Type 5 sits at position 3, so "11" becomes
        // "1100", and enabling it gives "1101".
        if (flags.size() < i + 1)
            flags.append(i + 1 - flags.size(), '0');
    } else {
        // With nothing stored the first type starts switched on and the rest off: enabling type 4
        // at position 2 then gives "101000000000".
        flags = "1" + std::string(types.size() - 1, '0');
    }
    flags[i] = reminder.enable ? '1' : '0';
    const Value& enable = valueForKey(stored, "enable");
    // A stored "enable" is carried over unchanged; only a missing one becomes true.
    return { { "content", flags }, { "enable", enable.is_null() ? Value(true) : enable } };
}

// The order is part of the stored format, as each position is the index of a flag. Reordering or
// inserting in the middle would shift the meaning of saved texts, so new types go at the end.
const std::vector<unsigned>& QVSettingUtil::msgRemindTypes()
{
    static const std::vector<unsigned> s_types { 2, 1, 4, 5, 9, 10, 12, 7, 8, 11, 6, 254 };
    return s_types;
}

const std::vector<unsigned>& QVSettingUtil::allScreenTypes()
{
    static const std::vector<unsigned> s_types = [] {
        // Type 2 comes before 1, and the loop adds the rest in order, giving 0, 2, 1, 3 and so on
        // up to 29.
        std::vector<unsigned> types { 0, 2, 1 };
        for (unsigned type = 3; type <= 29; ++type)
            types.push_back(type);
        return types;
    }();
    return s_types;
}
