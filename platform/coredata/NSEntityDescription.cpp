#include "coredata/NSEntityDescription.h"

NSEntityDescription::NSEntityDescription(std::string name, std::string managedObjectClassName, std::vector<NSAttributeDescription> attributes)
    : m_name(std::move(name))
    , m_managedObjectClassName(std::move(managedObjectClassName))
    , m_attributes(std::move(attributes))
{
}

const NSAttributeDescription* NSEntityDescription::attributeNamed(const std::string& name) const
{
    auto index = indexOfAttribute(name);
    return index ? &m_attributes[*index] : nullptr;
}

std::optional<std::size_t> NSEntityDescription::indexOfAttribute(const std::string& name) const
{
    for (std::size_t i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes[i].name == name)
            return i;
    }
    return std::nullopt;
}
