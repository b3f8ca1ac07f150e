/*
 * Draws icons and QR codes pixel by pixel in memory and returns them as complete PNG files. Both
 * public methods check their input, build raw rows that each begin with a filter byte, and hand
 * them to one encoder, which compresses them with zlib and wraps them in PNG chunks. No state is
 * kept between calls.
 */
#include "maker-server/PageIcons.h"

#include <qrencode.h>
#include <zlib.h>

#include <algorithm>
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

// A PNG chunk is length, type, data, checksum. The length counts the data alone, while the CRC
// covers type and data, hence the joined body.
void appendChunk(std::string& out, const char type[4], const std::string& data)
{
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Takes exactly six hex digits in either case, four bits each with red highest: "ff8000" becomes
// 0xFF8000.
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
    // The size goes in as the buffer's capacity, the worst case for this input, and comes back
    // from compress as the bytes really written; IDAT must use the latter.
    uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<Bytef> compressed(compressedSize);
    if (compress(compressed.data(), &compressedSize, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size())) != Z_OK)
        return std::nullopt;

    // The explicit length 8 fixes the PNG signature's size without relying on a terminator.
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

bool inCircle(double x, double y, double centreX, double centreY, double radius)
{
    // Comparing squares avoids a square root; the edge itself counts as inside.
    return (x - centreX) * (x - centreX) + (y - centreY) * (y - centreY) <= radius * radius;
}

// Within `half` of the segment from (ax, ay) to (bx, by).
bool nearSegment(double x, double y, double ax, double ay, double bx, double by, double half)
{
    const double dx = bx - ax, dy = by - ay;
    // Projects the point onto the line as a fraction of the segment. Clamping to 0..1 makes the
    // nearest end count beyond the segment, which rounds the line's ends. The two ends must
    // differ, or the division is by zero.
    const double along = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return inCircle(x, y, ax + along * dx, ay + along * dy, half);
}

bool inDot(double x, double y)
{
    // With a side of 40 the centre is (20, 20) and the radius 19, which leaves a pixel of clear
    // margin at each edge.
    const double radius = PageIcons::kSide / 2.0;
    return inCircle(x, y, radius, radius, radius - 1);
}

// Three nodes joined by two lines, the sign a phone's user knows as "share".
bool inShareGlyph(double x, double y)
{
    const double side = PageIcons::kSide;
    const double leftX = side * 0.28, rightX = side * 0.72, topY = side * 0.24, middleY = side * 0.5, bottomY = side * 0.76;
    const double node = side * 0.11, line = side * 0.04;
    return inCircle(x, y, rightX, topY, node) || inCircle(x, y, leftX, middleY, node) || inCircle(x, y, rightX, bottomY, node)
        || nearSegment(x, y, leftX, middleY, rightX, topY, line) || nearSegment(x, y, leftX, middleY, rightX, bottomY, line);
}

constexpr int kColourTypeGrey = 0;
constexpr int kColourTypeRGBA = 6;

} // namespace

std::optional<std::string> PageIcons::png(std::string_view path)
{
    std::string_view prefix(kPrefix);
    std::string_view suffix(".png");
    if (!path.starts_with(prefix) || !path.ends_with(suffix))
        return std::nullopt;
    // The prefix ends in "/" and the suffix holds none, so the two cannot overlap and this length
    // cannot go below zero.
    auto name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    const bool share = name.starts_with(kSharePrefix);
    if (share)
        name.remove_prefix(std::string_view(kSharePrefix).size());
    auto colour = parseColour(name);
    if (!colour)
        return std::nullopt;

    // Rows of RGBA behind a filter byte of 0.
    std::string raw;
    // One filter byte and four bytes per pixel: 40 rows of 161 bytes.
    raw.reserve(static_cast<std::size_t>(kSide) * (kSide * 4 + 1));
    for (int y = 0; y < kSide; ++y) {
        raw.push_back(0);
        for (int x = 0; x < kSide; ++x) {
            // The half steps test each pixel at its centre, which keeps the shape symmetric.
            const bool inside = share ? inShareGlyph(x + 0.5, y + 0.5) : inDot(x + 0.5, y + 0.5);
            raw.push_back(static_cast<char>(*colour >> 16 & 0xFF));
            raw.push_back(static_cast<char>(*colour >> 8 & 0xFF));
            raw.push_back(static_cast<char>(*colour & 0xFF));
            // Pixels outside the shape keep the colour and differ only in alpha; there is no
            // smoothing in between.
            raw.push_back(static_cast<char>(inside ? 0xFF : 0));
        }
    }
    return encodePng(kSide, kSide, kColourTypeRGBA, raw);
}

std::optional<std::string> PageIcons::qrCodePng(std::string_view text)
{
    if (text.empty() || text.size() > kQRMaxText)
        return std::nullopt;
    // Version 0 lets the library pick the smallest symbol that fits. The result is the library's
    // allocation, so it is released with QRcode_free on every way out.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return std::nullopt;
    // The quiet border lies on both sides: a code 21 modules wide becomes 29 modules, or 174
    // pixels.
    int modules = code->width + 2 * kQRQuietModules;
    int side = modules * kQRModulePixels;
    std::string raw;
    raw.reserve(static_cast<std::size_t>(side) * (side + 1));
    for (int y = 0; y < side; ++y) {
        raw.push_back(0);
        // Maps a pixel to its module; rows 0 to 23 give -4 to -1, the border, and row 24 gives
        // module 0.
        int row = y / kQRModulePixels - kQRQuietModules;
        for (int x = 0; x < side; ++x) {
            int column = x / kQRModulePixels - kQRQuietModules;
            // The range tests must come before the lookup, since border pixels have no module in
            // the data. Only the lowest bit of a module's byte tells dark from light.
            bool dark = row >= 0 && row < code->width && column >= 0 && column < code->width && (code->data[row * code->width + column] & 1);
            raw.push_back(static_cast<char>(dark ? 0 : 0xFF));
        }
    }
    return encodePng(side, side, kColourTypeGrey, raw);
}
