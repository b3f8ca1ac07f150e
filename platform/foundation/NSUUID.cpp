/*
 * Makes random UUIDs and converts between their 16 bytes and the 36-character dashed text. Bytes
 * and hex digits keep the same order in both directions, so printing a parsed UUID gives back its
 * text in upper case.
 */
#include "foundation/NSUUID.h"

#include "foundation/HexDigit.h"

#include <random>

namespace {

bool isDashPosition(std::size_t i)
{
    return i == 8 || i == 13 || i == 18 || i == 23;
}

}

NSUUID::NSUUID()
{
    thread_local std::mt19937_64 generator { std::random_device {}() ^ (static_cast<std::uint64_t>(std::random_device {}()) << 32) };
    for (std::size_t i = 0; i < m_bytes.size(); i += 8) {
        std::uint64_t random = generator();
        for (std::size_t k = 0; k < 8; ++k)
            m_bytes[i + k] = static_cast<std::uint8_t>(random >> (k * 8));
    }
    // The version goes in the high half of byte 6 and the variant in the top two bits of byte 8:
    // 0xAB becomes 0x4B, 0xFF becomes 0xBF.
    m_bytes[6] = static_cast<std::uint8_t>((m_bytes[6] & 0x0F) | 0x40);
    m_bytes[8] = static_cast<std::uint8_t>((m_bytes[8] & 0x3F) | 0x80);
}

std::optional<NSUUID> NSUUID::UUIDWithString(std::string_view text)
{
    // The exact length keeps text[i + 1] in range below and makes the 32 digits fill the 16 bytes.
    if (text.size() != 36)
        return std::nullopt;
    std::array<std::uint8_t, 16> bytes {};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isDashPosition(i)) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        int high = hexDigitValue(text[i]);
        int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return NSUUID(bytes);
}

std::string NSUUID::UUIDString() const
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kDigits[m_bytes[i] >> 4];
        text += kDigits[m_bytes[i] & 15];
    }
    return text;
}
