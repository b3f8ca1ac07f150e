/*
 * Carries a parsed sync reply into the store list by list, inside one performBatch. Devices, users
 * and statuses go to the helper as references into the reply, while settings are first matched by
 * device and setting class, since their ids alone do not decide which row they update. The views
 * and references used on the way point into the reply, so it has to outlive them. store does not
 * check the reply itself: isWhole is the caller's test, because listOf skips elements that are not
 * rows.
 */
#include "QVDeviceManager/Interface/DB/CoreData/QVPulledRows.h"

#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVServerRows.h"

#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr const char* kDevices = "devices";
constexpr const char* kDeviceUsers = "deviceUsers";
constexpr const char* kDeviceSettings = "deviceSettings";
constexpr const char* kDeviceStatuses = "deviceStatus";

using SettingKey = std::pair<std::string_view, std::string_view>;

struct SettingKeyHash {
    std::size_t operator()(const SettingKey& key) const
    {
        std::hash<std::string_view> hash;
        // The factor makes the order of the pair count, so swapped texts do not hash alike by
        // construction.
        return hash(key.first) * 31 + hash(key.second);
    }
};

// A key's text, in place when the value is a text; any other value as stringValue gives it,
// kept in `converted`.
std::string_view textForKey(const Value& row, std::string_view key, std::deque<std::string>& converted)
{
    const Value& value = valueForKey(row, key);
    if (value.is_string())
        return value.get_ref<const std::string&>();
    // A deque keeps its elements in place as it grows, so views handed out earlier stay valid; a
    // vector could move the strings.
    return converted.emplace_back(stringValue(value));
}

void markSynced(NSManagedObject& row, const Value& setting)
{
    row.setValueForKey("isDelete", valueForKey(setting, "deleted"));
    row.setValueForKey("syncFlag", 1);
}

// Leaves the row's id, device id and setting class alone: the stored row keeps its identity and
// takes over only the values.
void updateSetting(DeviceSetting& row, const Value& setting)
{
    row.setSettingTime(integerValue(valueForKey(setting, "settingTime")));
    row.setContent(stringForKey(setting, "content"));
    row.setCreated(integerValue(valueForKey(setting, "created")));
    row.setUpdated(integerValue(valueForKey(setting, "updated")));
    markSynced(row, setting);
}

// A pulled setting updates the newest stored setting of its device and setting class; only one
// without such a row is added, and a later one of the same class updates the added row. A stored
// setting not yet pushed stays as it is.
void storeSettings(QVLocalDataHelper& helper, const QVServerRowList& settings, const std::shared_ptr<const Value>& reply)
{
    std::deque<std::string> texts;
    std::vector<SettingKey> keys;
    std::vector<std::string> deviceIds;
    std::unordered_set<std::string_view> seenDevices;
    keys.reserve(settings.size());
    for (const Value& setting : settings) {
        keys.emplace_back(textForKey(setting, "deviceId", texts), textForKey(setting, "settingClass", texts));
        if (seenDevices.insert(keys.back().first).second)
            deviceIds.emplace_back(keys.back().first);
    }
    std::unordered_map<SettingKey, std::shared_ptr<DeviceSetting>, SettingKeyHash> stored;
    for (auto& row : helper.deviceSettingsWithDeviceIds(deviceIds)) {
        // The row's texts are copied into the deque because the key holds only views, which would
        // dangle once the temporaries are gone.
        SettingKey key { texts.emplace_back(row->deviceId().value_or("")), texts.emplace_back(row->settingClass().value_or("")) };
        // Rows come newest first and emplace keeps the first one for a key, so older duplicates
        // are ignored.
        stored.emplace(key, row);
    }

    QVServerRowList added;
    std::unordered_map<SettingKey, std::size_t, SettingKeyHash> addedByKey;
    addedByKey.reserve(settings.size());
    std::vector<std::pair<std::size_t, const Value*>> laterUpdates;
    for (std::size_t index = 0; index < settings.size(); ++index) {
        const Value& setting = settings[index];
        const SettingKey& key = keys[index];
        if (auto found = stored.find(key); found != stored.end()) {
            // An unsynced match drops the pulled setting altogether; it is not added as a second
            // row either.
            if (!QVLocalDataHelper::isUnsynced(*found->second))
                updateSetting(*found->second, setting);
        } else if (auto pending = addedByKey.find(key); pending != addedByKey.end()) {
            laterUpdates.emplace_back(pending->second, &setting);
        } else {
            // Remembers the position in added. With nothing stored, pulled keys A, B, A give added
            // [A, B], one later update for position 0, and updatedLater [true, false].
            addedByKey.emplace(key, added.size());
            added.push_back(setting);
        }
    }
    std::vector<bool> updatedLater(added.size(), false);
    for (const auto& update : laterUpdates)
        updatedLater[update.first] = true;
    auto rows = helper.storePulledDeviceSettings(added, reply, updatedLater);
    // Runs in the order of the reply, so the last setting of a class wins. The row is null when
    // the added entry had no id.
    for (auto& [index, setting] : laterUpdates) {
        if (rows[index])
            updateSetting(*rows[index], *setting);
    }
}

} // namespace

bool QVPulledRows::isWhole(const Value& data)
{
    if (!data.is_object())
        return false;
    for (const char* list : { kDevices, kDeviceUsers, kDeviceSettings, kDeviceStatuses }) {
        if (!QVServerRows::isRowList(valueForKey(data, list)))
            return false;
    }
    return true;
}

void QVPulledRows::store(QVLocalDataHelper& helper, Value data)
{
    store(helper, std::make_shared<const Value>(std::move(data)));
}

void QVPulledRows::store(QVLocalDataHelper& helper, const std::shared_ptr<const Value>& data)
{
    helper.dataManager().performBatch([&] {
        helper.storePulledDevices(QVServerRows::listOf(valueForKey(*data, kDevices)), data);
        helper.storePulledDeviceUsers(QVServerRows::listOf(valueForKey(*data, kDeviceUsers)), data);
        storeSettings(helper, QVServerRows::listOf(valueForKey(*data, kDeviceSettings)), data);
        // Status rows are the server's too: stored as synced, like the devices.
        helper.storePulledDeviceStatuses(QVServerRows::listOf(valueForKey(*data, kDeviceStatuses)), data);
    });
}
