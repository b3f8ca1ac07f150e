#pragma once

#include "QVBluetoothUIKitFoundation/FoundationExtension/NSDictionaryUtil.h"

#include <optional>
#include <string>

// Typed reads of a dictionary by the lenient rule of NSDictionaryUtil, with the defaults a
// caller gets when it gives none.
struct NSDictionaryTCAddition {
    static Value getDictionaryObjectForKey(const Value& dictionary, const std::string& key, const Value& defaultValue, ValueKind objectClass);
    static std::optional<std::string> objectStringForKey(const Value& dictionary, const std::string& key, const std::optional<std::string>& defaultValue = std::nullopt);
    static Value objectNumberForKey(const Value& dictionary, const std::string& key, const Value& defaultValue = 0);
    static int objectIntForKey(const Value& dictionary, const std::string& key, int defaultValue = 0);
    static long objectLongForKey(const Value& dictionary, const std::string& key, long defaultValue = 0);
    static Value objectDictionaryForKey(const Value& dictionary, const std::string& key, const Value& defaultValue = Value::object());
    static Value objectArrayForKey(const Value& dictionary, const std::string& key, const Value& defaultValue = Value::array());
};
