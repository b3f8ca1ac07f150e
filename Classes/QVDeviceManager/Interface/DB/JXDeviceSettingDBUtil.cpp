/*
 * Reads and rewrites one dictionary per device in the standard user defaults, with setting objects
 * turned into JSON on the way in and rebuilt through QVSettingUtil on the way out. Both savers end
 * in writeEntry, and setCallReminder first merges its reminder into the list that cachedEntry
 * returns. They hold s_cacheMutex around this work, since the two private helpers lock nothing
 * themselves. Titles come from the catalog and do not touch the cache.
 */
#include "QVDeviceManager/Interface/DB/JXDeviceSettingDBUtil.h"

#include "JXBluetooth/JXDeviceSettingClass.h"
#include "QVDeviceManager/Interface/DB/QVSettingCatalog.h"
#include "foundation/NSUserDefaults.h"

#include <climits>

std::mutex JXDeviceSettingDBUtil::s_cacheMutex;

std::string JXDeviceSettingDBUtil::titleWithSettingType(unsigned long settingType)
{
    const auto* entry = QVSettingCatalog::entryWithType(settingType);
    return entry ? std::string(entry->title) : std::string();
}

QVSettingUtil::SettingData JXDeviceSettingDBUtil::getConfigsWithMacString(const std::string& macString, unsigned long settingType)
{
    // The range check must come before the cast, which keeps only the low 32 bits: with a 64-bit
    // unsigned long, 4294967459 would pass the class check as 163.
    if (settingType > UINT_MAX || !jx_deviceSettingClass(static_cast<unsigned>(settingType)))
        return {};
    Value entry = cachedEntry(macString, settingType);
    if (entry.is_object())
        return QVSettingUtil::settingDataWithType(settingType, entry);
    if (!entry.is_array())
        return {};
    std::vector<QVSettingUtil::Setting> settings;
    for (const Value& element : entry) {
        if (element.is_object())
            settings.push_back(QVSettingUtil::settingDataWithType(settingType, element));
    }
    // Elements that are not objects were dropped, so a cached list without a single object comes
    // back as an empty list, not as nothing.
    return settings;
}

void JXDeviceSettingDBUtil::saveSettingDatas(const QVSettingUtil::SettingData& settingDatas, const std::string& macString)
{
    std::optional<unsigned long> settingType;
    Value entry;
    if (const auto* setting = std::get_if<QVSettingUtil::Setting>(&settingDatas); setting && *setting) {
        settingType = (*setting)->settingType();
        entry = (*setting)->toJSON();
    } else if (const auto* settings = std::get_if<std::vector<QVSettingUtil::Setting>>(&settingDatas)) {
        entry = Value::array();
        for (const auto& element : *settings) {
            if (!element)
                continue;
            settingType = element->settingType();
            entry.push_back(element->toJSON());
        }
    }
    // The type is still unset after a null setting or a list of nulls too, so neither erases what
    // is cached.
    if (!settingType || entry.empty())
        return;
    std::lock_guard lock(s_cacheMutex);
    writeEntry(macString, *settingType, std::move(entry));
}

void JXDeviceSettingDBUtil::setCallReminder(const JXK7SettingMessageReminderData& reminder, const std::string& macString)
{
    std::lock_guard lock(s_cacheMutex);
    Value cached = cachedEntry(macString, JXK7SettingMessageReminderData::kSettingType);
    // A single cached reminder counts as a list of one.
    Value reminders = cached.is_array() ? std::move(cached) : cached.is_object() ? Value::array({ std::move(cached) }) : Value::array();
    Value json = reminder.toJSON();
    auto sameKind = reminders.end();
    for (auto it = reminders.begin(); it != reminders.end(); ++it) {
        if (!it->is_object())
            continue;
        // Parsing the element leaves the JSON key names to the reminder class. Elements that are
        // not objects are passed over but stay in the list.
        JXK7SettingMessageReminderData element;
        element.setWithJSON(*it);
        if (element.reminderType == reminder.reminderType)
            sameKind = it;
    }
    if (sameKind != reminders.end())
        *sameKind = std::move(json);
    else
        reminders.push_back(std::move(json));
    writeEntry(macString, JXK7SettingMessageReminderData::kSettingType, std::move(reminders));
}

void JXDeviceSettingDBUtil::setEventReminder(const JXK7SettingEventRemindData&, const std::string&)
{
}

void JXDeviceSettingDBUtil::removeEventReminder(const JXK7SettingEventRemindData&, const std::string&)
{
}

// Must not lock s_cacheMutex: setCallReminder calls this while holding it, and a std::mutex cannot
// be locked twice by one thread.
Value JXDeviceSettingDBUtil::cachedEntry(const std::string& macString, unsigned long settingType)
{
    std::optional<Value> settings = NSUserDefaults::standardUserDefaults().dictionaryForKey(macString);
    if (!settings)
        return Value();
    return valueForKey(*settings, std::to_string(settingType));
}

void JXDeviceSettingDBUtil::writeEntry(const std::string& macString, unsigned long settingType, Value entry)
{
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    // A MAC with nothing cached starts from an empty dictionary. The caller's lock has to cover
    // this read as well as setObject, because the whole dictionary is put back.
    Value settings = defaults.dictionaryForKey(macString).value_or(Value::object());
    settings[std::to_string(settingType)] = std::move(entry);
    defaults.setObject(settings, macString);
}
