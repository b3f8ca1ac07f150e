#pragma once

#include <unicode/unistr.h>

#include <string>
#include <string_view>

// Text between UTF-8 and ICU's strings, for the calls that go to ICU.
icu::UnicodeString toICU(std::string_view text);
std::string fromICU(const icu::UnicodeString& text);
