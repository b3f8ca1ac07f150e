/*
 * Stores, finds and deletes the settings of devices. Incoming dictionaries are matched by id and
 * saved at once, while lookups by device pass over rows marked as deleted. One deletion removes
 * rows and the other only marks them.
 */
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"

std::shared_ptr<DeviceSetting> QVLocalDataHelper::deviceSettingWithId(const std::string& id)
{
    return fetchFirst<DeviceSetting>("%K=%@", { "id", id });
}

std::vector<std::shared_ptr<DeviceSetting>> QVLocalDataHelper::getNosyncDeviceSetting()
{
    return fetch<DeviceSetting>("%K=%@", { "syncFlag", 0 });
}

std::vector<std::shared_ptr<DeviceSetting>> QVLocalDataHelper::deviceSettingWithDeviceId(const std::string& deviceId, const std::string& settingClass)
{
    return fetch<DeviceSetting>("%K=%@ and %K=%@ and %K=%@", { "deviceId", deviceId, "settingClass", settingClass, "isDelete", 0 }, true);
}

std::vector<std::shared_ptr<DeviceSetting>> QVLocalDataHelper::getAllDeviceSettingWithDeviceId(const std::string& deviceId)
{
    return fetch<DeviceSetting>("%K=%@ and %K=%@", { "deviceId", deviceId, "isDelete", 0 }, true);
}

std::shared_ptr<DeviceSetting> QVLocalDataHelper::DeviceSettingWithDictionary(const Value& dictionary)
{
    if (!dictionary.is_object())
        return nullptr;
    auto id = stringValue(valueForKey(dictionary, "id"));
    if (id.empty())
        return nullptr;
    // The lookup by id ignores isDelete, so a marked row is updated, not duplicated.
    auto setting = insertOrUpdate(deviceSettingWithId(id), "DeviceSetting", dictionary, false);
    m_dataManager->saveContext();
    return setting;
}

Value QVLocalDataHelper::dictionaryByDeviceSetting(const DeviceSetting& setting)
{
    return dictionaryByRow(setting);
}

bool QVLocalDataHelper::deleteDeviceSettingWithDeviceId(const std::string& deviceId)
{
    auto settings = getAllDeviceSettingWithDeviceId(deviceId);
    // Only rows with isDelete 0 were fetched, so those already marked stay in the store. The
    // context is not saved here.
    deleteRows({ settings.begin(), settings.end() });
    return !settings.empty();
}

void QVLocalDataHelper::deleteAllAlarmClockWithDeviceId(const std::string& deviceId)
{
    for (const auto& alarm : deviceSettingWithDeviceId(deviceId, "AlarmClockCfg")) {
        // The alarm rows are marked, not removed: later lookups by device miss them, but their
        // content remains.
        alarm->setIsDelete(1);
        alarm->setSyncFlag(1);
    }
    m_dataManager->saveContext();
}
