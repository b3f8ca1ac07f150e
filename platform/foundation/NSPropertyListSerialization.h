#pragma once

#include "foundation/Data.h"
#include "foundation/NSError.h"
#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

enum class NSPropertyListFormat { XML, Binary };

// Property lists (XML or binary) to and from Value. Dictionaries, arrays, strings, booleans,
// integers and reals map one to one; data becomes a Value binary; a date becomes its seconds
// since 1970 (a float). Writing a Value null fails, since property lists have no null; a text
// (key or value) with a NUL character or that is not UTF-8 is neither written nor read.
class NSPropertyListSerialization {
public:
    // Either format, detected. nullopt with an error (code 3840) for anything else.
    static std::optional<Value> propertyListWithData(const Data& data, std::shared_ptr<NSError>* error = nullptr);
    static std::optional<Data> dataWithPropertyList(const Value& plist, NSPropertyListFormat format, std::shared_ptr<NSError>* error = nullptr);

    static std::optional<Value> propertyListWithContentsOfFile(const std::string& path);
    // The list in the file when it is a dictionary; nullopt otherwise.
    static std::optional<Value> dictionaryWithContentsOfFile(const std::string& path);
    static bool writePropertyList(const Value& plist, const std::string& path, NSPropertyListFormat format = NSPropertyListFormat::XML);
};
