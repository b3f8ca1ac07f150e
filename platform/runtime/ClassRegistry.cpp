/*
 * Holds the process-wide tables that map a registered name to its class info and a C++ type back
 * to that name, both guarded by one mutex.
 */
#include "runtime/ClassRegistry.h"

ClassRegistry& ClassRegistry::shared()
{
    // Never deleted, so it stays usable while other statics are being destroyed.
    static auto* registry = new ClassRegistry;
    return *registry;
}

void ClassRegistry::add(std::shared_ptr<const ClassInfo> info)
{
    std::lock_guard lock(m_mutex);
    // Runs before the move below empties info.
    m_byType[info->type()] = info->name();
    m_byName[info->name()] = std::move(info);
}

const ClassInfo* ClassRegistry::find(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second.get();
}

std::optional<std::string> ClassRegistry::nameOf(std::type_index type) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_byType.find(type);
    if (it == m_byType.end())
        return std::nullopt;
    return it->second;
}

const ClassInfo* NSClassFromString(const std::string& name)
{
    return ClassRegistry::shared().find(name);
}
