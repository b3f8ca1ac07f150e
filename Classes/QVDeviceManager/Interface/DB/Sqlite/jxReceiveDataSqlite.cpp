#include "QVDeviceManager/Interface/DB/Sqlite/jxReceiveDataSqlite.h"

#include "coredata/SQLiteStatement.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSString.h"

#include <sqlite3.h>

namespace {

const char s_queueKey = 0;

}

jxReceiveDataSqlite::jxReceiveDataSqlite(std::optional<std::string> path)
    : m_queue(dispatch_queue_create("com.jx.db"))
    , m_path(path.value_or(defaultPath()))
{
    // The context names this database: another instance's queue is not this one's.
    dispatch_queue_set_specific(m_queue, &s_queueKey, this);
}

jxReceiveDataSqlite::~jxReceiveDataSqlite()
{
    workIn([this] {
        if (!m_database)
            return;
        // Rows in flight when the owner goes away are waiting again for the next upload.
        execute("UPDATE jx_receiveData SET sync = 0;");
        sqlite3_close_v2(m_database);
        m_database = nullptr;
    });
}

std::string jxReceiveDataSqlite::defaultPath()
{
    auto documents = NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory::NSDocumentDirectory);
    return stringByAppendingPathComponent(documents.empty() ? std::string() : documents.back(), "jxReceiveData.sqlite");
}

bool jxReceiveDataSqlite::isInDBQueue() const
{
    return dispatch_get_specific(&s_queueKey) == this;
}

void jxReceiveDataSqlite::workIn(const std::function<void()>& block)
{
    if (isInDBQueue())
        block();
    else
        dispatch_sync(m_queue, block);
}

