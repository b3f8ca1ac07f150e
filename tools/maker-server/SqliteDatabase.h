#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A thin owner of one SQLite connection with prepared statements that bind their values. The
// maker server stands for a separate system and links nothing of the client's platform, so it
// keeps its own statement rather than the platform's SQLiteStatement.
class SqliteDatabase {
public:
    class Statement {
    public:
        Statement(sqlite3* db, std::string_view sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        bool isValid() const { return m_statement != nullptr; }
        // Binds the next parameter, left to right.
        Statement& bind(std::string_view text);
        Statement& bind(std::int64_t number);
        Statement& bindNull();
        // Steps once: true while a row is available.
        bool step();
        // Runs to completion; false on an error.
        bool run();
        // Ready to run again with new values, without preparing it again.
        Statement& reset();

        std::string text(int column) const;
        std::int64_t integer(int column) const;
        bool isNull(int column) const;

    private:
        sqlite3* m_db;
        sqlite3_stmt* m_statement { nullptr };
        int m_nextIndex { 1 };
        bool m_failed { false };
    };

    // Commits at commit(), rolls back when destroyed without it.
    class Transaction {
    public:
        explicit Transaction(SqliteDatabase& database);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool commit();

    private:
        SqliteDatabase& m_database;
        bool m_open;
    };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    bool open(const std::string& path);
    bool isOpen() const { return m_db != nullptr; }
    bool execute(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(m_db, sql); }
    std::int64_t lastInsertRowId() const;
    std::string lastError() const;

private:
    sqlite3* m_db { nullptr };
};
