#include "QVDeviceManager/Interface/DeviceManager/jxReceiveDataManager.h"

#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/DeviceManager/bloodPressure/QVBloodPressureSyncDataManager.h"
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVBraceletSyncDataManager.h"
#include "QVDeviceManager/Interface/DeviceManager/scales/QVScalesSyncDataManager.h"
#include "QVDeviceManager/QVDeviceManagerClasses.h"
#include "QVDeviceManager/Utils/QVDataUtil.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// Decodes the rows as Record, then sends them all with send(records, done). Without a record
// left nothing is sent and the upload counts as done. What the reply needs is shared, not
// copied, through the layers its block passes.
template<typename Record, typename Send>
void sendAll(const std::vector<jxTakenRow>& taken, const jxReceiveDataManager::ParseBlock& block, Send send)
{
    struct Upload {
        jxUploadResult result;
        std::vector<std::shared_ptr<Record>> records;
        jxReceiveDataManager::ParseBlock block;
    };
    auto upload = std::make_shared<Upload>();
    upload->records = jxReceiveDataManager::dataArrayWithSqlArr<Record>(taken, upload->result.dropped);
    if (upload->records.empty()) {
        upload->result.isSuccess = true;
        block(upload->result);
        return;
    }
    upload->block = block;
    send(upload->records, [upload](bool isSuccess) {
        auto& result = upload->result;
        result.isSuccess = isSuccess;
        result.retryLater = !isSuccess;
        if (isSuccess) {
            result.sent.reserve(upload->records.size());
            for (auto& record : upload->records)
                result.sent.push_back(std::move(record));
            upload->records.clear();
        }
        upload->block(result);
    });
}

std::vector<jxTakenRow> fromQueue(std::vector<jxReceiveDataSqliteModel> rows)
{
    std::vector<jxTakenRow> taken;
    taken.reserve(rows.size());
    for (auto& row : rows)
        taken.push_back({ std::move(row), nullptr });
    return taken;
}

// A blood-pressure reading worth another try later: no reply, a lost session, a server fault.
bool keepsReading(bool replied, long code)
{
    return !replied || code == 401 || (code >= 500 && code <= 599);
}

}

std::shared_ptr<jxReceiveDataManager> jxReceiveDataManager::shareInstance()
{
    static auto* instance = new std::shared_ptr<jxReceiveDataManager>(make(std::nullopt));
    return *instance;
}

jxReceiveDataManager::jxReceiveDataManager(std::optional<std::string> databasePath)
    : m_db(std::make_unique<jxReceiveDataSqlite>(std::move(databasePath)))
{
    registerQVDeviceManagerClasses();
    m_db->jxCreateDB();
}

void jxReceiveDataManager::tryUploadAllDataForUserId(const std::string& userId)
{
    for (auto dataType : kLoginRetryOrder)
        checkUnsynchronizedDataForUserId(userId, dataType, [] { });
}

std::vector<std::shared_ptr<QVReceiveData>> jxReceiveDataManager::latestPerDataId(const std::vector<std::shared_ptr<QVReceiveData>>& records)
{
    std::vector<std::shared_ptr<QVReceiveData>> latest;
    latest.reserve(records.size());
    std::unordered_map<std::string_view, std::size_t> byDataId;
    byDataId.reserve(records.size());
    for (const auto& record : records) {
        if (!record)
            continue;
        if (auto [at, added] = byDataId.try_emplace(record->dataId, latest.size()); !added)
            latest[at->second] = record;
        else
            latest.push_back(record);
    }
    return latest;
}

std::vector<jxReceiveDataSqliteModel> jxReceiveDataManager::rowsOf(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned long dataType,
    const std::string& takenFor)
{
    std::vector<jxReceiveDataSqliteModel> rows;
    rows.reserve(records.size());
    for (const auto& record : records) {
        auto json = yy_modelToJSONString(*record);
        if (!json) {
            QVDataUtil::log2file("measurement %@ has no JSON form, not queued", record->dataId);
            continue;
        }
        auto userId = std::to_string(record->userId);
        long sync = !takenFor.empty() && userId == takenFor ? 1 : 0;
        rows.push_back({ record->dataId, std::move(userId), std::move(*json), sync, dataType });
    }
    return rows;
}

