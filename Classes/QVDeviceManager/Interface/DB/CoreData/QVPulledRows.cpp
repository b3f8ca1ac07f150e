#include "QVDeviceManager/Interface/DB/CoreData/QVPulledRows.h"

#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVServerRows.h"

#include <map>
#include <utility>

namespace {

using SettingKey = std::pair<std::string, std::string>;

SettingKey keyOf(const Value& setting)
{
    return { stringValue(valueForKey(setting, "deviceId")), stringValue(valueForKey(setting, "settingClass")) };
}

void markSynced(NSManagedObject& row, const Value& setting)
{
    row.setValueForKey("isDelete", valueForKey(setting, "isDelete"));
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
// without such a row is added, and a later one of the same class updates the added row.
void storeSettings(QVLocalDataHelper& helper, const std::vector<Value>& pulled)
{
    std::vector<Value> settings;
    std::vector<std::string> deviceIds;
    for (const Value& row : pulled) {
        settings.push_back(QVServerRows::rowFromServer(row, false));
        deviceIds.push_back(keyOf(settings.back()).first);
    }
    std::map<SettingKey, std::shared_ptr<DeviceSetting>> stored;
    for (auto& row : helper.deviceSettingsWithDeviceIds(deviceIds))
        stored.emplace(SettingKey { row->deviceId().value_or(""), row->settingClass().value_or("") }, row);

    std::vector<Value> added;
    std::map<SettingKey, std::size_t> addedByKey;
    std::vector<std::pair<std::size_t, const Value*>> laterUpdates;
    for (const Value& setting : settings) {
        auto key = keyOf(setting);
        if (auto found = stored.find(key); found != stored.end()) {
            updateSetting(*found->second, setting);
        } else if (auto pending = addedByKey.find(key); pending != addedByKey.end()) {
            laterUpdates.emplace_back(pending->second, &setting);
        } else {
            addedByKey.emplace(key, added.size());
            added.push_back(setting);
        }
    }
    auto rows = helper.DeviceSettingsWithDictionaries(added);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (rows[index])
            markSynced(*rows[index], added[index]);
    }
    for (auto& [index, setting] : laterUpdates) {
        if (rows[index])
            updateSetting(*rows[index], *setting);
    }
}

std::vector<Value> rewritten(const Value& list, bool synced)
{
    std::vector<Value> rows;
    for (const Value& row : QVServerRows::listOf(list))
        rows.push_back(QVServerRows::rowFromServer(row, synced));
    return rows;
}

} // namespace

void QVPulledRows::store(QVLocalDataHelper& helper, const Value& data)
{
    helper.dataManager().performBatch([&] {
        std::vector<Value> devices;
        for (const Value& device : QVServerRows::listOf(valueForKey(data, "devices")))
            devices.push_back(QVServerRows::deviceFromServer(device));
        helper.DevicesWithDictionaries(devices);
        helper.deviceUsersWithDictionaries(rewritten(valueForKey(data, "deviceUsers"), true));
        storeSettings(helper, QVServerRows::listOf(valueForKey(data, "deviceSettings")));
        // Status rows are the server's too: stored as synced, like the devices.
        helper.DeviceStatusesWithDictionaries(rewritten(valueForKey(data, "deviceStatus"), true));
    });
}
