/*
 * Describes a pixel by the byte offsets of its channels and converts rows between that layout and
 * Cairo's premultiplied ARGB words. make turns a colour space and info flags into offsets, or
 * refuses them; as the constructor is private, the row loops can trust the offsets and check
 * nothing. Both loops walk the caller's row by bytesPerPixel, so each buffer must hold width
 * pixels.
 */
#include "graphics/CGBitmapLayout.h"

#include <algorithm>
#include <bit>

namespace {

// Byte offset in memory of a channel that sits at the given position of the big-endian word.
int offset(int bigEndianPosition, bool little)
{
    // In an ARGB word alpha has position 0: byte 0 in big-endian memory, byte 3 in little-endian.
    return little ? 3 - bigEndianPosition : bigEndianPosition;
}

}

std::optional<CGBitmapLayout> CGBitmapLayout::make(const CGColorSpaceRef& space, std::size_t bitsPerComponent, CGBitmapInfo info)
{
    if (!space || bitsPerComponent != 8)
        return std::nullopt;
    auto alpha = static_cast<CGImageAlphaInfo>(info & kCGBitmapAlphaInfoMask);
    CGBitmapInfo order = info & kCGBitmapByteOrderMask;
    if (space->model() == CGColorSpaceModel::Monochrome) {
        if (alpha != kCGImageAlphaNone || (order != kCGBitmapByteOrderDefault))
            return std::nullopt;
        // The zero colour offsets are placeholders, since both row loops test m_grey first; the -1
        // makes hasAlpha false.
        return CGBitmapLayout(info, true, 0, 0, 0, -1);
    }
    // The default order leaves little false below, so it gives the same offsets as 32Big.
    if (order != kCGBitmapByteOrderDefault && order != kCGBitmapByteOrder32Little && order != kCGBitmapByteOrder32Big)
        return std::nullopt;
    bool little = order == kCGBitmapByteOrder32Little;
    switch (alpha) {
    case kCGImageAlphaPremultipliedFirst:
    case kCGImageAlphaNoneSkipFirst:
        return CGBitmapLayout(info, false, offset(1, little), offset(2, little), offset(3, little),
            alpha == kCGImageAlphaPremultipliedFirst ? offset(0, little) : -1);
    case kCGImageAlphaPremultipliedLast:
    case kCGImageAlphaNoneSkipLast:
        return CGBitmapLayout(info, false, offset(0, little), offset(1, little), offset(2, little),
            alpha == kCGImageAlphaPremultipliedLast ? offset(3, little) : -1);
    default:
        // Straight alpha, no alpha at 24 bits and alpha-only bitmaps are not drawable.
        return std::nullopt;
    }
}

CGBitmapLayout CGBitmapLayout::native()
{
    static_assert(std::endian::native == std::endian::little, "pixel words are read as little-endian");
    return *make(CGColorSpaceCreateDeviceRGB(), 8, kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
}

bool CGBitmapLayout::isNative() const
{
    // A skipped alpha has offset -1 and fails here even with matching colour offsets, because its
    // fourth byte is not valid alpha.
    return !m_grey && m_alpha == 3 && m_red == 2 && m_green == 1 && m_blue == 0;
}

CGColorSpaceRef CGBitmapLayout::colorSpace() const
{
    return m_grey ? CGColorSpaceCreateDeviceGray() : CGColorSpaceCreateDeviceRGB();
}

void CGBitmapLayout::toNative(const std::uint8_t* row, std::uint32_t* native, std::size_t width) const
{
    std::size_t step = bytesPerPixel();
    for (std::size_t x = 0; x < width; ++x, row += step) {
        // Grey and skipped-alpha pixels keep this 255 and come out opaque.
        std::uint32_t r, g, b, a = 255;
        if (m_grey) {
            r = g = b = row[0];
        } else {
            r = row[m_red];
            g = row[m_green];
            b = row[m_blue];
            if (m_alpha >= 0) {
                a = row[m_alpha];
                // Premultiplied data can hold colour above alpha; Cairo must never see that.
                r = std::min(r, a);
                g = std::min(g, a);
                b = std::min(b, a);
            }
        }
        native[x] = a << 24 | r << 16 | g << 8 | b;
    }
}

void CGBitmapLayout::fromNative(const std::uint32_t* native, std::uint8_t* row, std::size_t width) const
{
    std::size_t step = bytesPerPixel();
    for (std::size_t x = 0; x < width; ++x, row += step) {
        std::uint32_t word = native[x];
        std::uint8_t a = word >> 24, r = word >> 16, g = word >> 8, b = word;
        // The weights add up to 10000 and the 5000 rounds to nearest: white stays 255, pure red
        // gives 547130 / 10000 = 54.
        if (m_grey) {
            // Grey bitmaps have no alpha: what is drawn is seen over black, like the platform.
            row[0] = static_cast<std::uint8_t>((r * 2126 + g * 7152 + b * 722 + 5000) / 10000);
            continue;
        }
        row[m_red] = r;
        row[m_green] = g;
        row[m_blue] = b;
        // Without alpha the spare byte is still written as 255. The four offsets 0 to 3 sum to 6,
        // so subtracting the colours finds it: 6 - 2 - 1 - 0 = 3.
        if (m_alpha >= 0)
            row[m_alpha] = a;
        else
            row[6 - m_red - m_green - m_blue] = 255;
    }
}
