/*
 * Owns the SQLite connection, its prepared statements and its transactions, so that each is
 * released when its object goes away. A bind error is only remembered and surfaces when step() or
 * run() refuses to go on, which lets binds be chained without checks. Columns may be read only
 * after step() has returned true. A transaction sends its commands through the database's
 * execute(), so the database must outlive it.
 */
#include "maker-server/SqliteDatabase.h"

#include <sqlite3.h>

SqliteDatabase::Statement::Statement(sqlite3* db, std::string_view sql)
    : m_db(db)
{
    if (!db || sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr) != SQLITE_OK)
        m_statement = nullptr;
}

SqliteDatabase::Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bind(std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // statement runs.
    if (m_statement && sqlite3_bind_text(m_statement, m_nextIndex, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        m_failed = true;
    ++m_nextIndex;
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bind(std::int64_t number)
{
    if (m_statement && sqlite3_bind_int64(m_statement, m_nextIndex, number) != SQLITE_OK)
        m_failed = true;
    ++m_nextIndex;
    return *this;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::bindNull()
{
    if (m_statement && sqlite3_bind_null(m_statement, m_nextIndex) != SQLITE_OK)
        m_failed = true;
    ++m_nextIndex;
    return *this;
}

bool SqliteDatabase::Statement::step()
{
    if (!m_statement || m_failed)
        return false;
    return sqlite3_step(m_statement) == SQLITE_ROW;
}

bool SqliteDatabase::Statement::run()
{
    if (!m_statement || m_failed)
        return false;
    int result;
    // Any rows are discarded. Only SQLITE_DONE counts as success, so an error after the first rows
    // still gives false.
    while ((result = sqlite3_step(m_statement)) == SQLITE_ROW) { }
    return result == SQLITE_DONE;
}

SqliteDatabase::Statement& SqliteDatabase::Statement::reset()
{
    if (m_statement) {
        sqlite3_reset(m_statement);
        // sqlite3_reset() alone keeps the old values; clearing them turns a parameter left unbound
        // into NULL.
        sqlite3_clear_bindings(m_statement);
    }
    m_nextIndex = 1;
    m_failed = false;
    return *this;
}

std::string SqliteDatabase::Statement::text(int column) const
{
    auto* bytes = sqlite3_column_text(m_statement, column);
    // SQL NULL arrives here as an empty string; isNull() tells the two apart.
    if (!bytes)
        return {};
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::int64_t SqliteDatabase::Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

bool SqliteDatabase::Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

SqliteDatabase::Transaction::Transaction(SqliteDatabase& database)
    : m_database(database)
    , m_open(database.execute("BEGIN IMMEDIATE"))
{
}

SqliteDatabase::Transaction::~Transaction()
{
    if (m_open)
        m_database.execute("ROLLBACK");
}

bool SqliteDatabase::Transaction::commit()
{
    if (!m_open)
        return false;
    // Cleared first, so that the destructor does not roll back again.
    m_open = false;
    if (m_database.execute("COMMIT"))
        return true;
    // A failed COMMIT, for example on a busy database, can leave the transaction open.
    m_database.execute("ROLLBACK");
    return false;
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close_v2(m_db);
}

bool SqliteDatabase::open(const std::string& path)
{
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(m_db, 5000);
    return execute("PRAGMA journal_mode=WAL") && execute("PRAGMA synchronous=NORMAL");
}

bool SqliteDatabase::execute(std::string_view sql)
{
    if (!m_db)
        return false;
    // sqlite3_exec() needs a terminating null, which a string_view does not promise.
    std::string text(sql);
    return sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t SqliteDatabase::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

std::string SqliteDatabase::lastError() const
{
    return m_db ? sqlite3_errmsg(m_db) : "database is not open";
}
