/*
 * Keeps unsaved changes in memory over a store coordinator and turns fetched rows into objects. An
 * object starts in makeObject, is listed in m_inserted, m_updated or m_deleted to match its state,
 * and is returned to Clean by save, or detached if it was deleted. Rows given to insertRows wait
 * in m_insertedRows without objects until a save writes them or a fetch of their entity makes them
 * inserted objects. m_registered leads from an entity and key to the live object, so repeated
 * fetches return the same one. An object's state and its list must change together.
 */
#include "coredata/NSManagedObjectContext.h"

#include "coredata/CoreDataClasses.h"
#include "dispatch/DispatchQueue.h"
#include "dispatch/MainThread.h"
#include "dispatch/RunLoop.h"
#include "runtime/ClassRegistry.h"

#include <algorithm>
#include <iterator>

std::shared_ptr<NSManagedObjectContext> NSManagedObjectContext::make(NSManagedObjectContextConcurrencyType type)
{
    return std::make_shared<NSManagedObjectContext>(type);
}

// Another coordinator may bring another model, and the maps are keyed by entity pointers of the
// old one, so everything is dropped, unsaved changes included. Setting the same coordinator again
// keeps it all.
void NSManagedObjectContext::setPersistentStoreCoordinator(std::shared_ptr<NSPersistentStoreCoordinator> coordinator)
{
    if (m_coordinator == coordinator)
        return;
    m_coordinator = std::move(coordinator);
    m_classes.clear();
    m_registered.clear();
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
    m_insertedRows.clear();
}

void NSManagedObjectContext::assertOwnThread() const
{
    if (m_concurrencyType == NSManagedObjectContextConcurrencyType::MainQueue && !RunLoop::isMainThread())
        assertMainThread();
}

std::shared_ptr<NSManagedObject> NSManagedObjectContext::makeObject(const NSEntityDescription& entity)
{
    auto known = m_classes.find(&entity);
    if (known == m_classes.end()) {
        registerCoreDataClasses();
        // A class that is not found is cached as null too, so the lookup is not repeated for each
        // row. Such rows become plain NSManagedObjects, as do those whose class makes something
        // else.
        known = m_classes.emplace(&entity, NSClassFromString(entity.managedObjectClassName())).first;
    }
    std::shared_ptr<NSManagedObject> object;
    if (const auto* info = known->second)
        object = std::dynamic_pointer_cast<NSManagedObject>(info->make());
    if (!object)
        object = std::make_shared<NSManagedObject>();
    // m_entity points into the model, so the object holds the model to keep that pointer valid
    // even after the context is gone.
    object->m_model = m_coordinator->managedObjectModel();
    object->m_entity = &entity;
    object->m_context = sharedFrom(this);
    object->m_values.assign(entity.attributes().size(), Value());
    return object;
}

std::shared_ptr<NSManagedObject> NSManagedObjectContext::insertNewObjectForEntityForName(const std::string& entityName)
{
    assertOwnThread();
    if (!m_coordinator)
        return nullptr;
    const auto* entity = m_coordinator->managedObjectModel()->entityNamed(entityName);
    if (!entity)
        return nullptr;
    auto object = makeObject(*entity);
    object->m_state = NSManagedObject::State::Inserted;
    m_inserted.push_back(object);
    return object;
}

void NSManagedObjectContext::deleteObject(const std::shared_ptr<NSManagedObject>& object)
{
    assertOwnThread();
    if (!object || object->m_context.lock().get() != this || object->isDeleted())
        return;
    if (object->isInserted()) {
        std::erase(m_inserted, object);
        object->m_state = NSManagedObject::State::Deleted;
        object->m_context.reset();
        return;
    }
    if (object->isUpdated())
        std::erase(m_updated, object);
    object->m_state = NSManagedObject::State::Deleted;
    // Held until the save, so a fetch before then still finds this object through m_registered and
    // leaves its row out of the results.
    m_deleted.push_back(object);
}

void NSManagedObjectContext::objectDidChange(NSManagedObject& object)
{
    assertOwnThread();
    // An Inserted or Updated object is already listed and is saved with the values it has then,
    // and a Deleted one must not come back as an update.
    if (object.m_state != NSManagedObject::State::Clean)
        return;
    object.m_state = NSManagedObject::State::Updated;
    m_updated.push_back(sharedFrom(&object));
}

