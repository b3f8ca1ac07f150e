/*
 * Keeps the entities' rows in one SQLite file, a table per entity with the key in Z_PK.
 * addPersistentStoreWithType opens the file and has prepareSchema and prepareTables fit the tables
 * to the model; fetchRows reads rows and save writes a batch of changes in one transaction. These
 * public calls hold m_mutex for their whole length, as the connection has no locking of its own,
 * while the helpers they use take no lock and rely on the caller's. Attribute order in the entity
 * ties SQL columns, bound parameters and row values together, so all three must follow it.
 */
#include "coredata/NSPersistentStoreCoordinator.h"

#include "coredata/SQLiteStatement.h"
#include "foundation/FilePermissions.h"

#include <sqlite3.h>

#include <map>

namespace {

// prepareTables compares these names with the declared types found in the file, so changing one
// makes existing stores that use it fail to open as a type change. Integers of all widths and
// booleans share INTEGER, so a model may switch among them without a migration.
const char* columnType(NSAttributeType type)
{
    switch (type) {
    case NSAttributeType::String:
        return "TEXT";
    case NSAttributeType::Double:
    case NSAttributeType::Float:
        return "REAL";
    default:
        return "INTEGER";
    }
}

// A stored integer of a Boolean attribute reads back as a bool.
Value columnValue(const SQLiteStatement& statement, int index, NSAttributeType type)
{
    Value value = statement.column(index);
    if (type == NSAttributeType::Boolean && value.is_number_integer())
        return Value(value.get<long long>() != 0);
    return value;
}

}

NSPersistentStoreCoordinator::NSPersistentStoreCoordinator(std::shared_ptr<const NSManagedObjectModel> model)
    : m_model(std::move(model))
{
}

NSPersistentStoreCoordinator::~NSPersistentStoreCoordinator() = default;

bool NSPersistentStoreCoordinator::hasStore() const
{
    std::lock_guard lock(m_mutex);
    return m_database != nullptr;
}

std::shared_ptr<NSError> NSPersistentStoreCoordinator::storeError(long code, const std::string& message) const
{
    return NSError::errorWithDomain(NSCocoaErrorDomain, code, Value { { NSLocalizedDescriptionKey, message }, { NSFilePathErrorKey, m_path } });
}

bool NSPersistentStoreCoordinator::addPersistentStoreWithType(const std::string& storeType, const std::string& path, const Value& options, std::shared_ptr<NSError>* error)
{
    std::lock_guard lock(m_mutex);
    m_path = path;
    if (storeType != NSSQLiteStoreType || !m_model || m_database) {
        if (error)
            *error = storeError(NSPersistentStoreOpenError, m_database ? "The coordinator already has a store." : "Unsupported store type or missing model.");
        return false;
    }
    // The store holds the user's health data.
    FilePermissions::prepareDatabaseFile(path);
    std::string message = "cannot open the store";
    // Every use of the connection holds m_mutex, so SQLite need not lock it again at each call.
    m_database = openSQLiteConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, &message);
    if (!m_database) {
        if (error)
            *error = storeError(NSPersistentStoreOpenError, message);
        return false;
    }
    bool migrate = boolValue(valueForKey(options, NSMigratePersistentStoresAutomaticallyOption))
        && boolValue(valueForKey(options, NSInferMappingModelAutomaticallyOption));
    std::string failure;
    if (!prepareSchema(migrate, failure)) {
        m_database.reset();
        // The start of the text picks the error code, so the messages for model mismatches in
        // prepareTables must begin with "migration".
        if (error)
            *error = storeError(failure.rfind("migration", 0) == 0 ? NSPersistentStoreIncompatibleVersionHashError : NSPersistentStoreOpenError, failure);
        return false;
    }
    return true;
}

