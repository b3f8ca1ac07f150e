/*
 * Forwards each typed read to its NSDictionaryUtil counterpart with the arguments unchanged, so
 * the conversion rules live there and only the default arguments belong here.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSDictionary+TCAddition.h"

// The general read, where the caller names the wanted kind; the others fix it by their choice of
// counterpart.
Value NSDictionaryTCAddition::getDictionaryObjectForKey(const Value& dictionary, const std::string& key, const Value& defaultValue, ValueKind objectClass)
{
    return NSDictionaryUtil::getDictionaryObject(dictionary, key, defaultValue, objectClass);
}

std::optional<std::string> NSDictionaryTCAddition::objectStringForKey(const Value& dictionary, const std::string& key, const std::optional<std::string>& defaultValue)
{
    return NSDictionaryUtil::getDictionaryString(dictionary, key, defaultValue);
}

// Gives a Value, not a C++ number, so a default of another kind comes back as it is.
Value NSDictionaryTCAddition::objectNumberForKey(const Value& dictionary, const std::string& key, const Value& defaultValue)
{
    return NSDictionaryUtil::getDictionaryNumber(dictionary, key, defaultValue);
}

int NSDictionaryTCAddition::objectIntForKey(const Value& dictionary, const std::string& key, int defaultValue)
{
    return NSDictionaryUtil::getDictionaryInt(dictionary, key, defaultValue);
}

long NSDictionaryTCAddition::objectLongForKey(const Value& dictionary, const std::string& key, long defaultValue)
{
    return NSDictionaryUtil::getDictionaryLong(dictionary, key, defaultValue);
}

// Nested dictionaries and arrays are returned by value, so changing the result leaves the source
// dictionary as it was.
Value NSDictionaryTCAddition::objectDictionaryForKey(const Value& dictionary, const std::string& key, const Value& defaultValue)
{
    return NSDictionaryUtil::getDictionaryDictionary(dictionary, key, defaultValue);
}

Value NSDictionaryTCAddition::objectArrayForKey(const Value& dictionary, const std::string& key, const Value& defaultValue)
{
    return NSDictionaryUtil::getDictionaryArray(dictionary, key, defaultValue);
}
