/*
 * Converts text between UTF-8 and ICU's UTF-16 strings, one call in each direction.
 */
#include "foundation/ICUText.h"

icu::UnicodeString toICU(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string fromICU(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}
