#include "maker-server/PageIcons.h"

#include <qrencode.h>
#include <zlib.h>

#include <array>
#include <memory>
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

// An 8-bit PNG of rows that each start with the filter byte 0.
std::optional<std::string> encodePng(int width, int height, int colourType, const std::string& raw)
{
    uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<Bytef> compressed(compressedSize);
    if (compress(compressed.data(), &compressedSize, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size())) != Z_OK)
        return std::nullopt;

    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string { 8, static_cast<char>(colourType), 0, 0, 0 }; // 8 bits, deflate, no filter, no interlace
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", std::string(reinterpret_cast<const char*>(compressed.data()), compressedSize));
    appendChunk(out, "IEND", {});
    return out;
}

constexpr int kColourTypeGrey = 0;
constexpr int kColourTypeRGBA = 6;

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
    return encodePng(kSide, kSide, kColourTypeRGBA, raw);
}

std::optional<std::string> PageIcons::qrCodePng(std::string_view text)
{
    if (text.empty() || text.size() > kQRMaxText)
        return std::nullopt;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return std::nullopt;
    int modules = code->width + 2 * kQRQuietModules;
    int side = modules * kQRModulePixels;
    std::string raw;
    raw.reserve(static_cast<std::size_t>(side) * (side + 1));
    for (int y = 0; y < side; ++y) {
        raw.push_back(0);
        int row = y / kQRModulePixels - kQRQuietModules;
        for (int x = 0; x < side; ++x) {
            int column = x / kQRModulePixels - kQRQuietModules;
            bool dark = row >= 0 && row < code->width && column >= 0 && column < code->width && (code->data[row * code->width + column] & 1);
            raw.push_back(static_cast<char>(dark ? 0 : 0xFF));
        }
    }
    return encodePng(side, side, kColourTypeGrey, raw);
}
