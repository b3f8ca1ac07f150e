#pragma once

#include "QVBluetoothUIKitFoundation/FoundationExtension/NSDictionaryUtil.h"

#include <optional>
#include <string>

// Reads and writes of a dictionary being built. Reads are strict: a value of another kind
// gives the default, with no conversion between numbers and texts.
struct NSMutableDictionaryQVAddition {
    static Value getDictionaryObjectForKey(const Value& dictionary, const std::string& key, const Value& defaultValue, ValueKind objectClass);
    static std::optional<std::string> objectStringForKey(const Value& dictionary, const std::string& key, const std::optional<std::string>& defaultValue = std::nullopt);
    static Value objectNumberForKey(const Value& dictionary, const std::string& key, const Value& defaultValue = 0);
    static int objectIntForKey(const Value& dictionary, const std::string& key, int defaultValue = 0);
    static long objectLongForKey(const Value& dictionary, const std::string& key, long defaultValue = 0);
    static Value objectDictionaryForKey(const Value& dictionary, const std::string& key, const Value& defaultValue = Value::object());
    static Value objectArrayForKey(const Value& dictionary, const std::string& key, const Value& defaultValue = Value::array());

    // Stores nothing for null; a receiver that is neither a dictionary nor null is left as it is.
    static void setNonEmptyObject(Value& dictionary, const Value& object, const std::string& key);
    static void setObjectInt(Value& dictionary, int value, const std::string& key);
    static void setObjectLong(Value& dictionary, long value, const std::string& key);
    static void setObjectBool(Value& dictionary, bool value, const std::string& key);
};