// A live object is returned as it is, without taking the row's values, so unsaved edits survive a
// fetch.
std::shared_ptr<NSManagedObject> NSManagedObjectContext::registeredObject(const NSEntityDescription& entity, const NSPersistentStoreCoordinator::Row& row)
{
    RowKey key { &entity, row.primaryKey };
    auto it = m_registered.find(key);
    if (it != m_registered.end()) {
        if (auto existing = it->second.lock())
            return existing;
    }
    auto object = makeObject(entity);
    object->m_values = row.values;
    object->m_primaryKey = row.primaryKey;
    m_registered[key] = object;
    // Expired entries are swept only when the map has doubled since the last sweep, which spreads
    // the cost. The first sweep comes at 128 entries; if 100 survive, the next comes at 200, and
    // if 10 survive, at 128 again.
    if (m_registered.size() >= 2 * m_registeredAfterPrune) {
        std::erase_if(m_registered, [](const auto& entry) { return entry.second.expired(); });
        m_registeredAfterPrune = std::max<std::size_t>(m_registered.size(), 64);
    }
    return object;
}

// The matcher is made for the entity of the first object tested and kept by the caller, so all
// objects tested with it must be of that entity.
bool NSManagedObjectContext::matches(const NSManagedObject& object, const NSFetchRequest& request, std::optional<NSPredicate::Matcher>& matcher) const
{
    if (!request.predicate)
        return true;
    // Made on the first object that needs it: most fetches have none in memory to test.
    if (!matcher)
        matcher = request.predicate->matcher(&object.entity());
    return (*matcher)([&](const std::string& key) { return object.valueForKey(key); });
}

std::vector<std::shared_ptr<NSManagedObject>> NSManagedObjectContext::executeFetchRequest(const NSFetchRequest& request, std::shared_ptr<NSError>* error)
{
    assertOwnThread();
    std::vector<std::shared_ptr<NSManagedObject>> results;
    const NSEntityDescription* entity = m_coordinator ? m_coordinator->managedObjectModel()->entityNamed(request.entityName) : nullptr;
    if (!entity) {
        if (error)
            *error = NSError::errorWithDomain(NSCocoaErrorDomain, NSPersistentStoreOpenError,
                Value { { NSLocalizedDescriptionKey, "No store or no entity named " + request.entityName } });
        return results;
    }
    // Has to come before the lists are read, as the waiting rows would otherwise be missing from
    // the results.
    makeInsertedRowsObjects(*entity);
    auto rows = m_coordinator->fetchRows(*entity, request.predicate.get(), error);
    if (!rows) {
        if (error && !*error)
            *error = NSError::errorWithDomain(NSCocoaErrorDomain, NSPersistentStoreOpenError, Value { { NSLocalizedDescriptionKey, "The store is not open." } });
        return results;
    }

    std::optional<NSPredicate::Matcher> matcher;
    std::unordered_set<const NSManagedObject*> seen;
    for (const auto& row : *rows) {
        auto object = registeredObject(*entity, row);
        // The stored row matched; the object may have changed in memory since.
        if (object->isDeleted() || (object->isUpdated() && !matches(*object, request, matcher)))
            continue;
        seen.insert(object.get());
        results.push_back(std::move(object));
    }
    // Adds what the store could not match: new objects, and updated ones whose stored values
    // failed the predicate. With a predicate of battery == 5, a row stored as 4 and changed to 5
    // is found here; seen keeps out one already taken from the store.
    for (const auto* pending : { &m_inserted, &m_updated }) {
        for (const auto& object : *pending) {
            if (&object->entity() == entity && !seen.contains(object.get()) && matches(*object, request, matcher)) {
                seen.insert(object.get());
                results.push_back(object);
            }
        }
    }

    // Equal values pass to the next descriptor; objects equal in all of them keep the order above,
    // stored rows by key and then pending ones.
    if (!request.sortDescriptors.empty()) {
        std::stable_sort(results.begin(), results.end(), [&](const auto& a, const auto& b) {
            for (const auto& sort : request.sortDescriptors) {
                Value left = a->valueForKey(sort.key), right = b->valueForKey(sort.key);
                if (left == right)
                    continue;
                // Nulls sort first ascending, as the store does.
                bool less = left.is_null() ? true : right.is_null() ? false : left < right;
                return sort.ascending ? less : !less;
            }
            return false;
        });
    }
    // Cut only now, since unsaved objects and the sort decide which rows come first. A limit of 0
    // means no limit.
    if (request.fetchLimit && results.size() > request.fetchLimit)
        results.resize(request.fetchLimit);
    return results;
}