bool jxReceiveDataSqlite::execute(const std::string& sql)
{
    return m_database && sqlite3_exec(m_database, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool jxReceiveDataSqlite::jxCreateDB()
{
    bool ok = false;
    workIn([&] {
        if (!m_database) {
            NSFileManager::defaultManager().createDirectoryAtPath(stringByDeletingLastPathComponent(m_path), true);
            if (sqlite3_open_v2(m_path.c_str(), &m_database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
                sqlite3_close_v2(m_database);
                m_database = nullptr;
                return;
            }
            execute("PRAGMA journal_mode=WAL;");
        }
        ok = jxCreateTable() && jxResetAllDataSyn();
    });
    return ok;
}

bool jxReceiveDataSqlite::jxCreateTable()
{
    bool ok = false;
    workIn([&] {
        ok = execute("CREATE TABLE IF NOT EXISTS jx_receiveData (id integer PRIMARY KEY AUTOINCREMENT,dataid text NOT NULL,userid text NOT NULL,data text NOT NULL,sync integer NOT NULL,datatype integer NOT NULL);")
            && execute("CREATE INDEX IF NOT EXISTS jx_receiveData_dataid ON jx_receiveData (dataid);")
            && execute("CREATE INDEX IF NOT EXISTS jx_receiveData_waiting ON jx_receiveData (userid, datatype, sync);");
    });
    return ok;
}

bool jxReceiveDataSqlite::execSqliteInTransaction(const std::function<bool(sqlite3*)>& block)
{
    bool ok = false;
    workIn([&] {
        if (!execute("begin exclusive transaction"))
            return;
        ok = block(m_database);
        if (ok)
            ok = execute("commit transaction");
        if (!ok)
            execute("rollback transaction");
    });
    return ok;
}

bool jxReceiveDataSqlite::jxInsertDataWithModelAry(const std::vector<jxReceiveDataSqliteModel>& rows)
{
    return execSqliteInTransaction([&](sqlite3* database) {
        SQLiteStatement update(database, "UPDATE jx_receiveData SET userid = ?, data = ?, sync = ?, datatype = ? WHERE dataid = ?;");
        SQLiteStatement insert(database, "INSERT INTO jx_receiveData (dataid,userid,data,sync,datatype) VALUES (?,?,?,?,?);");
        if (!update.ok() || !insert.ok())
            return false;
        for (const auto& row : rows) {
            update.bind(1, row.userId);
            update.bind(2, row.data);
            update.bind(3, static_cast<long long>(row.sync));
            update.bind(4, static_cast<long long>(row.dataType));
            update.bind(5, row.dataId);
            if (!update.runToCompletion())
                return false;
            if (sqlite3_changes(database) > 0)
                continue;
            insert.bind(1, row.dataId);
            insert.bind(2, row.userId);
            insert.bind(3, row.data);
            insert.bind(4, static_cast<long long>(row.sync));
            insert.bind(5, static_cast<long long>(row.dataType));
            if (!insert.runToCompletion())
                return false;
        }
        return true;
    });
}

std::optional<std::vector<jxReceiveDataSqliteModel>> jxReceiveDataSqlite::selectDataWithWhere(const std::string& condition, const std::vector<Value>& bindings)
{
    std::optional<std::vector<jxReceiveDataSqliteModel>> result;
    workIn([&] {
        std::string sql = "SELECT * FROM jx_receiveData WHERE " + condition + ";";
        SQLiteStatement statement(m_database, sql);
        if (!statement.ok())
            return;
        for (std::size_t i = 0; i < bindings.size(); ++i)
            statement.bind(static_cast<int>(i + 1), bindings[i]);
        std::vector<jxReceiveDataSqliteModel> rows;
        int status;
        while ((status = statement.step()) == SQLITE_ROW) {
            rows.push_back({ statement.columnText(1), statement.columnText(2), statement.columnText(3), static_cast<long>(statement.columnInteger(4)),
                static_cast<unsigned long>(statement.columnInteger(5)) });
        }
        if (status == SQLITE_DONE)
            result = std::move(rows);
    });
    return result;
}

std::vector<jxReceiveDataSqliteModel> jxReceiveDataSqlite::jxSelectSqlDataWithUserId(const std::string& userId, unsigned long dataType)
{
    return selectDataWithWhere("userid = ? AND sync = 0 AND datatype = ?", { userId, static_cast<long long>(dataType) }).value_or(std::vector<jxReceiveDataSqliteModel> {});
}

std::vector<jxReceiveDataSqliteModel> jxReceiveDataSqlite::jxSelectSqlDataWithUserId(const std::string& userId, unsigned long dataType, long limit)
{
    return selectDataWithWhere("userid = ? AND sync = 0 AND datatype = ? limit ?", { userId, static_cast<long long>(dataType), static_cast<long long>(limit) }).value_or(std::vector<jxReceiveDataSqliteModel> {});
}

std::vector<jxReceiveDataSqliteModel> jxReceiveDataSqlite::jxTakeWaitingDataWithUserId(const std::string& userId, unsigned long dataType)
{
    std::vector<jxReceiveDataSqliteModel> taken;
    bool ok = execSqliteInTransaction([&](sqlite3* database) {
        taken = jxSelectSqlDataWithUserId(userId, dataType);
        SQLiteStatement mark(database, "UPDATE jx_receiveData SET sync = 1 WHERE userid = ? AND sync = 0 AND datatype = ?;");
        if (!mark.ok())
            return false;
        mark.bind(1, userId);
        mark.bind(2, static_cast<long long>(dataType));
        return mark.runToCompletion();
    });
    if (!ok)
        return {};
    for (auto& row : taken)
        row.sync = 1;
    return taken;
}

bool jxReceiveDataSqlite::jxDeleteSqlWith(const std::vector<std::string>& dataIds)
{
    return execSqliteInTransaction([&](sqlite3* database) {
        SQLiteStatement remove(database, "delete from jx_receiveData where dataid = ?;");
        if (!remove.ok())
            return false;
        for (const auto& dataId : dataIds) {
            remove.bind(1, dataId);
            if (!remove.runToCompletion())
                return false;
        }
        return true;
    });
}

bool jxReceiveDataSqlite::jxSettleTakenData(const std::vector<std::string>& deleted, const std::vector<std::string>& released)
{
    return execSqliteInTransaction([&](sqlite3* database) {
        SQLiteStatement remove(database, "delete from jx_receiveData where dataid = ?;");
        SQLiteStatement release(database, "UPDATE jx_receiveData SET sync = 0 WHERE dataid = ?;");
        if (!remove.ok() || !release.ok())
            return false;
        for (const auto& dataId : deleted) {
            remove.bind(1, dataId);
            if (!remove.runToCompletion())
                return false;
        }
        for (const auto& dataId : released) {
            release.bind(1, dataId);
            if (!release.runToCompletion())
                return false;
        }
        return true;
    });
}

bool jxReceiveDataSqlite::jxResetAllDataSyn()
{
    bool ok = false;
    workIn([&] { ok = execute("UPDATE jx_receiveData SET sync = 0;"); });
    return ok;
}

bool jxReceiveDataSqlite::deleteAll()
{
    bool ok = false;
    workIn([&] { ok = execute("delete from jx_receiveData"); });
    return ok;
}
