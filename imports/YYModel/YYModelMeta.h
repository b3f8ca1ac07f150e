#pragma once

#include "foundation/Value.h"

#include <string>
#include <typeindex>

// The type-erased face of a model class's description, so that an object known only by its
// dynamic type (a class made by name, a subclass behind a base pointer) still maps to JSON.
class YYModelMeta {
public:
    virtual ~YYModelMeta() = default;

    // model points at the most-derived object of the described class.
    virtual Value toJSONObjectOf(const void* model) const = 0;
    // The compact JSON text of toJSONObjectOf's value appended; false (nothing appended) when it
    // would be null.
    virtual bool appendJSONTextOf(const void* model, std::string& out) const = 0;
    virtual bool setWithDictionaryOf(void* model, const Value& dictionary) const = 0;

    // The description registered for exactly this type, or null.
    static const YYModelMeta* forType(std::type_index type);

protected:
    static void registerMeta(std::type_index type, const YYModelMeta* meta);
};
