#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Lenient reading of setting JSON that comes from the store or the server, the way the
// platform reads numbers: texts and numbers convert, a missing, null or structured value
// leaves the field as it was, and narrower fields keep the low bits.
class JXSettingJSON {
public:
    template<typename T>
    static void read(const Value& object, std::string_view key, T& field)
    {
        const Value& value = valueForKey(object, key);
        if (value.is_null() || value.is_structured())
            return;
        if constexpr (std::is_same_v<T, bool>) {
            field = boolValue(value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            field = stringValue(value);
        } else {
            static_assert(std::is_integral_v<T>);
            field = value.is_number_unsigned() ? static_cast<T>(value.get<std::uint64_t>()) : static_cast<T>(integerValue(value));
        }
    }

    // Seven characters, character i "1" when bit i of the repeat mask is set.
    static std::string weeksString(std::uint8_t repeatFlag);
    // Bit i for every character i that reads as true ("1"-"9", "Y", "y", "T", "t"); bits
    // above 7 are dropped; a missing or non-text value gives 0.
    static std::uint8_t repeatFlagFromWeeks(const Value& weeks);
};