void jxReceiveDataManager::saveWithDataAry(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned long dataType)
{
    if (records.empty())
        return;
    auto rows = rowsOf(latestPerDataId(records), dataType, {});
    if (!m_db->jxInsertDataWithModelAry(rows))
        QVDataUtil::log2file("queueing %@ measurements of type %@ failed", rows.size(), dataType);
}

void jxReceiveDataManager::saveAndUploadWithDataAry(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned long dataType,
    const std::string& userId)
{
    if (dataType == static_cast<unsigned long>(QVMeasurementDataType::BloodPressure)) {
        saveWithDataAry(records, dataType);
        checkUnsynchronizedDataForUserId(userId, dataType, [] { });
        return;
    }
    auto latest = latestPerDataId(records);
    std::vector<jxTakenRow> taken;
    taken.reserve(latest.size());
    for (const auto& record : latest) {
        if (std::to_string(record->userId) != userId)
            continue;
        // A record sent from memory needs only its id beside it; its JSON goes to the queue.
        taken.push_back({ { record->dataId, userId, {}, 1, dataType }, record });
    }
    // The user's rows already waiting go in the same request; a fresh record stands for the
    // row of its dataid, which the insert below replaces. Most often none wait: looking first
    // spares waiting on the queue for the last upload's settle.
    if (m_db->hasWaitingDataWithUserId(userId, dataType)) {
        std::unordered_set<std::string_view> fresh;
        fresh.reserve(taken.size());
        for (const auto& item : taken)
            fresh.insert(item.record->dataId);
        for (auto& row : m_db->jxTakeWaitingDataWithUserId(userId, dataType)) {
            if (!fresh.contains(row.dataId))
                taken.push_back({ std::move(row), nullptr });
        }
    }
    // The records' JSON and their insert run on the queue while the upload goes out. The call
    // returns once they are stored, since the device need not hand them over again; the
    // upload's settle comes after the insert on the queue.
    m_db->workAlongside(
        [&] {
            auto rows = rowsOf(latest, dataType, userId);
            if (!m_db->jxInsertDataWithModelAry(rows))
                QVDataUtil::log2file("queueing %@ measurements of type %@ failed", rows.size(), dataType);
        },
        [&] {
            if (!taken.empty())
                extracted(std::move(taken), [] { }, dataType, userId);
        });
}

void jxReceiveDataManager::checkUnsynchronizedDataForUserId(const std::string& userId, unsigned long dataType, std::function<void()> block)
{
    // Taking and marking is one transaction, so two checks at once never take the same rows.
    auto rows = m_db->jxTakeWaitingDataWithUserId(userId, dataType);
    if (rows.empty())
        return;
    extracted(fromQueue(std::move(rows)), std::move(block), dataType, userId);
}

void jxReceiveDataManager::extracted(std::vector<jxTakenRow> taken, std::function<void()> block, unsigned long dataType, const std::string& userId)
{
    auto self = sharedFrom(this);
    // Shared, not copied, by the blocks the upload's reply passes through; the settle, which
    // runs once, takes the ids over.
    auto takenIds = std::make_shared<std::vector<std::string>>();
    takenIds->reserve(taken.size());
    for (const auto& item : taken)
        takenIds->push_back(item.row.dataId);
    parseDataWith(taken, dataType, [self, takenIds, dataType, userId, block](const jxUploadResult& result) {
        self->settle(std::move(*takenIds), result, dataType, userId, block);
    });
}

