#pragma once

#include "coredata/NSEntityDescription.h"
#include "foundation/Value.h"
#include "runtime/NSObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NSManagedObjectContext;
class NSManagedObjectModel;

// A row of an entity, owned by a context. Subclasses registered under an entity's class name
// are made for that entity's rows and add typed accessors over valueForKey/setValueForKey.
class NSManagedObject : public NSObject {
public:
    NSManagedObject() = default;

    const NSEntityDescription& entity() const { return *m_entity; }
    std::shared_ptr<NSManagedObjectContext> managedObjectContext() const { return m_context.lock(); }

    // Null for an attribute never set, or a key the entity does not have.
    Value valueForKey(const std::string& key) const;
    // False for a key the entity does not have. Setting an equal value is no change.
    bool setValueForKey(const std::string& key, Value value);
    // The same for the attribute at this index of the entity's attributes, found already.
    void setValueForAttributeAt(std::size_t index, Value value);

    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<long long> integerForKey(const std::string& key) const;
    std::optional<double> doubleForKey(const std::string& key) const;

    bool isInserted() const { return m_state == State::Inserted; }
    bool isUpdated() const { return m_state == State::Updated; }
    bool isDeleted() const { return m_state == State::Deleted; }
    bool hasChanges() const { return m_state != State::Clean; }
    // The row's key in the store; 0 until the row is first saved.
    std::int64_t primaryKey() const { return m_primaryKey; }

private:
    friend class NSManagedObjectContext;
    enum class State { Clean, Inserted, Updated, Deleted };

    std::shared_ptr<const NSManagedObjectModel> m_model;
    const NSEntityDescription* m_entity { nullptr };
    std::weak_ptr<NSManagedObjectContext> m_context;
    std::vector<Value> m_values;
    std::int64_t m_primaryKey { 0 };
    State m_state { State::Clean };
};
