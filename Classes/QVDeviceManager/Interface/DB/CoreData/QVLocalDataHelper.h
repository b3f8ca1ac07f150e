#pragma once

#include "QVDeviceManager/Interface/DB/CoreData/AlarmData.h"
#include "QVDeviceManager/Interface/DB/CoreData/CoreDataManager.h"
#include "QVDeviceManager/Interface/DB/CoreData/Device.h"
#include "QVDeviceManager/Interface/DB/CoreData/DeviceSetting.h"
#include "QVDeviceManager/Interface/DB/CoreData/DeviceStatus.h"
#include "QVDeviceManager/Interface/DB/CoreData/DeviceUser.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVServerRows.h"
#include "foundation/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The one gateway to the rows of the per-user store. Runs on the caller's thread against the
// main-thread context, so it is called on the main thread. Single-row queries give null when
// nothing matches; list queries give an empty list. Deletes do not save; the caller does.
// Rows from the server come in as dictionaries keyed by attribute name.
class QVLocalDataHelper {
public:
    static QVLocalDataHelper& shareInstance();

    CoreDataManager& dataManager() const { return *m_dataManager; }

    // The attribute names a row of the entity is copied by (Device adds the derived deviceType).
    static std::vector<std::string> getAllProperty(const std::string& entityName);

    // Device
    std::shared_ptr<Device> deviceWithId(const std::string& id);
    std::shared_ptr<Device> getDeviceListWithDeviceId(const std::string& id, const std::string& type);
    std::shared_ptr<Device> getHistoryDeviceListWithDeviceId(const std::string& id);
    std::vector<std::shared_ptr<Device>> getNosyncDevice();
    std::vector<std::shared_ptr<Device>> getAllDeviceListWithDeviceId(const std::string& id);
    std::shared_ptr<Device> getAllDeviceWithDeviceId(const std::string& id);
    // One device per device id among the user's device users, newest first, then by id.
    std::vector<std::shared_ptr<Device>> getDeviceListWithUserId(long long userId);
    // Insert-or-update by "id"; not saved. Null for a non-dictionary or a missing/empty id.
    std::shared_ptr<Device> DeviceWithDictionary(const Value& dictionary);
    Value dictionaryByDevice(const Device& device);
    bool deleteDeviceWithId(const std::string& id);

    // DeviceUser
    std::shared_ptr<DeviceUser> deviceUserWithId(const std::string& id);
    std::shared_ptr<DeviceUser> deviceUserWithUserId(long long userId);
    std::vector<std::shared_ptr<DeviceUser>> deviceUserWithDeviceId(const std::string& deviceId);
    std::vector<std::shared_ptr<DeviceUser>> allDeviceUsersWithUserIds(const std::vector<long long>& userIds);
    std::vector<std::shared_ptr<DeviceUser>> getNosyncDeviceUser();
    std::vector<std::shared_ptr<DeviceUser>> getDeviceUserListWithUserId(long long userId);
    // Insert-or-update by "id", then saved.
    std::shared_ptr<DeviceUser> deviceUserWithDictionary(const Value& dictionary);
    Value dictionaryByDeviceUser(const DeviceUser& user);
    // Marks the user's row deleted and saves (saves even when there is none).
    void deleteDeviceUserWithUserId(long long userId);
    bool deleteDeviceUserWithDeviceId(const std::string& deviceId);

    // DeviceSetting
    std::shared_ptr<DeviceSetting> deviceSettingWithId(const std::string& id);
    std::vector<std::shared_ptr<DeviceSetting>> getNosyncDeviceSetting();
    std::vector<std::shared_ptr<DeviceSetting>> deviceSettingWithDeviceId(const std::string& deviceId, const std::string& settingClass);
    std::vector<std::shared_ptr<DeviceSetting>> getAllDeviceSettingWithDeviceId(const std::string& deviceId);
    std::shared_ptr<DeviceSetting> DeviceSettingWithDictionary(const Value& dictionary);
    Value dictionaryByDeviceSetting(const DeviceSetting& setting);
    bool deleteDeviceSettingWithDeviceId(const std::string& deviceId);
    void deleteAllAlarmClockWithDeviceId(const std::string& deviceId);

    // DeviceStatus
    std::shared_ptr<DeviceStatus> deviceStatusWithId(const std::string& id);
    std::shared_ptr<DeviceStatus> deviceStatusWithDeviceId(const std::string& deviceId);
    std::vector<std::shared_ptr<DeviceStatus>> getNosyncDeviceStatus();
    std::shared_ptr<DeviceStatus> DeviceStatusWithDictionary(const Value& dictionary);
    Value dictionaryByDeviceStatus(const DeviceStatus& status);
    std::shared_ptr<DeviceStatus> createDeviceStatus();
    std::shared_ptr<DeviceStatus> createDeviceStatusWithId(const std::optional<std::string>& id);
    bool deleteDeviceStatusWithDeviceId(const std::string& deviceId);

