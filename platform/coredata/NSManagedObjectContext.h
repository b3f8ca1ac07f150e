#pragma once

#include "coredata/NSFetchRequest.h"
#include "coredata/NSManagedObject.h"
#include "coredata/NSPersistentStoreCoordinator.h"
#include "coredata/NSRowSource.h"
#include "foundation/NSError.h"
#include "runtime/ClassRegistry.h"
#include "runtime/NSObject.h"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

enum class NSManagedObjectContextConcurrencyType { MainQueue, PrivateQueue };

// A scratch pad of rows over a coordinator: fetched rows are unique per store row, changes stay
// in memory until save(), and fetches see the unsaved changes. A main-queue context is touched
// on the main thread only: fetching, inserting, changing, deleting or saving from another
// thread ends the process (dispatch_assert_queue); work from other threads is posted to the
// main queue.
class NSManagedObjectContext : public NSObject {
public:
    static std::shared_ptr<NSManagedObjectContext> make(NSManagedObjectContextConcurrencyType type);
    explicit NSManagedObjectContext(NSManagedObjectContextConcurrencyType type) : m_concurrencyType(type) { }

    NSManagedObjectContextConcurrencyType concurrencyType() const { return m_concurrencyType; }
    void setPersistentStoreCoordinator(std::shared_ptr<NSPersistentStoreCoordinator> coordinator);
    const std::shared_ptr<NSPersistentStoreCoordinator>& persistentStoreCoordinator() const { return m_coordinator; }

    // Null for an entity the model does not have. The row is made as the entity's registered
    // class when there is one.
    std::shared_ptr<NSManagedObject> insertNewObjectForEntityForName(const std::string& entityName);
    void deleteObject(const std::shared_ptr<NSManagedObject>& object);
    // Empty with *error set when the fetch fails.
    std::vector<std::shared_ptr<NSManagedObject>> executeFetchRequest(const NSFetchRequest& request, std::shared_ptr<NSError>* error = nullptr);

    // Inserts the source's rows as new rows of the entity without making an object of each: the
    // next save writes them with the other changes, keyed ahead of the entity's objects inserted
    // after them, as objects inserted here would be. The context keeps the source until then. A
    // fetch of the entity first makes them inserted objects, so nothing read through the context
    // tells them apart. False, with nothing inserted, for no source, an unknown entity, or while
    // objects of the entity wait to be saved (they would take the keys first).
    bool insertRows(const std::string& entityName, std::shared_ptr<const NSRowSource> rows);

    bool hasChanges() const { return !m_inserted.empty() || !m_updated.empty() || !m_deleted.empty() || !m_insertedRows.empty(); }
    // Writes every change in one transaction. On failure nothing is written and the changes stay.
    bool save(std::shared_ptr<NSError>* error = nullptr);

private:
    friend class NSManagedObject;
    void assertOwnThread() const;
    void objectDidChange(NSManagedObject& object);
    std::shared_ptr<NSManagedObject> makeObject(const NSEntityDescription& entity);
    std::shared_ptr<NSManagedObject> registeredObject(const NSEntityDescription& entity, const NSPersistentStoreCoordinator::Row& row);
    // The entity's rows inserted as values become inserted objects.
    void makeInsertedRowsObjects(const NSEntityDescription& entity);
    bool matches(const NSManagedObject& object, const NSFetchRequest& request, std::optional<NSPredicate::Matcher>& matcher) const;

    using RowKey = std::pair<const NSEntityDescription*, std::int64_t>;
    struct RowKeyHash {
        std::size_t operator()(const RowKey& key) const { return std::hash<const void*>()(key.first) ^ std::hash<std::int64_t>()(key.second); }
    };

    NSManagedObjectContextConcurrencyType m_concurrencyType;
    std::shared_ptr<NSPersistentStoreCoordinator> m_coordinator;
    // The class each entity's rows are made as, looked up once.
    std::unordered_map<const NSEntityDescription*, const ClassInfo*> m_classes;
    // Rows already handed out, so one store row is always one object; unchanged rows are not
    // kept alive by the context.
    std::unordered_map<RowKey, std::weak_ptr<NSManagedObject>, RowKeyHash> m_registered;
    std::size_t m_registeredAfterPrune { 64 };
    // Changed rows in the order they changed, kept alive until saved.
    std::vector<std::shared_ptr<NSManagedObject>> m_inserted;
    std::vector<std::shared_ptr<NSManagedObject>> m_updated;
    std::vector<std::shared_ptr<NSManagedObject>> m_deleted;
    // Rows inserted without objects, by entity, in the order inserted.
    std::unordered_map<const NSEntityDescription*, std::vector<std::shared_ptr<const NSRowSource>>> m_insertedRows;
};
