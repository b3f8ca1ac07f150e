#pragma once

#include <nlohmann/json.hpp>

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A JSON-like value: null, bool, integer, unsigned, float, string, array, object.
// bool is its own type, never a number.
using Value = nlohmann::json;

// Number semantics of the platform's numbers and texts. A text reads as a number the way the
// platform reads one: leading blanks, an optional sign, then the longest number prefix; 0 when
// there is none ("4.9" is 4, "V2" is 0, " -12px" is -12). Out-of-range integers saturate.
long long integerValue(std::string_view text);
int intValue(std::string_view text);
double doubleValue(std::string_view text);
// True for a text whose first character after blanks, sign and zeros is Y, y, T, t or 1-9.
bool boolValue(std::string_view text);
// Texts must not convert to Value on the way in.
inline long long integerValue(const std::string& text) { return integerValue(std::string_view(text)); }
inline long long integerValue(const char* text) { return integerValue(std::string_view(text)); }
inline int intValue(const std::string& text) { return intValue(std::string_view(text)); }
inline int intValue(const char* text) { return intValue(std::string_view(text)); }
inline double doubleValue(const std::string& text) { return doubleValue(std::string_view(text)); }
inline double doubleValue(const char* text) { return doubleValue(std::string_view(text)); }
inline bool boolValue(const std::string& text) { return boolValue(std::string_view(text)); }
inline bool boolValue(const char* text) { return boolValue(std::string_view(text)); }

// The same on a value: numbers convert (floats truncate toward zero), texts parse as above,
// bool is 0 or 1, anything else is 0 / false.
long long integerValue(const Value& value);
// The integer part of a number; nullopt for NaN and for numbers beyond long long.
std::optional<long long> truncatedInteger(double number);
int intValue(const Value& value);
double doubleValue(const Value& value);
bool boolValue(const Value& value);
// Texts as they are; integers in decimal; floats in the shortest form that reads back ("1.5",
// "3" for 3.0); bool as "1" or "0"; null as ""; arrays and objects as compact JSON.
std::string stringValue(const Value& value);

bool isNumber(const Value& value); // integer, unsigned or float; never bool

// The member under key, or null when value is not an object or lacks the key.
const Value& valueForKey(const Value& object, std::string_view key);
// Typed reads that never throw: nullopt when the member is missing or of another type.
std::optional<std::string> stringForKey(const Value& object, std::string_view key);
std::optional<long long> integerForKey(const Value& object, std::string_view key); // integers only
std::optional<double> doubleForKey(const Value& object, std::string_view key); // any number
std::optional<bool> boolForKey(const Value& object, std::string_view key); // bool only

// Deeper than any document this system reads or is sent: copying or comparing a value recurses
// once per level, and a few hundred kilobytes of brackets would overflow the stack.
constexpr std::size_t kJSONMaximumNesting = 512;
// The depth of the deepest array or object of JSON text (0 for a scalar), brackets inside
// strings aside; the scan stops once it passes stopAfter.
std::size_t jsonNestingDepth(std::string_view text, std::size_t stopAfter);

// JSON text in and out without exceptions: nullopt for text that is not JSON or nests deeper
// than kJSONMaximumNesting; invalid UTF-8 in strings is replaced on output.
std::optional<Value> parseJSON(std::string_view text);
std::string toJSONString(const Value& value, bool prettyPrinted = false);

// Compact JSON text appended piece by piece: the pieces give the text toJSONString gives for
// the Value they make, members written in key order, so a document of many records is written
// without building its Value first. The caller writes the punctuation between the pieces.
void appendJSON(std::string& out, const Value& value);
// A JSON string of the text, escaped as toJSONString escapes it.
void appendJSONText(std::string& out, std::string_view text);
// A float in its shortest form that reads back ("1.5", "3.0"); a non-finite one as null.
void appendJSONNumber(std::string& out, double number);
template<typename Integer>
    requires(std::integral<Integer> && !std::same_as<Integer, bool>)
void appendJSONNumber(std::string& out, Integer number)
{
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}
inline void appendJSONBool(std::string& out, bool value)
{
    out += value ? "true" : "false";
}
