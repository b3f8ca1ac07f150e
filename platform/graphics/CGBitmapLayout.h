#pragma once

#include "graphics/CGColorSpace.h"

#include <cstddef>
#include <cstdint>
#include <optional>

enum CGImageAlphaInfo : std::uint32_t {
    kCGImageAlphaNone = 0,
    kCGImageAlphaPremultipliedLast = 1,
    kCGImageAlphaPremultipliedFirst = 2,
    kCGImageAlphaLast = 3,
    kCGImageAlphaFirst = 4,
    kCGImageAlphaNoneSkipLast = 5,
    kCGImageAlphaNoneSkipFirst = 6,
    kCGImageAlphaOnly = 7,
};

using CGBitmapInfo = std::uint32_t;
inline constexpr CGBitmapInfo kCGBitmapAlphaInfoMask = 0x1F;
inline constexpr CGBitmapInfo kCGBitmapByteOrderMask = 0x7000;
inline constexpr CGBitmapInfo kCGBitmapByteOrderDefault = 0;
inline constexpr CGBitmapInfo kCGBitmapByteOrder32Little = 2 << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrder32Big = 4 << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrder32Host = kCGBitmapByteOrder32Little;

// Where the channels of one pixel sit in memory for a bitmap description, and conversion of
// rows between that layout and the premultiplied native-endian ARGB words Cairo draws into.
// The layouts a bitmap context accepts: 8-bit grey without alpha, and 32-bit RGB with
// premultiplied or skipped alpha first or last, in either byte order.
class CGBitmapLayout {
public:
    static std::optional<CGBitmapLayout> make(const CGColorSpaceRef& space, std::size_t bitsPerComponent, CGBitmapInfo info);
    // The layout images keep their pixels in: Cairo's own.
    static CGBitmapLayout native();

    std::size_t bytesPerPixel() const { return m_grey ? 1 : 4; }
    bool hasAlpha() const { return m_alpha >= 0; }
    bool isGrey() const { return m_grey; }
    bool isNative() const;
    CGBitmapInfo bitmapInfo() const { return m_info; }
    CGColorSpaceRef colorSpace() const;

    void toNative(const std::uint8_t* row, std::uint32_t* native, std::size_t width) const;
    void fromNative(const std::uint32_t* native, std::uint8_t* row, std::size_t width) const;

private:
    CGBitmapLayout(CGBitmapInfo info, bool grey, int red, int green, int blue, int alpha)
        : m_info(info), m_grey(grey), m_red(red), m_green(green), m_blue(blue), m_alpha(alpha) { }

    CGBitmapInfo m_info;
    bool m_grey;
    // Byte offsets within a pixel; -1 for a channel that is absent or skipped.
    int m_red, m_green, m_blue, m_alpha;
};
