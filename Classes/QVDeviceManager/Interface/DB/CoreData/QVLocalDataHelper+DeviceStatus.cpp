/*
 * Stores, finds, creates and deletes status rows. A row can be reached by its own id or by its
 * device's id, and incoming dictionaries are matched by the former and saved at once.
 */
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"

std::shared_ptr<DeviceStatus> QVLocalDataHelper::deviceStatusWithId(const std::string& id)
{
    return fetchFirst<DeviceStatus>("%K=%@", { "id", id });
}

std::shared_ptr<DeviceStatus> QVLocalDataHelper::deviceStatusWithDeviceId(const std::string& deviceId)
{
    return fetchFirst<DeviceStatus>("%K=%@", { "deviceId", deviceId });
}

std::vector<std::shared_ptr<DeviceStatus>> QVLocalDataHelper::getNosyncDeviceStatus()
{
    return fetch<DeviceStatus>("%K=%@", { "syncFlag", 0 });
}

std::shared_ptr<DeviceStatus> QVLocalDataHelper::DeviceStatusWithDictionary(const Value& dictionary)
{
    if (!dictionary.is_object())
        return nullptr;
    auto id = stringValue(valueForKey(dictionary, "id"));
    // Without an id there is nothing to match on, and each call would risk adding another row.
    if (id.empty())
        return nullptr;
    auto status = insertOrUpdate(deviceStatusWithId(id), "DeviceStatus", dictionary, false);
    m_dataManager->saveContext();
    return status;
}

Value QVLocalDataHelper::dictionaryByDeviceStatus(const DeviceStatus& status)
{
    return dictionaryByRow(status);
}

std::shared_ptr<DeviceStatus> QVLocalDataHelper::createDeviceStatus()
{
    auto context = m_dataManager->managedObjectContext();
    if (!context)
        return nullptr;
    // The cast gives nullptr if the context returns an object of another class. The new row is not
    // saved here.
    return std::dynamic_pointer_cast<DeviceStatus>(context->insertNewObjectForEntityForName("DeviceStatus"));
}

std::shared_ptr<DeviceStatus> QVLocalDataHelper::createDeviceStatusWithId(const std::optional<std::string>& id)
{
    if (!id)
        return nullptr;
    if (auto existing = deviceStatusWithId(*id))
        return existing;
    return createDeviceStatus();
}

bool QVLocalDataHelper::deleteDeviceStatusWithDeviceId(const std::string& deviceId)
{
    // There is no isDelete condition, so marked rows are removed as well. All matches are fetched
    // because a device may have more than one.
    auto rows = fetch<DeviceStatus>("%K=%@", { "deviceId", deviceId });
    deleteRows({ rows.begin(), rows.end() });
    return !rows.empty();
}
