#include "QVDeviceManager/Interface/DB/Sqlite/jxReceiveDataSqlite.h"

#include "QVDeviceManager/Utils/QVDataUtil.h"
#include "coredata/SQLiteStatement.h"
#include "foundation/FilePermissions.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSString.h"

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>

namespace {

const char s_queueKey = 0;

// Rows are written this many to a statement, the rest one by one: a statement's start and end,
// the update of the id sequence among them, are paid once for all its rows.
constexpr std::size_t kRowsPerUpsert = 50;
constexpr int kColumnsPerRow = 5;

// The upsert of rows rows; a later row of a dataid replaces an earlier one as it would in
// statements of its own.
std::string upsertOf(std::size_t rows)
{
    std::string sql = "INSERT INTO jx_receiveData (dataid,userid,data,sync,datatype) VALUES ";
    for (std::size_t i = 0; i < rows; ++i)
        sql += i == 0 ? "(?,?,?,?,?)" : ",(?,?,?,?,?)";
    return sql + " ON CONFLICT(dataid) DO UPDATE SET userid = excluded.userid, data = excluded.data, sync = excluded.sync, datatype = excluded.datatype;";
}

const std::string s_upsertOne = upsertOf(1);
const std::string s_upsertMany = upsertOf(kRowsPerUpsert);

// Binds a text the caller keeps as it is until the statement is reset: no copy of it.
void bindKept(sqlite3_stmt* statement, int index, std::string_view text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Steps to the end and resets, keeping the bindings for the next row to replace.
bool runOnce(sqlite3_stmt* statement)
{
    int status = sqlite3_step(statement);
    sqlite3_reset(statement);
    return status == SQLITE_DONE;
}

std::vector<std::string_view> viewsOf(const std::vector<std::string>& texts)
{
    return { texts.begin(), texts.end() };
}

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
    {
        std::lock_guard lock(m_readerMutex);
        m_waitingQuery.reset();
        m_reader.reset();
    }
    workIn([this] {
        m_statements = {};
        if (!m_database)
            return;
        // Rows in flight when the owner goes away are waiting again for the next upload.
        execute("UPDATE jx_receiveData SET sync = 0;");
        m_database.reset();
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

void jxReceiveDataSqlite::workLater(std::function<void()> block)
{
    dispatch_async(m_queue, std::move(block));
}

void jxReceiveDataSqlite::workAlongside(std::function<void()> work, const std::function<void()>& meanwhile)
{
    if (isInDBQueue()) {
        work();
        meanwhile();
        return;
    }
    // The work tells its end itself: no second block for the queue to wake for.
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
    dispatch_async(m_queue, [&, work = std::move(work)] {
        work();
        std::lock_guard lock(mutex);
        done = true;
        condition.notify_one();
    });
    meanwhile();
    std::unique_lock lock(mutex);
    condition.wait(lock, [&] { return done; });
}

bool jxReceiveDataSqlite::execute(const std::string& sql)
{
    return m_database && sqlite3_exec(m_database.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool jxReceiveDataSqlite::jxCreateDB()
{
    bool ok = false;
    workIn([&] {
        ok = open() && jxCreateTable() && jxResetAllDataSyn();
        if (ok || !isDamaged())
            return;
        // A damaged file would refuse every record from now on: it is kept aside as it is, for
        // whatever it still holds, and the queue starts over in a new one.
        QVDataUtil::log2file("measurement queue %@ is damaged, kept aside as %@", m_path, setAside());
        ok = open() && jxCreateTable() && jxResetAllDataSyn();
    });
    return ok;
}

bool jxReceiveDataSqlite::open()
{
    if (m_database)
        return true;
    FilePermissions::prepareDatabaseFile(m_path);
    m_database = openSQLiteConnection(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
    if (!m_database)
        return false;
    // With a write-ahead log, NORMAL syncs at checkpoints instead of at every commit: a crash
    // of the application loses nothing committed, only a power cut could lose the last
    // commits, which the device still holds and hands over again.
    execute("PRAGMA journal_mode=WAL;");
    execute("PRAGMA synchronous=NORMAL;");
    return true;
}

bool jxReceiveDataSqlite::isDamaged()
{
    if (!m_database)
        return false;
    SQLiteStatement check(m_database.get(), "PRAGMA quick_check(1);");
    int status = check.ok() ? check.step() : sqlite3_errcode(m_database.get());
    if (status == SQLITE_ROW)
        return check.columnText(0) != "ok";
    return status == SQLITE_NOTADB || status == SQLITE_CORRUPT;
}

std::string jxReceiveDataSqlite::setAside()
{
    m_statements = {};
    m_database.reset();
    auto& files = NSFileManager::defaultManager();
    std::string aside = m_path + ".damaged";
    for (int copy = 2; files.fileExistsAtPath(aside); ++copy)
        aside = m_path + ".damaged-" + std::to_string(copy);
    // The log and its index are the damaged file's, not the new one's.
    for (const char* part : { "", "-wal", "-shm" }) {
        if (files.fileExistsAtPath(m_path + part))
            files.moveItemAtPath(m_path + part, aside + part);
    }
    return aside;
}

bool jxReceiveDataSqlite::jxCreateTable()
{
    bool ok = false;
    workIn([&] {
        ok = execute("CREATE TABLE IF NOT EXISTS jx_receiveData (id integer PRIMARY KEY AUTOINCREMENT,dataid text NOT NULL,userid text NOT NULL,data text NOT NULL,sync integer NOT NULL,datatype integer NOT NULL);")
            // Only waiting rows are looked up by user and type: rows written as taken stay out of
            // this index, so they cost one index less to write and to delete.
            && execute("DROP INDEX IF EXISTS jx_receiveData_waiting;")
            && execute("CREATE INDEX IF NOT EXISTS jx_receiveData_waiting_rows ON jx_receiveData (userid, datatype) WHERE sync = 0;")
            && uniqueDataIds();
    });
    return ok;
}

bool jxReceiveDataSqlite::uniqueDataIds()
{
    if (execute("CREATE UNIQUE INDEX IF NOT EXISTS jx_receiveData_unique_dataid ON jx_receiveData (dataid);")) {
        execute("DROP INDEX IF EXISTS jx_receiveData_dataid;");
        return true;
    }
    // A file from before the unique index may hold a dataid twice: the latest row stands.
    return execSqliteInTransaction([this](sqlite3*) {
        return execute("DELETE FROM jx_receiveData WHERE id NOT IN (SELECT MAX(id) FROM jx_receiveData GROUP BY dataid);")
            && execute("CREATE UNIQUE INDEX jx_receiveData_unique_dataid ON jx_receiveData (dataid);")
            && execute("DROP INDEX IF EXISTS jx_receiveData_dataid;");
    });
}

bool jxReceiveDataSqlite::execSqliteInTransaction(const std::function<bool(sqlite3*)>& block)
{
    bool ok = false;
    workIn([&] {
        if (!execute("begin exclusive transaction"))
            return;
        ok = block(m_database.get());
        if (ok)
            ok = execute("commit transaction");
        if (!ok)
            execute("rollback transaction");
    });
    return ok;
}

sqlite3_stmt* jxReceiveDataSqlite::statement(sqlite3* database, Kept kept)
{
    if (database != m_database.get())
        return nullptr;
    auto& prepared = m_statements[static_cast<std::size_t>(kept)];
    if (!prepared) {
        switch (kept) {
        case Kept::UpsertOne: prepared = std::make_unique<SQLiteStatement>(database, s_upsertOne); break;
        case Kept::UpsertMany: prepared = std::make_unique<SQLiteStatement>(database, s_upsertMany); break;
        case Kept::DeleteDataId: prepared = std::make_unique<SQLiteStatement>(database, "DELETE FROM jx_receiveData WHERE dataid = ?;"); break;
        case Kept::ReleaseDataId: prepared = std::make_unique<SQLiteStatement>(database, "UPDATE jx_receiveData SET sync = 0 WHERE dataid = ?;"); break;
        case Kept::Count: return nullptr;
        }
    }
    return prepared->ok() ? prepared->get() : nullptr;
}

bool jxReceiveDataSqlite::upsert(sqlite3* database, const std::vector<jxReceiveDataSqliteRow>& rows)
{
    sqlite3_stmt* one = statement(database, Kept::UpsertOne);
    sqlite3_stmt* many = statement(database, Kept::UpsertMany);
    if (!one || !many)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < rows.size();) {
        std::size_t count = rows.size() - done >= kRowsPerUpsert ? kRowsPerUpsert : 1;
        sqlite3_stmt* upsert = count == 1 ? one : many;
        for (std::size_t i = 0; i < count; ++i) {
            const auto& row = rows[done + i];
            int first = static_cast<int>(i) * kColumnsPerRow;
            bindKept(upsert, first + 1, row.dataId);
            bindKept(upsert, first + 2, row.userId);
            bindKept(upsert, first + 3, row.data);
            sqlite3_bind_int64(upsert, first + 4, row.sync);
            sqlite3_bind_int64(upsert, first + 5, static_cast<sqlite3_int64>(row.dataType));
        }
        ok = runOnce(upsert);
        done += count;
    }
    // The texts bound were the rows', which go after this.
    sqlite3_clear_bindings(one);
    sqlite3_clear_bindings(many);
    return ok;
}

bool jxReceiveDataSqlite::runForDataIds(sqlite3* database, Kept kept, const std::vector<std::string_view>& dataIds)
{
    if (dataIds.empty())
        return true;
    sqlite3_stmt* perRow = statement(database, kept);
    if (!perRow)
        return false;
    bool ok = true;
    for (auto dataId : dataIds) {
        bindKept(perRow, 1, dataId);
        if (!(ok = runOnce(perRow)))
            break;
    }
    sqlite3_clear_bindings(perRow);
    return ok;
}

bool jxReceiveDataSqlite::jxInsertDataWithModelAry(const std::vector<jxReceiveDataSqliteModel>& rows)
{
    std::vector<jxReceiveDataSqliteRow> written;
    written.reserve(rows.size());
    for (const auto& row : rows)
        written.push_back({ row.dataId, row.userId, row.data, row.sync, row.dataType });
    return jxInsertRows(written);
}

bool jxReceiveDataSqlite::jxInsertRows(const std::vector<jxReceiveDataSqliteRow>& rows)
{
    return execSqliteInTransaction([&](sqlite3* database) { return upsert(database, rows); });
}

std::optional<std::vector<jxReceiveDataSqliteModel>> jxReceiveDataSqlite::selectDataWithWhere(const std::string& condition, const std::vector<Value>& bindings)
{
    std::optional<std::vector<jxReceiveDataSqliteModel>> result;
    workIn([&] {
        std::string sql = "SELECT * FROM jx_receiveData WHERE " + condition + ";";
        SQLiteStatement statement(m_database.get(), sql);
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

bool jxReceiveDataSqlite::takeWaiting(sqlite3* database, const std::string& userId, unsigned long dataType, std::vector<jxReceiveDataSqliteModel>& taken)
{
    auto waiting = selectDataWithWhere("userid = ? AND sync = 0 AND datatype = ?", { userId, static_cast<long long>(dataType) });
    if (!waiting)
        return false;
    if (waiting->empty())
        return true;
    SQLiteStatement mark(database, "UPDATE jx_receiveData SET sync = 1 WHERE userid = ? AND sync = 0 AND datatype = ?;");
    if (!mark.ok())
        return false;
    mark.bind(1, userId);
    mark.bind(2, static_cast<long long>(dataType));
    if (!mark.runToCompletion())
        return false;
    for (auto& row : *waiting) {
        row.sync = 1;
        taken.push_back(std::move(row));
    }
    return true;
}

bool jxReceiveDataSqlite::hasWaitingDataWithUserId(const std::string& userId, unsigned long dataType)
{
    std::lock_guard lock(m_readerMutex);
    if (!m_reader)
        m_reader = openSQLiteConnection(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX);
    if (!m_reader)
        return true;
    // Asked at every hand-over: prepared once.
    if (!m_waitingQuery)
        m_waitingQuery = std::make_unique<SQLiteStatement>(m_reader.get(), "SELECT 1 FROM jx_receiveData WHERE userid = ? AND sync = 0 AND datatype = ? LIMIT 1;");
    if (!m_waitingQuery->ok()) {
        m_waitingQuery.reset();
        return true;
    }
    auto& waiting = *m_waitingQuery;
    waiting.bind(1, userId);
    waiting.bind(2, static_cast<long long>(dataType));
    int status = waiting.step();
    // A statement left on a row would keep its read transaction, and with it every later
    // commit, in the write-ahead log.
    sqlite3_reset(waiting.get());
    return status != SQLITE_DONE;
}

std::vector<jxReceiveDataSqliteModel> jxReceiveDataSqlite::jxTakeWaitingDataWithUserId(const std::string& userId, unsigned long dataType)
{
    std::vector<jxReceiveDataSqliteModel> taken;
    if (!execSqliteInTransaction([&](sqlite3* database) { return takeWaiting(database, userId, dataType, taken); }))
        return {};
    return taken;
}

bool jxReceiveDataSqlite::jxDeleteSqlWith(const std::vector<std::string>& dataIds)
{
    auto deleted = viewsOf(dataIds);
    return execSqliteInTransaction([&](sqlite3* database) { return runForDataIds(database, Kept::DeleteDataId, deleted); });
}

bool jxReceiveDataSqlite::jxSettleTakenIds(const std::vector<std::string_view>& deleted, const std::vector<std::string_view>& released)
{
    return execSqliteInTransaction([&](sqlite3* database) {
        return runForDataIds(database, Kept::DeleteDataId, deleted) && runForDataIds(database, Kept::ReleaseDataId, released);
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
