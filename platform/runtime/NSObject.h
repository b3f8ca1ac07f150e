#pragma once

#include <any>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// Root of every object with identity. Objects live in std::shared_ptr; weak references are
// std::weak_ptr obtained through weakSelf().
class NSObject : public std::enable_shared_from_this<NSObject> {
public:
    NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;
    virtual ~NSObject() = default;

    // The name the class registered under, or its demangled C++ name.
    virtual std::string className() const;

    template<typename T>
    bool isKindOfClass() const { return dynamic_cast<const T*>(this) != nullptr; }

    virtual std::string description() const;

    // Associated objects: per-object storage keyed by the address of a static.
    void setAssociatedObject(const void* key, std::any value);
    std::any associatedObject(const void* key) const;
    template<typename T>
    T* associated(const void* key)
    {
        std::lock_guard lock(m_associationsMutex);
        auto it = m_associations.find(key);
        return it == m_associations.end() ? nullptr : std::any_cast<T>(&it->second);
    }

protected:
    template<typename T>
    std::shared_ptr<T> sharedFrom(T* self) { return std::static_pointer_cast<T>(self->shared_from_this()); }
    template<typename T>
    std::weak_ptr<T> weakFrom(T* self) { return std::static_pointer_cast<T>(self->shared_from_this()); }

private:
    mutable std::mutex m_associationsMutex;
    std::unordered_map<const void*, std::any> m_associations;
};
