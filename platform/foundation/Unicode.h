#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 / UTF-16 conversions. Malformed input never stops a conversion: each bad byte or
// lone surrogate becomes U+FFFD.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point at index, moving index past it.
char32_t nextCodePoint(std::string_view text, std::size_t& index);
void appendUTF8(std::string& out, char32_t codePoint);
bool isValidUTF8(std::string_view text);
std::u16string toUTF16(std::string_view text);
std::string fromUTF16(std::u16string_view text);
