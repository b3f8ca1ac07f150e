/*
 * Gives objects a printable name and address, plus a mutex-guarded store of associated values
 * keyed by pointer.
 */
#include "runtime/NSObject.h"

#include "runtime/ClassRegistry.h"

#include <cxxabi.h>
#include <cstdio>
#include <typeinfo>

std::string NSObject::className() const
{
    // typeid of *this yields the dynamic type, so a registered subclass gets its own name without
    // overriding this.
    if (auto registered = ClassRegistry::shared().nameOf(typeid(*this)))
        return *registered;
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
    // The demangler allocates with malloc; on failure the pointer is null and free does nothing.
    std::free(demangled);
    return name;
}

std::string NSObject::description() const
{
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + address + ">";
}

void NSObject::setAssociatedObject(const void* key, std::any value)
{
    std::lock_guard lock(m_associationsMutex);
    // Storing an empty value removes the key.
    if (value.has_value())
        m_associations[key] = std::move(value);
    else
        m_associations.erase(key);
}

std::any NSObject::associatedObject(const void* key) const
{
    std::lock_guard lock(m_associationsMutex);
    auto it = m_associations.find(key);
    return it == m_associations.end() ? std::any() : it->second;
}