bool NSManagedObjectContext::insertRows(const std::string& entityName, std::shared_ptr<const NSRowSource> rows)
{
    assertOwnThread();
    const NSEntityDescription* entity = m_coordinator ? m_coordinator->managedObjectModel()->entityNamed(entityName) : nullptr;
    if (!entity || !rows)
        return false;
    if (std::any_of(m_inserted.begin(), m_inserted.end(), [&](const auto& object) { return object->m_entity == entity; }))
        return false;
    if (rows->rowCount() > 0)
        m_insertedRows[entity].push_back(std::move(rows));
    return true;
}

// While the objects made here wait to be saved, insertRows refuses this entity.
void NSManagedObjectContext::makeInsertedRowsObjects(const NSEntityDescription& entity)
{
    auto pending = m_insertedRows.find(&entity);
    if (pending == m_insertedRows.end())
        return;
    std::vector<std::shared_ptr<NSManagedObject>> objects;
    for (const auto& source : pending->second) {
        for (std::size_t row = 0; row < source->rowCount(); ++row) {
            auto object = makeObject(entity);
            // Attributes the source does not report stay null, and an index beyond the entity's
            // attributes is ignored.
            source->readRow(row, [&](std::size_t attribute, const Value& value) {
                if (attribute < object->m_values.size())
                    object->m_values[attribute] = value;
            });
            object->m_state = NSManagedObject::State::Inserted;
            objects.push_back(std::move(object));
        }
    }
    m_insertedRows.erase(pending);
    // Ahead of the entity's objects: all of them were inserted after these rows.
    auto first = std::find_if(m_inserted.begin(), m_inserted.end(), [&](const auto& object) { return object->m_entity == &entity; });
    m_inserted.insert(first, std::make_move_iterator(objects.begin()), std::make_move_iterator(objects.end()));
}

bool NSManagedObjectContext::save(std::shared_ptr<NSError>* error)
{
    assertOwnThread();
    if (!hasChanges())
        return true;
    if (!m_coordinator) {
        if (error)
            *error = NSError::errorWithDomain(NSCocoaErrorDomain, NSPersistentStoreSaveError, Value { { NSLocalizedDescriptionKey, "The context has no store." } });
        return false;
    }
    std::vector<NSPersistentStoreCoordinator::Change> inserts, updates, deletes;
    // Rows inserted as values come before every object of their entity, which were all
    // inserted after them; their keys are not kept, as they have no object to carry them.
    std::size_t rowCount = 0;
    for (const auto& [entity, sources] : m_insertedRows) {
        for (const auto& source : sources)
            rowCount += source->rowCount();
    }
    // Sized in full beforehand: the changes hold pointers into this vector, which growing would
    // invalidate.
    std::vector<std::int64_t> rowKeys(rowCount);
    auto rowKey = rowKeys.begin();
    for (const auto& [entity, sources] : m_insertedRows) {
        for (const auto& source : sources) {
            for (std::size_t row = 0; row < source->rowCount(); ++row)
                inserts.push_back({ entity, &*rowKey++, nullptr, source.get(), row });
        }
    }
    for (auto& object : m_inserted)
        inserts.push_back({ object->m_entity, &object->m_primaryKey, &object->m_values });
    for (auto& object : m_updated)
        updates.push_back({ object->m_entity, &object->m_primaryKey, &object->m_values });
    for (auto& object : m_deleted)
        deletes.push_back({ object->m_entity, &object->m_primaryKey, nullptr });

    if (!m_coordinator->save(inserts, updates, deletes, error)) {
        // The coordinator writes keys as it goes, so a failed save may leave keys of rolled-back
        // rows here; they return to 0, which stands for a row not saved yet.
        for (auto& object : m_inserted)
            object->m_primaryKey = 0;
        return false;
    }
    for (auto& object : m_inserted) {
        object->m_state = NSManagedObject::State::Clean;
        m_registered[{ object->m_entity, object->m_primaryKey }] = object;
    }
    for (auto& object : m_updated)
        object->m_state = NSManagedObject::State::Clean;
    // A deleted object keeps its Deleted state but loses its context, and its key no longer leads
    // to it.
    for (auto& object : m_deleted) {
        m_registered.erase({ object->m_entity, object->m_primaryKey });
        object->m_context.reset();
    }
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
    m_insertedRows.clear();
    return true;
}
