#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>

// The kinds a typed read can ask for. A bool is a number, as it is on the platform.
enum class ValueKind {
    String,
    Number,
    Dictionary,
    Array,
};

bool valueIsKind(const Value& value, ValueKind kind);

// Typed reads of a parsed dictionary with a default. A missing key, null, a dictionary that
// is not one, or a value of an unusable kind give the default; a number wanted as text gives
// its text, a text wanted as a number the number of its integer value ("4.9" is 4, "abc" 0).
class NSDictionaryUtil {
public:
    NSDictionaryUtil() = delete;

    static Value getDictionaryObject(const Value& dictionary, const std::string& key, const Value& defaultValue, ValueKind objectClass);
    static std::optional<std::string> getDictionaryString(const Value& dictionary, const std::string& key, const std::optional<std::string>& defaultValue);
    static Value getDictionaryNumber(const Value& dictionary, const std::string& key, const Value& defaultValue);
    static int getDictionaryInt(const Value& dictionary, const std::string& key, int defaultValue);
    static long getDictionaryLong(const Value& dictionary, const std::string& key, long defaultValue);
    static bool getDictionaryBool(const Value& dictionary, const std::string& key, bool defaultValue);
    static Value getDictionaryDictionary(const Value& dictionary, const std::string& key, const Value& defaultValue);
    static Value getDictionaryArray(const Value& dictionary, const std::string& key, const Value& defaultValue);
    // The array read as above (an empty array when there is none), keeping only the items of
    // the item kind.
    static Value getDictionaryArrayWithItemClass(const Value& dictionary, const std::string& key, const Value& defaultValue, ValueKind itemclass);
};
