#pragma once

#include "foundation/NSCharacterSet.h"
#include "foundation/NSRange.h"
#include "foundation/Unicode.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text operations of the platform's string on UTF-8 std::string. Lengths, indexes and ranges
// count UTF-16 units, as the platform does; out-of-range indexes are clamped, never a crash.

std::size_t utf16Length(std::string_view text);
// The UTF-16 unit at index; 0 past the end.
char16_t characterAtIndex(std::string_view text, std::size_t index);
std::string substringWithRange(std::string_view text, NSRange range);
std::string substringFromIndex(std::string_view text, std::size_t index);
std::string substringToIndex(std::string_view text, std::size_t index);
std::string stringByReplacingCharactersInRange(std::string_view text, NSRange range, std::string_view replacement);
// Range of the first occurrence in UTF-16 units; {NSNotFound, 0} when absent or needle empty.
NSRange rangeOfString(std::string_view text, std::string_view needle);
bool containsString(std::string_view text, std::string_view needle);
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);

// Full Unicode case mapping, independent of the user's locale.
std::string uppercaseString(std::string_view text);
std::string lowercaseString(std::string_view text);

std::string stringByTrimmingCharactersInSet(std::string_view text, const NSCharacterSet& set);
// Whitespace and newlines trimmed from both ends.
std::string stringByTrimmingWhitespace(std::string_view text);
std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator);
std::string componentsJoinedByString(const std::vector<std::string>& components, std::string_view separator);
std::string stringByReplacingOccurrencesOfString(std::string_view text, std::string_view target, std::string_view replacement);

// User-perceived characters (grapheme clusters): an emoji with modifiers counts once.
std::vector<std::string> composedCharacterSequences(std::string_view text);

enum NSStringCompareOptions : unsigned {
    NSCaseInsensitiveSearch = 1,
    NSLiteralSearch = 2,
    NSNumericSearch = 64,
};
// NSNumericSearch compares runs of digits by their value ("1.10" after "1.9").
NSComparisonResult compare(std::string_view a, std::string_view b, unsigned options = 0);

// Percent-escaping of UTF-8 bytes: every byte of a character outside the allowed set becomes
// %XX. nullopt for text that is not valid UTF-8.
std::optional<std::string> stringByAddingPercentEncodingWithAllowedCharacters(std::string_view text, const NSCharacterSet& allowed);
// nullopt for a malformed escape or escapes that do not decode to valid UTF-8.
std::optional<std::string> stringByRemovingPercentEncoding(std::string_view text);

// Paths.
std::string lastPathComponent(std::string_view path);
std::string pathExtension(std::string_view path);
std::string stringByDeletingLastPathComponent(std::string_view path);
std::string stringByDeletingPathExtension(std::string_view path);
std::string stringByAppendingPathComponent(std::string_view path, std::string_view component);