bool NSPersistentStoreCoordinator::prepareSchema(bool migrate, std::string& failure)
{
    // The schema's commit need not wait for the disk: a schema lost with the power is made again
    // at the next open, and the next commit at the store's own level syncs the log that holds it.
    // (The level cannot change inside a transaction.)
    int level = 2;
    // If the level cannot be read, 2 is put back, which is SQLite's FULL. The statement ends with
    // this if, before the level is changed.
    if (SQLiteStatement current(m_database.get(), "PRAGMA synchronous"); current.ok() && current.step() == SQLITE_ROW)
        level = static_cast<int>(integerValue(current.column(0)));
    sqlite3_exec(m_database.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    bool prepared = prepareTables(migrate, failure);
    sqlite3_exec(m_database.get(), ("PRAGMA synchronous=" + std::to_string(level)).c_str(), nullptr, nullptr, nullptr);
    return prepared;
}

bool NSPersistentStoreCoordinator::prepareTables(bool migrate, std::string& failure)
{
    // Writes failure only when a statement fails, so a ROLLBACK that succeeds keeps the message
    // already there.
    auto execute = [&](const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(m_database.get(), sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        failure = message ? message : "store error";
        sqlite3_free(message);
        return false;
    };
    // The journal mode cannot be switched to WAL inside a transaction, so it comes first.
    // IMMEDIATE takes the write lock before the tables are read, so no other connection can change
    // them between the check and the changes.
    if (!execute("PRAGMA journal_mode=WAL") || !execute("BEGIN IMMEDIATE"))
        return false;

    // Stays true only if none of the model's entities has a table yet. Asking table_info about a
    // missing table is no error; it just gives no rows, which leaves that entity's columns empty.
    bool fresh = true;
    std::map<std::string, std::map<std::string, std::string>> existing;
    for (const auto& entity : m_model->entities()) {
        SQLiteStatement info(m_database.get(), "PRAGMA table_info(" + SQLiteStatement::quotedIdentifier(entity.name()) + ")");
        if (!info.ok()) {
            failure = sqlite3_errmsg(m_database.get());
            execute("ROLLBACK");
            return false;
        }
        auto& columns = existing[entity.name()];
        while (info.step() == SQLITE_ROW) {
            columns[info.columnText(1)] = info.columnText(2);
            fresh = false;
        }
    }

    // Changes are gathered here and run after the checks, so a refusal leaves the tables as they
    // were. For an entity Device with mac and battery over a table that has only mac, one ALTER
    // TABLE adds battery and a migration is needed. Columns the model does not know are left
    // alone.
    std::vector<std::string> statements;
    bool needsMigration = false;
    for (const auto& entity : m_model->entities()) {
        const auto& columns = existing[entity.name()];
        if (columns.empty()) {
            std::string sql = "CREATE TABLE " + SQLiteStatement::quotedIdentifier(entity.name()) + " (Z_PK INTEGER PRIMARY KEY";
            for (const auto& attribute : entity.attributes())
                sql += ", " + SQLiteStatement::quotedIdentifier(attribute.name) + " " + columnType(attribute.type);
            statements.push_back(sql + ")");
            needsMigration |= !fresh;
            continue;
        }
        for (const auto& attribute : entity.attributes()) {
            auto column = columns.find(attribute.name);
            if (column == columns.end()) {
                statements.push_back("ALTER TABLE " + SQLiteStatement::quotedIdentifier(entity.name()) + " ADD COLUMN " + SQLiteStatement::quotedIdentifier(attribute.name) + " " + columnType(attribute.type));
                needsMigration = true;
            } else if (column->second != columnType(attribute.type)) {
                // Refused even when migration is allowed: only tables and columns can be added.
                failure = "migration cannot change the type of " + entity.name() + "." + attribute.name;
                execute("ROLLBACK");
                return false;
            }
        }
    }
    if (needsMigration && !migrate) {
        failure = "migration needed: the store was made by another model";
        execute("ROLLBACK");
        return false;
    }
    // A key is never given twice: each entity's highest key given out is kept here, written once
    // per save, where AUTOINCREMENT would write its counter at every insert. A file from before
    // this table starts from the counters SQLite kept for its tables.
    if (fresh || !hasTable("Z_PRIMARYKEY")) {
        statements.push_back("CREATE TABLE Z_PRIMARYKEY (Z_NAME TEXT PRIMARY KEY, Z_MAX INTEGER NOT NULL)");
        // SQLite makes sqlite_sequence only once a table uses AUTOINCREMENT; without it,
        // highestKey relies on the keys still in the entity's table.
        if (!fresh && hasTable("sqlite_sequence"))
            statements.push_back("INSERT INTO Z_PRIMARYKEY (Z_NAME, Z_MAX) SELECT name, seq FROM sqlite_sequence");
    }
    for (const auto& sql : statements) {
        if (!execute(sql)) {
            execute("ROLLBACK");
            return false;
        }
    }
    return execute("COMMIT");
}

bool NSPersistentStoreCoordinator::hasTable(const std::string& name) const
{
    SQLiteStatement statement(m_database.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    if (!statement.ok())
        return false;
    statement.bind(1, name);
    return statement.step() == SQLITE_ROW;
}

// Takes the larger of the key kept in Z_PRIMARYKEY and the largest Z_PK in the table, each 0 when
// absent. With 12 kept and rows 10 to 12 deleted, the table gives 9 and the result is 12, so the
// next key is 13 and no deleted key comes back.
std::optional<std::int64_t> NSPersistentStoreCoordinator::highestKey(const NSEntityDescription& entity) const
{
    SQLiteStatement statement(m_database.get(),
        "SELECT max(ifnull((SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_NAME = ?), 0), ifnull((SELECT max(Z_PK) FROM " + SQLiteStatement::quotedIdentifier(entity.name()) + "), 0))");
    if (!statement.ok())
        return std::nullopt;
    statement.bind(1, entity.name());
    if (statement.step() != SQLITE_ROW)
        return std::nullopt;
    return statement.columnInteger(0);
}

// Rows come in key order. With no store the result is null and *error is left alone, while an SQL
// failure sets it.
std::optional<std::vector<NSPersistentStoreCoordinator::Row>> NSPersistentStoreCoordinator::fetchRows(const NSEntityDescription& entity, const NSPredicate* predicate, std::shared_ptr<NSError>* error)
{
    std::lock_guard lock(m_mutex);
    if (!m_database)
        return std::nullopt;
    std::string sql = "SELECT Z_PK";
    for (const auto& attribute : entity.attributes())
        sql += ", " + SQLiteStatement::quotedIdentifier(attribute.name);
    sql += " FROM " + SQLiteStatement::quotedIdentifier(entity.name());
    std::vector<Value> bindings;
    std::optional<std::string> condition;
    // A predicate that gives no SQL condition is applied further down instead: the entity's rows
    // are all read and tested one by one.
    if (predicate) {
        condition = predicate->sqlCondition(entity, bindings);
        if (condition)
            sql += " WHERE " + *condition;
    }
    sql += " ORDER BY Z_PK";

    SQLiteStatement statement(m_database.get(), sql);
    if (!statement.ok()) {
        if (error)
            *error = storeError(NSPersistentStoreOpenError, sqlite3_errmsg(m_database.get()));
        return std::nullopt;
    }
    for (std::size_t i = 0; i < bindings.size(); ++i)
        statement.bind(static_cast<int>(i + 1), bindings[i]);

    std::optional<NSPredicate::Matcher> matcher;
    if (predicate && !condition)
        matcher = predicate->matcher(&entity);
    std::vector<Row> rows;
    int status;
    while ((status = statement.step()) == SQLITE_ROW) {
        Row row { statement.columnInteger(0), {} };
        row.values.reserve(entity.attributes().size());
        // Column 0 is Z_PK, so attribute i is read from column i + 1 and put at index i, the place
        // where the context's objects expect it.
        for (std::size_t i = 0; i < entity.attributes().size(); ++i)
            row.values.push_back(columnValue(statement, static_cast<int>(i + 1), entity.attributes()[i].type));
        if (matcher) {
            bool matches = (*matcher)([&](const std::string& key) {
                auto index = entity.indexOfAttribute(key);
                return index ? row.values[*index] : Value();
            });
            if (!matches)
                continue;
        }
        rows.push_back(std::move(row));
    }
    // The loop also ends on an error; the rows read until then are dropped so that a partial
    // result does not pass for a full one.
    if (status != SQLITE_DONE) {
        if (error)
            *error = storeError(NSPersistentStoreOpenError, sqlite3_errmsg(m_database.get()));
        return std::nullopt;
    }
    return rows;
}

// Runs the inserts, then the updates, then the deletes. Keys are written through primaryKey as
// rows go in, even if a later step rolls them back, so after false the caller must not keep them.
bool NSPersistentStoreCoordinator::save(const std::vector<Change>& inserts, const std::vector<Change>& updates, const std::vector<Change>& deletes, std::shared_ptr<NSError>* error)
{
    std::lock_guard lock(m_mutex);
    if (!m_database) {
        if (error)
            *error = storeError(NSPersistentStoreSaveError, "There is no store to save to.");
        return false;
    }
    // The message is read before ROLLBACK, which would replace the connection's last error.
    auto fail = [&] {
        std::string message = sqlite3_errmsg(m_database.get());
        sqlite3_exec(m_database.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (error)
            *error = storeError(NSPersistentStoreSaveError, message);
        return false;
    };
    if (sqlite3_exec(m_database.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();

    // Statements are prepared once per entity and reused for every row of the batch.
    std::map<std::pair<const NSEntityDescription*, int>, std::unique_ptr<SQLiteStatement>> statements;
    // Kind 0 inserts, 1 updates and 2 deletes. The key is parameter 1 of an insert, with attribute
    // i at i + 2; in an update attribute i is at i + 1 and the key comes last. Null means the
    // statement could not be prepared.
    auto statementFor = [&](const NSEntityDescription* entity, int kind) -> SQLiteStatement* {
        auto& slot = statements[{ entity, kind }];
        if (!slot) {
            std::string sql;
            const auto& attributes = entity->attributes();
            // For Device with battery and mac this gives INSERT INTO Device (Z_PK, battery, mac)
            // VALUES (?, ?, ?), with the names quoted; without attributes only Z_PK and one mark
            // remain.
            if (kind == 0) {
                std::string names, marks;
                for (const auto& attribute : attributes) {
                    names += (names.empty() ? "" : ", ") + SQLiteStatement::quotedIdentifier(attribute.name);
                    marks += marks.empty() ? "?" : ", ?";
                }
                sql = "INSERT INTO " + SQLiteStatement::quotedIdentifier(entity->name()) + " (Z_PK" + (names.empty() ? "" : ", ") + names + ") VALUES (?" + (marks.empty() ? "" : ", ")
                    + marks + ")";
            } else if (kind == 1) {
                std::string assignments;
                for (const auto& attribute : attributes)
                    assignments += (assignments.empty() ? "" : ", ") + SQLiteStatement::quotedIdentifier(attribute.name) + " = ?";
                // SET needs at least one assignment, so an entity without attributes sets its key
                // to itself.
                sql = "UPDATE " + SQLiteStatement::quotedIdentifier(entity->name()) + " SET " + (assignments.empty() ? "Z_PK = Z_PK" : assignments) + " WHERE Z_PK = ?";
            } else {
                sql = "DELETE FROM " + SQLiteStatement::quotedIdentifier(entity->name()) + " WHERE Z_PK = ?";
            }
            slot = std::make_unique<SQLiteStatement>(m_database.get(), sql);
        }
        return slot->ok() ? slot.get() : nullptr;
    };
    std::map<const NSEntityDescription*, std::int64_t> highestKeys;
    for (const auto& change : inserts) {
        auto* statement = statementFor(change.entity, 0);
        if (!statement)
            return fail();
        // The highest key is read once per entity and then counted up here: from 12, two inserts
        // get 13 and 14, and 14 is kept below.
        auto known = highestKeys.find(change.entity);
        if (known == highestKeys.end()) {
            auto highest = highestKey(*change.entity);
            if (!highest)
                return fail();
            known = highestKeys.emplace(change.entity, *highest).first;
        }
        std::int64_t key = ++known->second;
        statement->bind(1, static_cast<long long>(key));
        // The values stay as they are until the row is written, so texts bind without a copy; a
        // statement starts each row with every value null, so nulls need no binding.
        auto bind = [&](std::size_t attribute, const Value& value) {
            if (!value.is_null())
                statement->bindUncopied(static_cast<int>(attribute + 2), value);
        };
        if (change.source) {
            change.source->readRow(change.row, bind);
        } else {
            for (std::size_t i = 0; i < change.values->size(); ++i)
                bind(i, (*change.values)[i]);
        }
        if (!statement->runToCompletion())
            return fail();
        *change.primaryKey = key;
    }
    // Part of the same transaction as the rows, so a rollback undoes both.
    if (!highestKeys.empty()) {
        SQLiteStatement keep(m_database.get(), "INSERT INTO Z_PRIMARYKEY (Z_NAME, Z_MAX) VALUES (?, ?) ON CONFLICT (Z_NAME) DO UPDATE SET Z_MAX = excluded.Z_MAX");
        if (!keep.ok())
            return fail();
        for (const auto& [entity, highest] : highestKeys) {
            keep.bind(1, entity->name());
            keep.bind(2, static_cast<long long>(highest));
            if (!keep.runToCompletion())
                return fail();
        }
    }
    // Each update writes every attribute, changed or not; those that are null are left unbound and
    // become NULL.
    for (const auto& change : updates) {
        auto* statement = statementFor(change.entity, 1);
        if (!statement)
            return fail();
        // The key's parameter follows the last attribute, which is right only while values has one
        // entry per attribute.
        std::size_t count = change.values->size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!(*change.values)[i].is_null())
                statement->bindUncopied(static_cast<int>(i + 1), (*change.values)[i]);
        }
        statement->bind(static_cast<int>(count + 1), static_cast<long long>(*change.primaryKey));
        if (!statement->runToCompletion())
            return fail();
    }
    for (const auto& change : deletes) {
        auto* statement = statementFor(change.entity, 2);
        if (!statement)
            return fail();
        statement->bind(1, static_cast<long long>(*change.primaryKey));
        if (!statement->runToCompletion())
            return fail();
    }
    statements.clear();
    // A failed commit is rolled back too, so that no open transaction is left to block the next
    // BEGIN.
    if (sqlite3_exec(m_database.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    return true;
}
