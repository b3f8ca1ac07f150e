/*
 * Indexes an entity's attributes by name once, at construction. The attribute list has no mutator,
 * so positions and returned pointers hold for as long as the description stays in place.
 */
#include "coredata/NSEntityDescription.h"

NSEntityDescription::NSEntityDescription(std::string name, std::string managedObjectClassName, std::vector<NSAttributeDescription> attributes)
    : m_name(std::move(name))
    , m_managedObjectClassName(std::move(managedObjectClassName))
    , m_attributes(std::move(attributes))
{
    // emplace keeps the first entry, so a repeated name resolves to its earliest attribute.
    for (std::size_t i = 0; i < m_attributes.size(); ++i)
        m_indexByName.emplace(m_attributes[i].name, i);
}

const NSAttributeDescription* NSEntityDescription::attributeNamed(const std::string& name) const
{
    auto index = indexOfAttribute(name);
    return index ? &m_attributes[*index] : nullptr;
}

std::optional<std::size_t> NSEntityDescription::indexOfAttribute(const std::string& name) const
{
    auto found = m_indexByName.find(name);
    if (found == m_indexByName.end())
        return std::nullopt;
    return found->second;
}
