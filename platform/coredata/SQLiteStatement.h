#pragma once

#include "foundation/Value.h"

#include <sqlite3.h>

#include <string>

// One prepared SQLite statement, finalized when it goes. Values bind by their JSON type: null,
// bool as 0 or 1, integers (saturating at the 64-bit range), floats and texts; arrays and
// objects as their compact JSON text.
class SQLiteStatement {
public:
    SQLiteStatement(sqlite3* database, const std::string& sql);
    ~SQLiteStatement();
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    // A name (table, column) as SQL text quotes it.
    static std::string quotedIdentifier(const std::string& identifier);

    bool ok() const { return m_statement != nullptr; }
    sqlite3_stmt* get() const { return m_statement; }

    void bind(int index, const Value& value);
    void bind(int index, const std::string& text);
    // As bind, without copying a text: the value must stay as it is until the run ends.
    void bindUncopied(int index, const Value& value);
    void bind(int index, long long number) { sqlite3_bind_int64(m_statement, index, number); }
    // Steps to the end, then clears the statement for its next values; true when it finished.
    bool runToCompletion();
    // SQLITE_ROW while rows come, then SQLITE_DONE or an error.
    int step() { return sqlite3_step(m_statement); }

    // The current row's column by its stored type: integer, float, text or null (blobs too).
    Value column(int index) const;
    // The column as text; "" for null.
    std::string columnText(int index) const;
    long long columnInteger(int index) const { return sqlite3_column_int64(m_statement, index); }

private:
    void bind(int index, const Value& value, sqlite3_destructor_type textLifetime);

    sqlite3_stmt* m_statement { nullptr };
};
