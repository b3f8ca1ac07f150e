/*
 * Converts between UTF-8, UTF-16 and code points. nextCodePoint() decodes and validates one
 * character at a time, and both isValidUTF8() and toUTF16() are loops around it. appendUTF8() is
 * the encoding side, which fromUTF16() uses once it has joined surrogate pairs.
 */
#include "foundation/Unicode.h"

// The index must be inside the text. It always moves, by the whole sequence when that is valid and
// by one byte otherwise, so loops end and decoding resumes at the very next byte.
char32_t nextCodePoint(std::string_view text, std::size_t& index)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(index);
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    std::size_t length;
    char32_t codePoint;
    char32_t minimum;
    // The lead byte gives the length and the top bits; each following byte adds six more. E2 82 AC
    // gives 0x2, then 0x82, then 0x20AC.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        ++index;
        return kReplacementCharacter;
    }
    if (index + length > text.size()) {
        ++index;
        return kReplacementCharacter;
    }
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char continuation = byte(index + i);
        if ((continuation & 0xC0) != 0x80) {
            ++index;
            return kReplacementCharacter;
        }
        codePoint = (codePoint << 6) | (continuation & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, which must be written as one byte.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++index;
        return kReplacementCharacter;
    }
    index += length;
    return codePoint;
}

void appendUTF8(std::string& out, char32_t codePoint)
{
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = kReplacementCharacter;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool isValidUTF8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        // U+FFFD may also be written in the text itself, as EF BF BD; only a replacement that
        // comes from other bytes means malformed input.
        if (nextCodePoint(text, i) == kReplacementCharacter && text.substr(start, 3) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

std::u16string toUTF16(std::string_view text)
{
    std::u16string out;
    // No sequence gives more UTF-16 units than it has bytes, so this room is enough.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t codePoint = nextCodePoint(text, i);
        if (codePoint >= 0x10000) {
            // The remaining 20 bits are split in two halves: 0x1F600 leaves 0xF600, giving D83D
            // and DE00.
            codePoint -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
            out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        } else {
            out += static_cast<char16_t>(codePoint);
        }
    }
    return out;
}

std::string fromUTF16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            appendUTF8(out, unit); // a lone surrogate becomes U+FFFD
        }
    }
    return out;
}
