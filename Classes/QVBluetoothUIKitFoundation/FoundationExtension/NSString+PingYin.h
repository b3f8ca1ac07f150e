#pragma once

#include <string>

// Only ideographs from U+4E00 to U+9FA5, at least one.
bool isChinese(const std::string& text);
// Chinese text as pinyin without tone marks or blanks, first letter upper-case; any other
// text unchanged.
std::string transformPingyin(const std::string& text);
// Any text transliterated to Latin letters without tone marks, blanks or full-width brackets,
// first letter upper-case.
std::string transformPingyinNoBracket(const std::string& text);
std::string hd_firstCharUpper(const std::string& text);
