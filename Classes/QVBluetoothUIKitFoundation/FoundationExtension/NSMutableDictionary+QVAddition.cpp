/*
 * Reads values of an expected kind from a dictionary and writes values into one in place. A read
 * looks the key up, tests the kind and hands back either the value found or the caller's default.
 * The number, dictionary and array reads share getDictionaryObjectForKey, and the int and long
 * reads convert the number it returns. Every write ends in store, which decides whether the
 * receiver can take an entry.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSMutableDictionary+QVAddition.h"

namespace {

// Overwrites a value already stored under the key.
void store(Value& dictionary, const std::string& key, Value value)
{
    // This has to come before the object test, so that the first write to a null receiver creates
    // the dictionary and is then stored in it.
    if (dictionary.is_null())
        dictionary = Value::object();
    if (dictionary.is_object())
        dictionary[key] = std::move(value);
}

}

Value NSMutableDictionaryQVAddition::getDictionaryObjectForKey(const Value& dictionary, const std::string& key, const Value& defaultValue, ValueKind objectClass)
{
    const Value& value = valueForKey(dictionary, key);
    // The result is returned by value, so later changes to the dictionary do not reach it.
    return valueIsKind(value, objectClass) ? value : defaultValue;
}

std::optional<std::string> NSMutableDictionaryQVAddition::objectStringForKey(const Value& dictionary, const std::string& key, const std::optional<std::string>& defaultValue)
{
    const Value& value = valueForKey(dictionary, key);
    // A stored number 5 gives the default here, not "5".
    if (!value.is_string())
        return defaultValue;
    return value.get<std::string>();
}

Value NSMutableDictionaryQVAddition::objectNumberForKey(const Value& dictionary, const std::string& key, const Value& defaultValue)
{
    return getDictionaryObjectForKey(dictionary, key, defaultValue, ValueKind::Number);
}

int NSMutableDictionaryQVAddition::objectIntForKey(const Value& dictionary, const std::string& key, int defaultValue)
{
    // The default travels as a Value and goes through the same conversion as a stored number.
    return intValue(objectNumberForKey(dictionary, key, defaultValue));
}

long NSMutableDictionaryQVAddition::objectLongForKey(const Value& dictionary, const std::string& key, long defaultValue)
{
    return static_cast<long>(integerValue(objectNumberForKey(dictionary, key, defaultValue)));
}

Value NSMutableDictionaryQVAddition::objectDictionaryForKey(const Value& dictionary, const std::string& key, const Value& defaultValue)
{
    return getDictionaryObjectForKey(dictionary, key, defaultValue, ValueKind::Dictionary);
}

Value NSMutableDictionaryQVAddition::objectArrayForKey(const Value& dictionary, const std::string& key, const Value& defaultValue)
{
    return getDictionaryObjectForKey(dictionary, key, defaultValue, ValueKind::Array);
}

void NSMutableDictionaryQVAddition::setNonEmptyObject(Value& dictionary, const Value& object, const std::string& key)
{
    // A discarded value is what a failed parse leaves. It is skipped like null, so an earlier
    // value under the key stays.
    if (object.is_null() || object.is_discarded())
        return;
    store(dictionary, key, object);
}

void NSMutableDictionaryQVAddition::setObjectInt(Value& dictionary, int value, const std::string& key)
{
    store(dictionary, key, value);
}

void NSMutableDictionaryQVAddition::setObjectLong(Value& dictionary, long value, const std::string& key)
{
    store(dictionary, key, value);
}

void NSMutableDictionaryQVAddition::setObjectBool(Value& dictionary, bool value, const std::string& key)
{
    store(dictionary, key, value);
}
