#include "QVDeviceManager/Interface/DB/Sqlite/jxReceiveDataSqlite.h"

#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSString.h"

#include <sqlite3.h>

namespace {

const char s_queueKey = 0;

class Statement {
public:
    Statement(sqlite3* database, const char* sql)
    {
        if (database)
            m_status = sqlite3_prepare_v2(database, sql, -1, &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_status == SQLITE_OK && m_statement; }
    sqlite3_stmt* get() const { return m_statement; }

    void bind(int index, const Value& value)
    {
        if (value.is_string())
            sqlite3_bind_text(m_statement, index, value.get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
        else if (value.is_number_integer() || value.is_boolean())
            sqlite3_bind_int64(m_statement, index, integerValue(value));
        else if (value.is_number_float())
            sqlite3_bind_double(m_statement, index, value.get<double>());
        else
            sqlite3_bind_null(m_statement, index);
    }
    void bind(int index, const std::string& text) { sqlite3_bind_text(m_statement, index, text.c_str(), -1, SQLITE_TRANSIENT); }
    void bind(int index, long long number) { sqlite3_bind_int64(m_statement, index, number); }

    bool runToCompletion()
    {
        int status = sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        return status == SQLITE_DONE;
    }

private:
    sqlite3_stmt* m_statement { nullptr };
    int m_status { SQLITE_ERROR };
};

std::string columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement, column)) : std::string();
}

}

jxReceiveDataSqlite::jxReceiveDataSqlite(std::optional<std::string> path)
    : m_queue(dispatch_queue_create("com.jx.db"))
    , m_path(path.value_or(defaultPath()))
{
    dispatch_queue_set_specific(m_queue, &s_queueKey, const_cast<char*>(&s_queueKey));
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
    return dispatch_get_specific(&s_queueKey) == &s_queueKey;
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
        Statement update(database, "UPDATE jx_receiveData SET userid = ?, data = ?, sync = ?, datatype = ? WHERE dataid = ?;");
        Statement insert(database, "INSERT INTO jx_receiveData (dataid,userid,data,sync,datatype) VALUES (?,?,?,?,?);");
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
        Statement statement(m_database, sql.c_str());
        if (!statement.ok())
            return;
        for (std::size_t i = 0; i < bindings.size(); ++i)
            statement.bind(static_cast<int>(i + 1), bindings[i]);
        std::vector<jxReceiveDataSqliteModel> rows;
        int status;
        while ((status = sqlite3_step(statement.get())) == SQLITE_ROW) {
            rows.push_back({ columnText(statement.get(), 1), columnText(statement.get(), 2), columnText(statement.get(), 3),
                static_cast<long>(sqlite3_column_int64(statement.get(), 4)), static_cast<unsigned long>(sqlite3_column_int64(statement.get(), 5)) });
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
        Statement mark(database, "UPDATE jx_receiveData SET sync = 1 WHERE userid = ? AND sync = 0 AND datatype = ?;");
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
        Statement remove(database, "delete from jx_receiveData where dataid = ?;");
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
        Statement remove(database, "delete from jx_receiveData where dataid = ?;");
        Statement release(database, "UPDATE jx_receiveData SET sync = 0 WHERE dataid = ?;");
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
