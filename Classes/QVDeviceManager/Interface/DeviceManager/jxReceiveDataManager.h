#pragma once

#include "QVDeviceManager/Interface/DB/Sqlite/jxReceiveDataSqlite.h"
#include "QVDeviceManager/Interface/Model/Measurement/QVReceiveData.h"
#include "YYModel/NSObject+YYModel.h"
#include "runtime/NSObject.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What one upload of taken rows came to.
struct jxUploadResult {
    bool isSuccess { false };
    // The records the server took.
    std::vector<std::shared_ptr<QVReceiveData>> sent;
    // Rows to delete although the server did not take them: rows whose JSON no longer reads
    // back, and a blood-pressure reading the server refused.
    std::vector<std::string> dropped;
    // The failure may pass (transport, 401, 5xx): the rows wait for a later check.
    bool retryLater { false };
};

// A row taken for an upload: the row read from the queue, or the record it was made from while
// that is still in memory, so the upload needs no read back of the row's JSON (the row is then
// left empty: the record's fields are the row's).
struct jxTakenRow {
    jxReceiveDataSqliteModel row;
    std::shared_ptr<QVReceiveData> record;

    const std::string& dataId() const { return record ? record->dataId : row.dataId; }
};

// The measurement queue's manager: stores records as waiting rows, takes the waiting rows of a
// user and type, sends them through the sync manager of their device family, then deletes or
// releases them by the outcome. The listeners of the device hub hear of the records the server
// took, on the reply's background queue. Safe from any thread.
class jxReceiveDataManager : public NSObject {
public:
    // The order in which a login retries every type.
    static constexpr std::array<unsigned long, 8> kLoginRetryOrder { 10, 1, 3, 2, 5, 8, 7, 9 };

    // Over Documents/jxReceiveData.sqlite; created on first use, never destroyed.
    static std::shared_ptr<jxReceiveDataManager> shareInstance();
    // Over a queue file of its own.
    static std::shared_ptr<jxReceiveDataManager> make(std::optional<std::string> databasePath)
    {
        return std::make_shared<jxReceiveDataManager>(std::move(databasePath));
    }
    // Opens the file; rows left taken by an earlier process are waiting again.
    explicit jxReceiveDataManager(std::optional<std::string> databasePath);

    jxReceiveDataSqlite& db() { return *m_db; }

    // Checks every type in kLoginRetryOrder for the user (decimal text).
    void tryUploadAllDataForUserId(const std::string& userId);
    // The records of one type as waiting rows, in one transaction; false when the queue could
    // not write them, which the hub's listeners then hear of.
    bool saveWithDataAry(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned long dataType);
    // The records of one type stored and uploaded with the user's other waiting rows of the
    // type in one request; the records go from memory, and are stored when this returns. A
    // record of another user only waits. Blood-pressure readings, sent one per request, take
    // the ordinary way; those the queue could not write go from memory, each in its own.
    void saveAndUploadWithDataAry(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned long dataType, const std::string& userId);
    // Takes the waiting rows of the user and type and uploads them. The block is handed on to
    // the repeated check of blood-pressure readings and never called.
    void checkUnsynchronizedDataForUserId(const std::string& userId, unsigned long dataType, std::function<void()> block);

    using ParseBlock = std::function<void(const jxUploadResult& result)>;
    // Taken rows as records and through the sync manager of the type; the block runs once.
    void parseDataWith(const std::vector<jxTakenRow>& taken, unsigned long dataType, ParseBlock block);

    // Each taken row as a record of the class: the one in memory, else the row's JSON read back;
    // the dataIds of rows that give none go to undecodable.
    template<typename Record>
    static std::vector<std::shared_ptr<Record>> dataArrayWithSqlArr(const std::vector<jxTakenRow>& taken, std::vector<std::string>& undecodable)
    {
        std::vector<std::shared_ptr<Record>> records;
        records.reserve(taken.size());
        for (const auto& item : taken) {
            if (auto kept = std::dynamic_pointer_cast<Record>(item.record))
                records.push_back(std::move(kept));
            else if (auto record = yy_modelWithJSON<Record>(item.row.data))
                records.push_back(std::move(record));
            else
                undecodable.push_back(item.dataId());
        }
        return records;
    }

private:
    // One record per dataid, the last given, in the place of the first; no null.
    static std::vector<std::shared_ptr<QVReceiveData>> latestPerDataId(const std::vector<std::shared_ptr<QVReceiveData>>& records);
    // The records as rows of the type, stored in one transaction; the rows of the user takenFor
    // (when not empty) are marked as taken, the others wait. When the write fails, the hub's
    // listeners hear of the records, and false is returned.
    bool store(const std::vector<std::shared_ptr<QVReceiveData>>& records, unsigned long dataType, const std::string& takenFor);
    // Marks are already set by the take; this starts the upload and settles the rows.
    void extracted(std::vector<jxTakenRow> taken, std::function<void()> block, unsigned long dataType, const std::string& userId);
    // The taken rows are kept, not copied, until the settle has named them to the queue.
    void settle(std::shared_ptr<const std::vector<jxTakenRow>> taken, const jxUploadResult& result, unsigned long dataType,
        const std::string& userId, std::function<void()> block);
    // Whether the server took every taken row and the records it took are the rows in order.
    static bool sentAllInOrder(const std::vector<jxTakenRow>& taken, const jxUploadResult& result);

    std::unique_ptr<jxReceiveDataSqlite> m_db;
};
