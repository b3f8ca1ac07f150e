/*
 * Prepares one SQL text, binds values to its parameters, steps it and reads columns back as
 * values. Both public binds of a Value end in one private overload, which picks the SQLite type
 * and is told how long a text stays valid. A failed prepare leaves a null statement, which ok()
 * reports.
 */
#include "coredata/SQLiteStatement.h"

SQLiteStatement::SQLiteStatement(sqlite3* database, const std::string& sql)
{
    if (database && sqlite3_prepare_v2(database, sql.c_str(), -1, &m_statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

SQLiteStatement::~SQLiteStatement()
{
    sqlite3_finalize(m_statement);
}

void SQLiteStatement::bind(int index, const Value& value)
{
    bind(index, value, SQLITE_TRANSIENT);
}

void SQLiteStatement::bindUncopied(int index, const Value& value)
{
    bind(index, value, SQLITE_STATIC);
}

void SQLiteStatement::bind(int index, const Value& value, sqlite3_destructor_type textLifetime)
{
    if (value.is_null())
        sqlite3_bind_null(m_statement, index);
    else if (value.is_boolean() || value.is_number_integer())
        sqlite3_bind_int64(m_statement, index, integerValue(value));
    else if (value.is_number_float())
        sqlite3_bind_double(m_statement, index, value.get<double>());
    else if (value.is_string()) {
        // A reference, not a copy: under SQLITE_STATIC SQLite keeps this pointer, so it must lead
        // into the caller's value and not into a local that dies here.
        const auto& text = value.get_ref<const std::string&>();
        sqlite3_bind_text(m_statement, index, text.c_str(), static_cast<int>(text.size()), textLifetime);
    } else
        sqlite3_bind_text(m_statement, index, value.dump().c_str(), -1, SQLITE_TRANSIENT);
}

void SQLiteStatement::bind(int index, const std::string& text)
{
    sqlite3_bind_text(m_statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool SQLiteStatement::runToCompletion()
{
    int status = sqlite3_step(m_statement);
    // The status is taken before the reset, and a row counts as false: only SQLITE_DONE means the
    // end was reached.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    return status == SQLITE_DONE;
}

Value SQLiteStatement::column(int index) const
{
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return Value(static_cast<long long>(sqlite3_column_int64(m_statement, index)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(m_statement, index));
    case SQLITE_TEXT:
        return Value(columnText(index));
    default:
        return Value();
    }
}

std::string SQLiteStatement::columnText(int index) const
{
    // The text is fetched before its byte count, because the fetch may convert the value and
    // change its length.
    const auto* text = sqlite3_column_text(m_statement, index);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(m_statement, index)) : std::string();
}

std::string SQLiteStatement::quotedIdentifier(const std::string& identifier)
{
    std::string result = "\"";
    for (char c : identifier) {
        // A quote inside the name is doubled: a"b becomes "a""b".
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + "\"";
}