void jxReceiveDataManager::parseDataWith(const std::vector<jxTakenRow>& rows, unsigned long dataType, ParseBlock block)
{
    auto& bracelet = QVBraceletSyncDataManager::shareInstance();
    switch (static_cast<QVMeasurementDataType>(dataType)) {
    case QVMeasurementDataType::Steps:
        return sendAll<WalkingData>(rows, block, [&](const auto& records, auto done) { bracelet.syncBindStep(records, done); });
    case QVMeasurementDataType::Sleep:
        return sendAll<SleepingData>(rows, block, [&](const auto& records, auto done) { bracelet.syncSleepData(records, done); });
    case QVMeasurementDataType::HeartRate:
        return sendAll<HeartRateData>(rows, block, [&](const auto& records, auto done) { bracelet.syncHeartRateData(records, done); });
    case QVMeasurementDataType::Sport:
        return sendAll<QVBaseSportData>(rows, block, [&](const auto& records, auto done) { bracelet.syncSportData(records, done); });
    case QVMeasurementDataType::SportHeartRate:
        return sendAll<HeartRateData>(rows, block, [&](const auto& records, auto done) { bracelet.syncSportHeartRateData(records, done); });
    case QVMeasurementDataType::SportCalories:
        return sendAll<RunningCaloriesData>(rows, block, [&](const auto& records, auto done) { bracelet.syncRunCaloriesData(records, done); });
    case QVMeasurementDataType::Weight:
        return sendAll<WeightData>(rows, block, [&](const auto& records, auto done) { QVScalesSyncDataManager::shareInstance().syncWeightData(records, done); });
    case QVMeasurementDataType::BloodPressure: {
        // One reading per request; the rest wait for the next check.
        jxUploadResult result;
        std::shared_ptr<QVBloodPressureData> reading;
        for (const auto& row : rows) {
            std::vector<std::string> undecodable;
            auto records = dataArrayWithSqlArr<QVBloodPressureData>({ row }, undecodable);
            result.dropped.insert(result.dropped.end(), undecodable.begin(), undecodable.end());
            if (!records.empty()) {
                reading = records.front();
                break;
            }
        }
        if (!reading) {
            result.isSuccess = true;
            block(result);
            return;
        }
        QVBloodPressureSyncDataManager::shareInstance().syncBpData(reading, [block, result, reading](bool isSuccess, bool replied, long code) mutable {
            result.isSuccess = isSuccess;
            if (isSuccess)
                result.sent = { reading };
            else if (keepsReading(replied, code))
                result.retryLater = true;
            else
                result.dropped.push_back(reading->dataId);
            block(result);
        });
        return;
    }
    }
    // A type without an upload: its rows go at once.
    jxUploadResult result;
    result.isSuccess = true;
    for (const auto& row : rows)
        result.dropped.push_back(row.row.dataId);
    block(result);
}

bool jxReceiveDataManager::sentAllInOrder(const std::vector<std::string>& takenIds, const jxUploadResult& result)
{
    if (!result.isSuccess || !result.dropped.empty() || result.sent.size() != takenIds.size())
        return false;
    for (std::size_t i = 0; i < takenIds.size(); ++i) {
        if (result.sent[i]->dataId != takenIds[i])
            return false;
    }
    return true;
}

void jxReceiveDataManager::settle(std::vector<std::string> takenIds, const jxUploadResult& result, unsigned long dataType,
    const std::string& userId, std::function<void()> block)
{
    for (const auto& dataId : result.dropped)
        QVDataUtil::log2file("measurement %@ of type %@ dropped without upload", dataId, dataType);
    std::vector<std::string> deleted, released;
    auto count = takenIds.size();
    if (sentAllInOrder(takenIds, result)) {
        // The usual upload: the server took every row, in the order they were taken.
        deleted = std::move(takenIds);
    } else {
        std::unordered_set<std::string_view> gone(result.dropped.begin(), result.dropped.end());
        if (result.isSuccess) {
            for (const auto& record : result.sent)
                gone.insert(record->dataId);
        }
        deleted.reserve(gone.size());
        for (auto& dataId : takenIds)
            (gone.contains(dataId) ? deleted : released).push_back(std::move(dataId));
    }
    bool releasedAny = !released.empty();
    // Deleting the sent rows and releasing the others is one transaction, so a row is never
    // both gone from the queue and unconfirmed, nor sent and still waiting. The listeners need
    // not wait for it: the rows stay taken until then, and whatever touches the queue next
    // (the next records, a take) runs after it on the queue.
    m_db->workLater([self = sharedFrom(this), deleted = std::move(deleted), released = std::move(released), count, dataType] {
        if (!self->m_db->jxSettleTakenData(deleted, released))
            QVDataUtil::log2file("settling %@ measurements of type %@ failed", count, dataType);
    });

    if (result.isSuccess && !result.sent.empty()) {
        if (auto hub = QVDeviceManager::shareInstance())
            hub->broadcast([&](QVDeviceManagerDelegate& listener) { listener.deviceDidReceiveMeasurementDatas(result.sent, static_cast<unsigned>(dataType)); });
    }
    if (dataType == static_cast<unsigned long>(QVMeasurementDataType::BloodPressure) && !result.retryLater && releasedAny)
        checkUnsynchronizedDataForUserId(userId, dataType, std::move(block));
}
