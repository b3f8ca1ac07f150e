#include "QVDeviceManager/Interface/DeviceManager/jxReceiveDataManager.h"

#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/DeviceManager/bloodPressure/QVBloodPressureSyncDataManager.h"
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVBraceletSyncDataManager.h"
#include "QVDeviceManager/Interface/DeviceManager/scales/QVScalesSyncDataManager.h"
#include "QVDeviceManager/QVDeviceManagerClasses.h"
#include "QVDeviceManager/Utils/QVDataUtil.h"
#include "YYModel/YYModelMeta.h"

#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <typeinfo>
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
    // Each record's place in latest by its dataid, in a table of open slots at most half full:
    // one block for a transfer of thousands, not one per record.
    std::size_t slots = 16;
    while (slots < records.size() * 2)
        slots *= 2;
    constexpr std::size_t kOpen = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> placeBySlot(slots, kOpen);
    std::hash<std::string_view> hash;
    for (const auto& record : records) {
        if (!record)
            continue;
        std::string_view dataId = record->dataId;
        auto slot = hash(dataId) & (slots - 1);
        while (placeBySlot[slot] != kOpen && latest[placeBySlot[slot]]->dataId != dataId)
            slot = (slot + 1) & (slots - 1);
        if (placeBySlot[slot] != kOpen) {
            latest[placeBySlot[slot]] = record;
        } else {
            placeBySlot[slot] = latest.size();
            latest.push_back(record);
        }
    }
    return latest;
}

bool jxReceiveDataManager::store(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned long dataType, const std::string& takenFor)
{
    // Every row's JSON text and user id go into one buffer, not a string each; the rows name
    // their parts once it is written, when it no longer moves.
    struct Part {
        const QVReceiveData* record;
        std::size_t data, dataEnd, userId, userIdEnd; // offsets in texts
    };
    std::string texts;
    texts.reserve(records.size() * 256);
    std::vector<Part> parts;
    parts.reserve(records.size());
    // A record is written as its own class, whose description is looked up under a lock: once
    // for a run of records of one class.
    const std::type_info* lastClass = nullptr;
    const YYModelMeta* description = nullptr;
    for (const auto& record : records) {
        const std::type_info& recordClass = typeid(*record);
        if (!lastClass || recordClass != *lastClass) {
            lastClass = &recordClass;
            description = YYModelMeta::forType(recordClass);
        }
        auto start = texts.size();
        bool written = description ? description->appendJSONTextOf(dynamic_cast<const void*>(record.get()), texts)
                                   : yy_modelAppendJSONText<QVReceiveData>(*record, texts);
        if (!written) {
            texts.resize(start);
            QVDataUtil::log2file("measurement %@ has no JSON form, not queued", record->dataId);
            continue;
        }
        Part part { record.get(), start, texts.size(), 0, 0 };
        // A transfer's records are most often one user's: the text of its id is written once.
        if (!parts.empty() && parts.back().record->userId == record->userId) {
            part.userId = parts.back().userId;
            part.userIdEnd = parts.back().userIdEnd;
        } else {
            part.userId = texts.size();
            texts += std::to_string(record->userId);
            part.userIdEnd = texts.size();
        }
        parts.push_back(part);
    }
    std::string_view all = texts;
    std::vector<jxReceiveDataSqliteRow> rows;
    rows.reserve(parts.size());
    for (const auto& part : parts) {
        auto userId = all.substr(part.userId, part.userIdEnd - part.userId);
        long sync = !takenFor.empty() && userId == takenFor ? 1 : 0;
        rows.push_back({ part.record->dataId, userId, all.substr(part.data, part.dataEnd - part.data), sync, dataType });
    }
    if (m_db->jxInsertRows(rows))
        return true;
    QVDataUtil::log2file("queueing %@ measurements of type %@ failed", rows.size(), dataType);
    if (auto hub = QVDeviceManager::shareInstance())
        hub->broadcast([&](QVDeviceManagerDelegate& listener) { listener.deviceDidFailToStoreMeasurementDatas(records, static_cast<unsigned>(dataType)); });
    return false;
}

bool jxReceiveDataManager::saveWithDataAry(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned long dataType)
{
    if (records.empty())
        return true;
    return store(latestPerDataId(records), dataType, {});
}

