#pragma once

#include "foundation/Value.h"
#include "runtime/NSObject.h"

// One entry of the reply cache: the stored reply and whether it was handed out (or stored)
// in this run.
class QVNetwokingURLResource : public NSObject {
public:
    explicit QVNetwokingURLResource(Value resource) : m_resource(std::move(resource)) { }

    bool used() const { return m_used; }
    void setUsed(bool used) { m_used = used; }
    const Value& resource() const { return m_resource; }
    void setResource(Value resource) { m_resource = std::move(resource); }

private:
    bool m_used { false };
    Value m_resource;
};
