/*
 * Stores, finds and deletes alarm rows. Saving looks the row up by id first, so a second
 * dictionary with the same id updates the row instead of adding another.
 */
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"

std::shared_ptr<AlarmData> QVLocalDataHelper::dl_saveAlarmDataToDic(const Value& dictionary)
{
    if (!dictionary.is_object())
        return nullptr;
    // Null or absent keys leave the row's attributes as they were, so a partial dictionary is a
    // partial update.
    auto alarm = insertOrUpdate(dl_getAlarmDataWithId(stringValue(valueForKey(dictionary, "id"))), "AlarmData", dictionary, false);
    m_dataManager->saveContext();
    return alarm;
}

std::shared_ptr<AlarmData> QVLocalDataHelper::dl_getAlarmDataWithId(const std::string& id)
{
    return fetchFirst<AlarmData>("%K=%@", { "id", id });
}

std::vector<std::shared_ptr<AlarmData>> QVLocalDataHelper::dl_getAllAlarmData()
{
    return fetch<AlarmData>("", {});
}

std::shared_ptr<AlarmData> QVLocalDataHelper::dl_getAlarmDataWithUserId(long long userId)
{
    return fetchFirst<AlarmData>("%K=%@", { "userId", userId });
}

bool QVLocalDataHelper::dl_deleteAlarmDataWithId(const std::string& id)
{
    auto alarm = dl_getAlarmDataWithId(id);
    if (!alarm)
        return false;
    // Nothing is saved here; the deletion waits for a later save of the context.
    deleteRows({ alarm });
    return true;
}

bool QVLocalDataHelper::dl_deleteAllAlarmData()
{
    auto alarms = dl_getAllAlarmData();
    deleteRows({ alarms.begin(), alarms.end() });
    m_dataManager->saveContext();
    // True is returned even when there was no alarm to delete.
    return true;
}

Value QVLocalDataHelper::dl_dictionaryByAlarmData(const AlarmData& alarm)
{
    return dictionaryByRow(alarm);
}