    // A row marked as a local change not yet pushed (syncFlag 0), as the pushes find them.
    static bool isUnsynced(const NSManagedObject& row) { return row.integerForKey("syncFlag") == 0; }
    // Rows pulled from the server, in the server's form, each read in place from the reply they
    // lie in: insert-or-update by "id" with one look-up for all of them, values kept in the
    // attributes' types, the delete mark taken from "deleted", a device's "mac" and
    // "broadcastId" as QVServerRows::macAndBroadcastId gives them, the row marked synced. A
    // stored device, setting or status row marked unsynced is a local change not yet pushed: it
    // stays as it is, and the next push sends it. The new rows a pull holds once each are
    // inserted without objects (NSManagedObjectContext::insertRows), read from the reply, which
    // they keep until saved; the save writes what objects of them would. Not saved.
    void storePulledDevices(const QVServerRowList& entries, const std::shared_ptr<const Value>& reply);
    void storePulledDeviceUsers(const QVServerRowList& entries, const std::shared_ptr<const Value>& reply);
    void storePulledDeviceStatuses(const QVServerRowList& entries, const std::shared_ptr<const Value>& reply);
    // The same for settings, giving the rows in the order of the entries: null for an entry
    // without an id, left as it is, or inserted without an object; an entry marked in rowNeeded
    // always has its row, to change further.
    std::vector<std::shared_ptr<DeviceSetting>> storePulledDeviceSettings(const QVServerRowList& entries, const std::shared_ptr<const Value>& reply,
        const std::vector<bool>& rowNeeded);
    // The settings of these devices that are not deleted, newest first, in one fetch.
    std::vector<std::shared_ptr<DeviceSetting>> deviceSettingsWithDeviceIds(const std::vector<std::string>& deviceIds);

    // AlarmData
    std::shared_ptr<AlarmData> dl_saveAlarmDataToDic(const Value& dictionary);
    std::shared_ptr<AlarmData> dl_getAlarmDataWithId(const std::string& id);
    std::vector<std::shared_ptr<AlarmData>> dl_getAllAlarmData();
    std::shared_ptr<AlarmData> dl_getAlarmDataWithUserId(long long userId);
    bool dl_deleteAlarmDataWithId(const std::string& id);
    // Removes every alarm record and saves.
    bool dl_deleteAllAlarmData();
    Value dl_dictionaryByAlarmData(const AlarmData& alarm);

private:
    QVLocalDataHelper();

    template<typename Row>
    std::vector<std::shared_ptr<Row>> fetch(const std::string& format, std::vector<Value> arguments, bool newestFirst = false, std::size_t limit = 0);
    template<typename Row>
    std::shared_ptr<Row> fetchFirst(const std::string& format, std::vector<Value> arguments, bool newestFirst = false);
    template<typename Row>
    std::shared_ptr<Row> insertOrUpdate(const std::shared_ptr<Row>& existing, const std::string& entityName, const Value& dictionary, bool convertContainers);
    template<typename Row>
    std::vector<std::shared_ptr<Row>> storePulled(const std::string& entityName, const QVServerRowList& entries, const std::shared_ptr<const Value>& reply,
        bool convertContainers, bool keepUnsynced, const std::vector<bool>& rowNeeded);
    // What a pull knows of one id: how often the pull holds it and the row it has, if any.
    template<typename Row>
    struct PulledId {
        int occurrences { 0 };
        std::shared_ptr<Row> row;
    };
    // Inserts the new rows that need no object without one; which entries it inserted.
    template<typename Row>
    std::vector<bool> insertNewRowsAsValues(const NSEntityDescription& entity, const QVServerRowList& entries, const std::shared_ptr<const Value>& reply,
        const std::vector<std::string_view>& ids, bool convertContainers, const std::vector<bool>& rowNeeded,
        const std::unordered_map<std::string_view, PulledId<Row>>& known);
    Value dictionaryByRow(const NSManagedObject& row);
    void deleteRows(const std::vector<std::shared_ptr<NSManagedObject>>& rows);

    CoreDataManager* m_dataManager;
};

template<typename Row>
std::vector<std::shared_ptr<Row>> QVLocalDataHelper::fetch(const std::string& format, std::vector<Value> arguments, bool newestFirst, std::size_t limit)
{
    std::vector<std::shared_ptr<Row>> rows;
    auto context = m_dataManager->managedObjectContext();
    if (!context)
        return rows;
    NSFetchRequest request = Row::fetchRequest();
    if (!format.empty())
        request.predicate = NSPredicate::predicateWithFormat(format, std::move(arguments));
    if (newestFirst)
        request.sortDescriptors = { NSSortDescriptor::sortDescriptorWithKey("created", false) };
    request.fetchLimit = limit;
    // A failed fetch reads as an empty one.
    for (auto& object : context->executeFetchRequest(request)) {
        if (auto row = std::dynamic_pointer_cast<Row>(object))
            rows.push_back(std::move(row));
    }
    return rows;
}

template<typename Row>
std::shared_ptr<Row> QVLocalDataHelper::fetchFirst(const std::string& format, std::vector<Value> arguments, bool newestFirst)
{
    auto rows = fetch<Row>(format, std::move(arguments), newestFirst, 1);
    return rows.empty() ? nullptr : rows.front();
}
