/*
 * Stores, finds and deletes the rows that link users to devices. Lookups by user or device see
 * only rows with isDelete 0, while the lookup by id sees marked ones too. Incoming dictionaries
 * are matched by id and saved at once.
 */
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"

std::shared_ptr<DeviceUser> QVLocalDataHelper::deviceUserWithId(const std::string& id)
{
    return fetchFirst<DeviceUser>("%K=%@", { "id", id });
}

std::shared_ptr<DeviceUser> QVLocalDataHelper::deviceUserWithUserId(long long userId)
{
    return fetchFirst<DeviceUser>("%K=%@ and %K=%@", { "userId", userId, "isDelete", 0 });
}

std::vector<std::shared_ptr<DeviceUser>> QVLocalDataHelper::deviceUserWithDeviceId(const std::string& deviceId)
{
    return fetch<DeviceUser>("%K=%@ and %K=%@", { "deviceId", deviceId, "isDelete", 0 });
}

std::vector<std::shared_ptr<DeviceUser>> QVLocalDataHelper::allDeviceUsersWithUserIds(const std::vector<long long>& userIds)
{
    // The ids go in as one array value, since "in" takes a single argument: for users 7 and 9 the
    // arguments are 0 and [7, 9].
    Value ids = Value::array();
    for (auto userId : userIds)
        ids.push_back(userId);
    return fetch<DeviceUser>("isDelete=%@ and userId in %@", { 0, ids });
}

std::vector<std::shared_ptr<DeviceUser>> QVLocalDataHelper::getNosyncDeviceUser()
{
    return fetch<DeviceUser>("%K=%@", { "syncFlag", 0 });
}

std::vector<std::shared_ptr<DeviceUser>> QVLocalDataHelper::getDeviceUserListWithUserId(long long userId)
{
    return fetch<DeviceUser>("%K=%@ and %K=%@", { "isDelete", 0, "userId", userId });
}

std::shared_ptr<DeviceUser> QVLocalDataHelper::deviceUserWithDictionary(const Value& dictionary)
{
    if (!dictionary.is_object())
        return nullptr;
    auto id = stringValue(valueForKey(dictionary, "id"));
    if (id.empty())
        return nullptr;
    // A row marked as deleted is found by its id as well, so it is updated instead of being joined
    // by a second one.
    auto user = insertOrUpdate(deviceUserWithId(id), "DeviceUser", dictionary, false);
    m_dataManager->saveContext();
    return user;
}

Value QVLocalDataHelper::dictionaryByDeviceUser(const DeviceUser& user)
{
    return dictionaryByRow(user);
}

void QVLocalDataHelper::deleteDeviceUserWithUserId(long long userId)
{
    // Marks the row and keeps it, unlike deleteDeviceUserWithDeviceId, which removes rows.
    if (auto user = deviceUserWithUserId(userId))
        user->setIsDelete(1);
    m_dataManager->saveContext();
}

bool QVLocalDataHelper::deleteDeviceUserWithDeviceId(const std::string& deviceId)
{
    auto users = deviceUserWithDeviceId(deviceId);
    deleteRows({ users.begin(), users.end() });
    // The result tells whether any unmarked rows were found; the removal itself still needs a save
    // by the caller.
    return !users.empty();
}
