/*
 * Stores, finds, lists and deletes device rows, and exports them as dictionaries. A user's devices
 * are reached through the DeviceUser rows, whose deviceId is looked up among the devices not
 * marked as deleted. Storing and deleting here change the context without saving it, so the caller
 * has to save.
 */
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"

#include <algorithm>
#include <unordered_set>

std::shared_ptr<Device> QVLocalDataHelper::deviceWithId(const std::string& id)
{
    // Ignores isDelete, so storing a device marked as deleted updates its row rather than adding a
    // second one with the same id.
    return fetchFirst<Device>("%K=%@", { "id", id });
}

std::shared_ptr<Device> QVLocalDataHelper::getDeviceListWithDeviceId(const std::string& id, const std::string& type)
{
    return fetchFirst<Device>("%K=%@ and %K=%@ and %K=%@", { "isDelete", 0, "id", id, "productTypeCode", type }, true);
}

std::shared_ptr<Device> QVLocalDataHelper::getHistoryDeviceListWithDeviceId(const std::string& id)
{
    return fetchFirst<Device>("%K=%@ and %K=%@", { "isDelete", 1, "id", id });
}

std::vector<std::shared_ptr<Device>> QVLocalDataHelper::getNosyncDevice()
{
    return fetch<Device>("%K=%@", { "syncFlag", 0 });
}

std::vector<std::shared_ptr<Device>> QVLocalDataHelper::getAllDeviceListWithDeviceId(const std::string& id)
{
    return fetch<Device>("%K=%@ and %K=%@", { "id", id, "isDelete", 0 }, true);
}

std::shared_ptr<Device> QVLocalDataHelper::getAllDeviceWithDeviceId(const std::string& id)
{
    return fetchFirst<Device>("%K=%@ and %K=%@", { "id", id, "isDelete", 0 }, true);
}

std::vector<std::shared_ptr<Device>> QVLocalDataHelper::getDeviceListWithUserId(long long userId)
{
    std::vector<std::shared_ptr<Device>> devices;
    std::unordered_set<std::string> seen;
    for (const auto& user : getDeviceUserListWithUserId(userId)) {
        auto deviceId = user->deviceId().value_or("");
        // Several user rows may name the same device; only the first occurrence is looked up,
        // which keeps the result free of repeats.
        if (!seen.insert(deviceId).second)
            continue;
        // A link whose device is absent or marked as deleted is dropped without an error.
        if (auto device = getAllDeviceWithDeviceId(deviceId))
            devices.push_back(std::move(device));
    }
    // A defined order for screens and callers: newest first, then by id.
    std::sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) {
        // Rows (created 5, "b"), (5, "a") and (9, "c") come out as "c", "a", "b". The tie on id is
        // needed because std::sort does not keep the order of equal elements.
        if (a->created() != b->created())
            return a->created() > b->created();
        return a->id().value_or("") < b->id().value_or("");
    });
    return devices;
}

std::shared_ptr<Device> QVLocalDataHelper::DeviceWithDictionary(const Value& dictionary)
{
    if (!dictionary.is_object())
        return nullptr;
    auto id = stringValue(valueForKey(dictionary, "id"));
    if (id.empty())
        return nullptr;
    // deviceType is derived, never stored: the entity has no such attribute to copy into.
    return insertOrUpdate(deviceWithId(id), "Device", dictionary, true);
}

Value QVLocalDataHelper::dictionaryByDevice(const Device& device)
{
    Value dictionary = dictionaryByRow(device);
    // dictionaryByRow covers the stored attributes only, so the derived number is added by hand.
    dictionary["deviceType"] = device.deviceType();
    return dictionary;
}

bool QVLocalDataHelper::deleteDeviceWithId(const std::string& id)
{
    auto device = deviceWithId(id);
    if (!device)
        return false;
    deleteRows({ device });
    return true;
}
