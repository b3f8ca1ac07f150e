#include "QVDeviceManager/Interface/DB/CoreData/QVPulledRows.h"

#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVServerRows.h"

#include <functional>
#include <unordered_map>
#include <utility>

namespace {

using SettingKey = std::pair<std::string, std::string>;

struct SettingKeyHash {
    std::size_t operator()(const SettingKey& key) const
    {
        std::hash<std::string> hash;
        return hash(key.first) * 31 + hash(key.second);
    }
};

SettingKey keyOf(const Value& setting)
{
    return { stringValue(valueForKey(setting, "deviceId")), stringValue(valueForKey(setting, "settingClass")) };
}

void markSynced(NSManagedObject& row, const Value& setting)
{
    row.setValueForKey("isDelete", valueForKey(setting, "deleted"));
    row.setValueForKey("syncFlag", 1);
}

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
void storeSettings(QVLocalDataHelper& helper, const QVServerRowList& settings)
{
    std::vector<SettingKey> keys;
    std::vector<std::string> deviceIds;
    keys.reserve(settings.size());
    deviceIds.reserve(settings.size());
    for (const Value& setting : settings) {
        keys.push_back(keyOf(setting));
        deviceIds.push_back(keys.back().first);
    }
    std::unordered_map<SettingKey, std::shared_ptr<DeviceSetting>, SettingKeyHash> stored;
    for (auto& row : helper.deviceSettingsWithDeviceIds(deviceIds))
        stored.emplace(SettingKey { row->deviceId().value_or(""), row->settingClass().value_or("") }, row);

    QVServerRowList added;
    std::unordered_map<SettingKey, std::size_t, SettingKeyHash> addedByKey;
    addedByKey.reserve(settings.size());
    std::vector<std::pair<std::size_t, const Value*>> laterUpdates;
    for (std::size_t index = 0; index < settings.size(); ++index) {
        const Value& setting = settings[index];
        const SettingKey& key = keys[index];
        if (auto found = stored.find(key); found != stored.end()) {
            if (!QVLocalDataHelper::isUnsynced(*found->second))
                updateSetting(*found->second, setting);
        } else if (auto pending = addedByKey.find(key); pending != addedByKey.end()) {
            laterUpdates.emplace_back(pending->second, &setting);
        } else {
            addedByKey.emplace(key, added.size());
            added.push_back(setting);
        }
    }
    std::vector<bool> updatedLater(added.size(), false);
    for (const auto& update : laterUpdates)
        updatedLater[update.first] = true;
    auto rows = helper.storePulledDeviceSettings(added, updatedLater);
    for (auto& [index, setting] : laterUpdates) {
        if (rows[index])
            updateSetting(*rows[index], *setting);
    }
}

} // namespace

void QVPulledRows::store(QVLocalDataHelper& helper, const Value& data)
{
    helper.dataManager().performBatch([&] {
        helper.storePulledDevices(QVServerRows::listOf(valueForKey(data, "devices")));
        helper.storePulledDeviceUsers(QVServerRows::listOf(valueForKey(data, "deviceUsers")));
        storeSettings(helper, QVServerRows::listOf(valueForKey(data, "deviceSettings")));
        // Status rows are the server's too: stored as synced, like the devices.
        helper.storePulledDeviceStatuses(QVServerRows::listOf(valueForKey(data, "deviceStatus")));
    });
}
