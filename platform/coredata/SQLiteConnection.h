#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

struct SQLiteClose {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};

// An SQLite connection, closed when its owner lets it go.
using SQLiteConnection = std::unique_ptr<sqlite3, SQLiteClose>;

// The file opened with the flags; null when it cannot be, with SQLite's reason, when it gives
// one, in message.
inline SQLiteConnection openSQLiteConnection(const std::string& path, int flags, std::string* message = nullptr)
{
    sqlite3* database = nullptr;
    int status = sqlite3_open_v2(path.c_str(), &database, flags, nullptr);
    SQLiteConnection connection(database);
    if (status == SQLITE_OK)
        return connection;
    if (message && database)
        *message = sqlite3_errmsg(database);
    return nullptr;
}
