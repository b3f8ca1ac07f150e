#pragma once

#include "foundation/Value.h"

#include <cstddef>
#include <functional>

// New rows of one entity handed to a context without a value object each
// (NSManagedObjectContext::insertRows): a save binds each row's values from where they lie, and
// a fetch of the entity reads them into objects first.
class NSRowSource {
public:
    using Take = std::function<void(std::size_t attribute, const Value& value)>;

    virtual ~NSRowSource() = default;

    virtual std::size_t rowCount() const = 0;
    // The row's values, each handed to `take` with the index of its attribute; an attribute not
    // handed is null, and a later value of an index replaces an earlier one. A handed value
    // stays as it is until the next call.
    virtual void readRow(std::size_t row, const Take& take) const = 0;
};
