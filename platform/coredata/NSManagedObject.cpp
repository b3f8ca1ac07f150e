/*
 * Stores a row's values by attribute position and reaches them by key through the entity. Both
 * setters end in setValueForAttributeAt, which tells the context when a clean row changes.
 */
#include "coredata/NSManagedObject.h"

#include "coredata/NSManagedObjectContext.h"

Value NSManagedObject::valueForKey(const std::string& key) const
{
    auto index = m_entity ? m_entity->indexOfAttribute(key) : std::nullopt;
    // A missing entity or unknown key reads as a null value, just like an attribute that holds
    // null.
    return index ? m_values[*index] : Value();
}

bool NSManagedObject::setValueForKey(const std::string& key, Value value)
{
    auto index = m_entity ? m_entity->indexOfAttribute(key) : std::nullopt;
    if (!index)
        return false;
    setValueForAttributeAt(*index, std::move(value));
    return true;
}

void NSManagedObject::setValueForAttributeAt(std::size_t index, Value value)
{
    // Types are compared too, so an equal value of another type is still stored.
    if (m_values[index] == value && m_values[index].type() == value.type())
        return;
    m_values[index] = std::move(value);
    // Only a clean row becomes an updated one; a row of a pull is filled a dozen times over.
    if (m_state != State::Clean)
        return;
    // The context is held weakly; once it is gone, the value is still stored but nobody is told.
    if (auto context = m_context.lock())
        context->objectDidChange(*this);
}

std::optional<std::string> NSManagedObject::stringForKey(const std::string& key) const
{
    Value value = valueForKey(key);
    if (value.is_null())
        return std::nullopt;
    return stringValue(value);
}

std::optional<long long> NSManagedObject::integerForKey(const std::string& key) const
{
    Value value = valueForKey(key);
    if (value.is_null())
        return std::nullopt;
    return integerValue(value);
}

std::optional<double> NSManagedObject::doubleForKey(const std::string& key) const
{
    Value value = valueForKey(key);
    if (value.is_null())
        return std::nullopt;
    return doubleValue(value);
}
