/*
 * Reads typed values from a JSON-like dictionary, converting between text and numbers where the
 * wanted kind allows it. Every typed getter ends up in getDictionaryObject, which matches,
 * converts or falls back to the default. The int, long and bool getters read a number first and
 * then narrow it to their C++ type. Containers are never converted, so a value of another kind
 * gives the default.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSDictionaryUtil.h"

bool valueIsKind(const Value& value, ValueKind kind)
{
    switch (kind) {
    case ValueKind::String:
        return value.is_string();
    case ValueKind::Number:
        // Booleans count as numbers, so true passes a Number read unchanged and can also be turned
        // into text by a String read.
        return value.is_number() || value.is_boolean();
    case ValueKind::Dictionary:
        return value.is_object();
    case ValueKind::Array:
        return value.is_array();
    }
    return false;
}

// The order is null, exact kind, conversion, default. The default is returned without a check of
// its kind, so callers that need a certain kind must test the result.
Value NSDictionaryUtil::getDictionaryObject(const Value& dictionary, const std::string& key, const Value& defaultValue, ValueKind objectClass)
{
    const Value& value = valueForKey(dictionary, key);
    if (value.is_null())
        return defaultValue;
    if (valueIsKind(value, objectClass))
        return value;
    if (objectClass == ValueKind::String && valueIsKind(value, ValueKind::Number))
        return stringValue(value);
    // Any string is converted here, so text under the key never leads to the default in a Number
    // read.
    if (objectClass == ValueKind::Number && value.is_string())
        return integerValue(value.get_ref<const std::string&>());
    return defaultValue;
}

std::optional<std::string> NSDictionaryUtil::getDictionaryString(const Value& dictionary, const std::string& key, const std::optional<std::string>& defaultValue)
{
    // A null default marks a miss, which lets the optional default be applied afterwards; an empty
    // string is still a hit.
    Value text = getDictionaryObject(dictionary, key, Value(), ValueKind::String);
    if (!text.is_string())
        return defaultValue;
    return text.get<std::string>();
}

Value NSDictionaryUtil::getDictionaryNumber(const Value& dictionary, const std::string& key, const Value& defaultValue)
{
    return getDictionaryObject(dictionary, key, defaultValue, ValueKind::Number);
}

int NSDictionaryUtil::getDictionaryInt(const Value& dictionary, const std::string& key, int defaultValue)
{
    // The default travels through the same number read and conversion as a stored value.
    return intValue(getDictionaryNumber(dictionary, key, defaultValue));
}

long NSDictionaryUtil::getDictionaryLong(const Value& dictionary, const std::string& key, long defaultValue)
{
    return static_cast<long>(integerValue(getDictionaryNumber(dictionary, key, defaultValue)));
}

bool NSDictionaryUtil::getDictionaryBool(const Value& dictionary, const std::string& key, bool defaultValue)
{
    return boolValue(getDictionaryNumber(dictionary, key, defaultValue));
}

Value NSDictionaryUtil::getDictionaryDictionary(const Value& dictionary, const std::string& key, const Value& defaultValue)
{
    return getDictionaryObject(dictionary, key, defaultValue, ValueKind::Dictionary);
}

Value NSDictionaryUtil::getDictionaryArray(const Value& dictionary, const std::string& key, const Value& defaultValue)
{
    return getDictionaryObject(dictionary, key, defaultValue, ValueKind::Array);
}

// Filters by exact kind without converting: [1, "2", true] read for Number keeps 1 and true. A
// default array is filtered in the same way.
Value NSDictionaryUtil::getDictionaryArrayWithItemClass(const Value& dictionary, const std::string& key, const Value& defaultValue, ValueKind itemclass)
{
    Value array = getDictionaryArray(dictionary, key, defaultValue);
    Value kept = Value::array();
    // The default may be something other than an array, and the result is then empty.
    if (!array.is_array())
        return kept;
    for (const Value& item : array) {
        if (valueIsKind(item, itemclass))
            kept.push_back(item);
    }
    return kept;
}
