#pragma once

#include "QVDeviceManager/Interface/DB/Sqlite/jxReceiveDataSqliteModel.h"
#include "coredata/SQLiteConnection.h"
#include "coredata/SQLiteStatement.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/Value.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The queue of measurement records waiting for upload: one SQLite file shared by all users,
// owned by the serial queue "com.jx.db". Every value reaches SQL as a bound parameter.
class jxReceiveDataSqlite {
public:
    // path: the database file; by default Documents/jxReceiveData.sqlite.
    explicit jxReceiveDataSqlite(std::optional<std::string> path = std::nullopt);
    ~jxReceiveDataSqlite();
    jxReceiveDataSqlite(const jxReceiveDataSqlite&) = delete;
    jxReceiveDataSqlite& operator=(const jxReceiveDataSqlite&) = delete;

    static std::string defaultPath();

    // True on this database's own queue only.
    bool isInDBQueue() const;
    // Runs the block on the database queue: inline when already there, else waits for it.
    void workIn(const std::function<void()>& block);
    // Runs the block on the database queue without waiting, before any work asked for later.
    void workLater(std::function<void()> block);
    // Runs work on the database queue while this thread runs meanwhile; returns once both are
    // done. On the queue itself, work runs first.
    void workAlongside(std::function<void()> work, const std::function<void()>& meanwhile);

    // Opens the file, creates the table and puts rows left in flight back to waiting. A file
    // that is no database, or a damaged one, is set aside and a new one started.
    bool jxCreateDB();
    bool jxCreateTable();
    // Inserts or updates by dataid, all in one exclusive transaction.
    bool jxInsertDataWithModelAry(const std::vector<jxReceiveDataSqliteModel>& rows);
    // The same with texts the caller keeps until it returns: a batch's rows need not be copied.
    bool jxInsertRows(const std::vector<jxReceiveDataSqliteRow>& rows);
    // "SELECT * FROM jx_receiveData WHERE <condition>" with ? placeholders bound to values;
    // nullopt when the statement cannot run.
    std::optional<std::vector<jxReceiveDataSqliteModel>> selectDataWithWhere(const std::string& condition, const std::vector<Value>& bindings);
    std::vector<jxReceiveDataSqliteModel> jxSelectSqlDataWithUserId(const std::string& userId, unsigned long dataType);
    std::vector<jxReceiveDataSqliteModel> jxSelectSqlDataWithUserId(const std::string& userId, unsigned long dataType, long limit);
    // Whether rows of the user and type wait, as the last commit left them. Read on a connection
    // of its own, it never waits for work on the queue; rows that work still puts back to
    // waiting are left for a later take. True when it cannot tell.
    bool hasWaitingDataWithUserId(const std::string& userId, unsigned long dataType);
    // The waiting rows of a user and type, marked as taken in the same transaction, so two
    // uploads at once never take the same rows.
    std::vector<jxReceiveDataSqliteModel> jxTakeWaitingDataWithUserId(const std::string& userId, unsigned long dataType);
    // Deletes the rows of the dataids, all in one exclusive transaction.
    bool jxDeleteSqlWith(const std::vector<std::string>& dataIds);
    // Ends an upload in one exclusive transaction: deletes the rows of deleted and puts the
    // rows of released back to waiting. The caller keeps the dataids until it returns.
    bool jxSettleTakenIds(const std::vector<std::string_view>& deleted, const std::vector<std::string_view>& released);
    bool jxResetAllDataSyn();
    bool deleteAll();
    // Runs the block inside "begin exclusive transaction": commit on true, rollback on false.
    bool execSqliteInTransaction(const std::function<bool(sqlite3*)>& block);

private:
    // Opens the file unless open already; false when it cannot be opened at all.
    bool open();
    // Whether the open file is no database, or one whose pages do not read back.
    bool isDamaged();
    // Closes the file and moves it, with its log, to a name of its own beside it; that name.
    std::string setAside();
    bool execute(const std::string& sql);
    // One row per dataid, so a write is one upsert; files from before keep their latest row.
    bool uniqueDataIds();
    // The statements a batch steps once per row.
    enum class Kept { UpsertOne, UpsertMany, DeleteDataId, ReleaseDataId, Count };
    // The kept statement on the queue's connection, prepared on first use. Null when it cannot
    // be prepared, or for another connection.
    sqlite3_stmt* statement(sqlite3* database, Kept kept);
    bool upsert(sqlite3* database, const std::vector<jxReceiveDataSqliteRow>& rows);
    // Runs the statement of one dataid parameter for each of the dataids.
    bool runForDataIds(sqlite3* database, Kept kept, const std::vector<std::string_view>& dataIds);
    // Within a transaction: the waiting rows of the user and type, marked as taken.
    bool takeWaiting(sqlite3* database, const std::string& userId, unsigned long dataType, std::vector<jxReceiveDataSqliteModel>& taken);

    dispatch_queue_t m_queue;
    std::string m_path;
    SQLiteConnection m_database;
    // On the queue only; finalized before the connection closes.
    std::array<std::unique_ptr<SQLiteStatement>, static_cast<std::size_t>(Kept::Count)> m_statements;
    std::mutex m_readerMutex;
    SQLiteConnection m_reader; // opened on first use
    std::unique_ptr<SQLiteStatement> m_waitingQuery; // on m_reader; finalized before it closes
};
