#pragma once

#include <string>

// Small text helpers for setting screens.
class JXBluetoothUIUtil {
public:
    // The Chinese title of a setting code, "" for a code without one.
    static std::string titleWithSettingType(unsigned long settingType);
    // The string cut into consecutive two-character pieces joined by ":"; an odd last
    // character is dropped, so fewer than two characters give "".
    static std::string displayStringWith(const std::string& text);
};
