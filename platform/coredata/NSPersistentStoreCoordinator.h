#pragma once

#include "coredata/NSManagedObjectModel.h"
#include "coredata/NSPredicate.h"
#include "coredata/NSRowSource.h"
#include "coredata/SQLiteConnection.h"
#include "foundation/NSError.h"
#include "foundation/Value.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* NSSQLiteStoreType = "SQLite";
inline constexpr const char* NSMigratePersistentStoresAutomaticallyOption = "NSMigratePersistentStoresAutomaticallyOption";
inline constexpr const char* NSInferMappingModelAutomaticallyOption = "NSInferMappingModelAutomaticallyOption";
inline constexpr const char* NSUnderlyingErrorKey = "NSUnderlyingError";
inline constexpr const char* NSLocalizedFailureReasonErrorKey = "NSLocalizedFailureReason";
inline constexpr long NSPersistentStoreIncompatibleVersionHashError = 134100;
inline constexpr long NSPersistentStoreOpenError = 134080;
inline constexpr long NSPersistentStoreSaveError = 134030;
inline constexpr long NSMigrationMissingSourceModelError = 134130;

// One SQLite store per coordinator: a table per entity, a column per attribute. With automatic
// migration, tables and columns the model adds are created; anything else the file lacks or
// holds differently is an error.
class NSPersistentStoreCoordinator {
public:
    explicit NSPersistentStoreCoordinator(std::shared_ptr<const NSManagedObjectModel> model);
    ~NSPersistentStoreCoordinator();
    NSPersistentStoreCoordinator(const NSPersistentStoreCoordinator&) = delete;
    NSPersistentStoreCoordinator& operator=(const NSPersistentStoreCoordinator&) = delete;

    const std::shared_ptr<const NSManagedObjectModel>& managedObjectModel() const { return m_model; }

    // options: an object with the migration options set to true.
    bool addPersistentStoreWithType(const std::string& storeType, const std::string& path, const Value& options, std::shared_ptr<NSError>* error);
    bool hasStore() const;
    const std::string& storePath() const { return m_path; }

    struct Row {
        std::int64_t primaryKey;
        std::vector<Value> values;
    };
    struct Change {
        const NSEntityDescription* entity;
        std::int64_t* primaryKey; // filled in for inserts
        const std::vector<Value>* values; // null for deletes and rows of a source
        const NSRowSource* source { nullptr };
        std::size_t row { 0 };
    };

    // Rows of the entity matching the predicate (all rows without one). A predicate the store
    // cannot express in SQL is evaluated row by row.
    std::optional<std::vector<Row>> fetchRows(const NSEntityDescription& entity, const NSPredicate* predicate, std::shared_ptr<NSError>* error);
    // Writes all changes in one transaction; nothing is written when one fails.
    bool save(const std::vector<Change>& inserts, const std::vector<Change>& updates, const std::vector<Change>& deletes, std::shared_ptr<NSError>* error);

private:
    bool prepareSchema(bool migrate, std::string& failure);
    // Creates the missing tables and columns in one transaction.
    bool prepareTables(bool migrate, std::string& failure);
    std::shared_ptr<NSError> storeError(long code, const std::string& message) const;
    bool hasTable(const std::string& name) const;
    // The highest key the entity ever gave out; nullopt when the store cannot tell.
    std::optional<std::int64_t> highestKey(const NSEntityDescription& entity) const;

    std::shared_ptr<const NSManagedObjectModel> m_model;
    mutable std::mutex m_mutex;
    SQLiteConnection m_database;
    std::string m_path;
};
