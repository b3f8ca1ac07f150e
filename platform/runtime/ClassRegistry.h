#pragma once

#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>

// Look-up of classes by name. Each library that has classes found by name owns one function,
// register<Library>Classes() in <Library>Classes.cpp, that registers all of them once; the
// library calls it from its own entry points, and a library that links it calls it from its own
// function. Naming every class there is what makes the linker keep them: a static initialiser
// beside each class would be dropped with its object file in programs that never reference it.
class ClassInfo {
public:
    using Factory = std::function<std::shared_ptr<NSObject>()>;

    ClassInfo(std::string name, std::type_index type, Factory factory, std::function<bool(const NSObject&)> isInstance)
        : m_name(std::move(name)), m_type(type), m_factory(std::move(factory)), m_isInstance(std::move(isInstance)) { }

    const std::string& name() const { return m_name; }
    std::type_index type() const { return m_type; }
    std::shared_ptr<NSObject> make() const { return m_factory ? m_factory() : nullptr; }
    // True when the object is of this class or a subclass.
    bool isInstance(const NSObject& object) const { return m_isInstance(object); }

private:
    std::string m_name;
    std::type_index m_type;
    Factory m_factory;
    std::function<bool(const NSObject&)> m_isInstance;
};

class ClassRegistry {
public:
    static ClassRegistry& shared();

    void add(std::shared_ptr<const ClassInfo> info);
    const ClassInfo* find(const std::string& name) const;
    std::optional<std::string> nameOf(std::type_index type) const;

    template<typename T>
    static void registerClass(const std::string& name)
    {
        ClassInfo::Factory factory;
        if constexpr (std::is_default_constructible_v<T>)
            factory = [] { return std::static_pointer_cast<NSObject>(std::make_shared<T>()); };
        shared().add(std::make_shared<ClassInfo>(name, std::type_index(typeid(T)), std::move(factory),
            [](const NSObject& object) { return dynamic_cast<const T*>(&object) != nullptr; }));
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<const ClassInfo>> m_byName;
    std::unordered_map<std::type_index, std::string> m_byType;
};

// Null for a name nobody registered.
const ClassInfo* NSClassFromString(const std::string& name);
