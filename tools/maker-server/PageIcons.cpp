#include "maker-server/PageIcons.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void appendChunk(std::string& out, const char type[4], const std::string& data)
{
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

std::optional<std::uint32_t> parseColour(std::string_view hex)
{
    if (hex.size() != 6)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : hex) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

} // namespace

std::optional<std::string> PageIcons::png(std::string_view path)
{
    std::string_view prefix(kPrefix);
    std::string_view suffix(".png");
    if (path.size() != prefix.size() + 6 + suffix.size() || !path.starts_with(prefix) || !path.ends_with(suffix))
        return std::nullopt;
    auto colour = parseColour(path.substr(prefix.size(), 6));
    if (!colour)
        return std::nullopt;

    // Rows of RGBA behind a filter byte of 0.
    std::string raw;
    raw.reserve(static_cast<std::size_t>(kSide) * (kSide * 4 + 1));
    double radius = kSide / 2.0;
    for (int y = 0; y < kSide; ++y) {
        raw.push_back(0);
        for (int x = 0; x < kSide; ++x) {
            double dx = x + 0.5 - radius;
            double dy = y + 0.5 - radius;
            bool inside = dx * dx + dy * dy <= (radius - 1) * (radius - 1);
            raw.push_back(static_cast<char>(*colour >> 16 & 0xFF));
            raw.push_back(static_cast<char>(*colour >> 8 & 0xFF));
            raw.push_back(static_cast<char>(*colour & 0xFF));
            raw.push_back(static_cast<char>(inside ? 0xFF : 0));
        }
    }
    uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<Bytef> compressed(compressedSize);
    if (compress(compressed.data(), &compressedSize, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size())) != Z_OK)
        return std::nullopt;

    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBigEndian(header, kSide);
    appendBigEndian(header, kSide);
    header += std::string { 8, 6, 0, 0, 0 }; // 8 bits, RGBA, deflate, no filter, no interlace
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", std::string(reinterpret_cast<const char*>(compressed.data()), compressedSize));
    appendChunk(out, "IEND", {});
    return out;
}
