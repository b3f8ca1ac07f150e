#pragma once

#include "runtime/NSObject.h"

#include <memory>

// A weak reference to an object; empty once the object is gone.
class MDLMWeakObjectWrapper : public NSObject {
public:
    explicit MDLMWeakObjectWrapper(const std::shared_ptr<NSObject>& object) : m_weakObject(object), m_address(object.get()) { }

    std::shared_ptr<NSObject> weakObject() const { return m_weakObject.lock(); }
    bool refersTo(const NSObject* object) const { return !m_weakObject.expired() && m_address == object; }

private:
    std::weak_ptr<NSObject> m_weakObject;
    const NSObject* m_address;
};