void jxReceiveDataManager::saveAndUploadWithDataAry(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned long dataType,
    const std::string& userId)
{
    if (dataType == static_cast<unsigned long>(QVMeasurementDataType::BloodPressure)) {
        if (!saveWithDataAry(records, dataType)) {
            // No row stands for these readings: each goes from memory now, or not at all.
            for (const auto& reading : latestPerDataId(records)) {
                if (std::to_string(reading->userId) == userId)
                    extracted({ { {}, reading } }, [] { }, dataType, userId);
            }
        }
        checkUnsynchronizedDataForUserId(userId, dataType, [] { });
        return;
    }
    auto latest = latestPerDataId(records);
    std::vector<jxTakenRow> taken;
    taken.reserve(latest.size());
    // A transfer's records are most often one user's: whether a user id is the user's is
    // worked out once for it.
    std::optional<long long> lastUser;
    bool lastIsUser = false;
    for (const auto& record : latest) {
        if (record->userId != lastUser) {
            lastUser = record->userId;
            lastIsUser = std::to_string(record->userId) == userId;
        }
        if (!lastIsUser)
            continue;
        // A record sent from memory is its own row; its JSON goes to the queue.
        taken.push_back({ {}, record });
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
    m_db->workAlongside([&] { store(latest, dataType, userId); },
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
    // Shared, not copied, by the blocks the upload's reply passes through, and kept until the
    // settle has named their dataids to the queue.
    auto kept = std::make_shared<std::vector<jxTakenRow>>(std::move(taken));
    parseDataWith(*kept, dataType, [self, kept, dataType, userId, block](const jxUploadResult& result) {
        self->settle(kept, result, dataType, userId, block);
    });
    // The rows' JSON texts have been read into the records sent: only their dataids stay.
    for (auto& item : *kept)
        std::string().swap(item.row.data);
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
        result.dropped.push_back(row.dataId());
    block(result);
}

bool jxReceiveDataManager::sentAllInOrder(const std::vector<jxTakenRow>& taken, const jxUploadResult& result)
{
    if (!result.isSuccess || !result.dropped.empty() || result.sent.size() != taken.size())
        return false;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        // A record sent from memory is the taken one itself.
        if (result.sent[i] != taken[i].record && result.sent[i]->dataId != taken[i].dataId())
            return false;
    }
    return true;
}

void jxReceiveDataManager::settle(std::shared_ptr<const std::vector<jxTakenRow>> taken, const jxUploadResult& result, unsigned long dataType,
    const std::string& userId, std::function<void()> block)
{
    for (const auto& dataId : result.dropped)
        QVDataUtil::log2file("measurement %@ of type %@ dropped without upload", dataId, dataType);
    // The dataids are the taken rows' own, which the queue's block keeps.
    std::vector<std::string_view> deleted, released;
    auto count = taken->size();
    if (sentAllInOrder(*taken, result)) {
        // The usual upload: the server took every row, in the order they were taken.
        deleted.reserve(count);
        for (const auto& item : *taken)
            deleted.push_back(item.dataId());
    } else {
        std::unordered_set<std::string_view> gone(result.dropped.begin(), result.dropped.end());
        if (result.isSuccess) {
            for (const auto& record : result.sent)
                gone.insert(record->dataId);
        }
        deleted.reserve(gone.size());
        for (const auto& item : *taken)
            (gone.contains(item.dataId()) ? deleted : released).push_back(item.dataId());
    }
    bool releasedAny = !released.empty();
    // Deleting the sent rows and releasing the others is one transaction, so a row is never
    // both gone from the queue and unconfirmed, nor sent and still waiting. The listeners need
    // not wait for it: the rows stay taken until then, and whatever touches the queue next
    // (the next records, a take) runs after it on the queue.
    m_db->workLater([self = sharedFrom(this), taken = std::move(taken), deleted = std::move(deleted), released = std::move(released), count, dataType] {
        if (!self->m_db->jxSettleTakenIds(deleted, released))
            QVDataUtil::log2file("settling %@ measurements of type %@ failed", count, dataType);
    });

    if (result.isSuccess && !result.sent.empty()) {
        if (auto hub = QVDeviceManager::shareInstance())
            hub->broadcast([&](QVDeviceManagerDelegate& listener) { listener.deviceDidReceiveMeasurementDatas(result.sent, static_cast<unsigned>(dataType)); });
    }
    if (dataType == static_cast<unsigned long>(QVMeasurementDataType::BloodPressure) && !result.retryLater && releasedAny)
        checkUnsynchronizedDataForUserId(userId, dataType, std::move(block));
}
