#pragma once

#include "foundation/Data.h"
#include "graphics/CGImage.h"

#include <optional>
#include <span>

// PNG (Cairo) and JPEG (gdk-pixbuf) reading and writing. Other formats, and images over the
// pixel budget, are refused: files and downloads are outside input.
class ImageCodec {
public:
    // Width × height beyond which an image is not decoded.
    static constexpr std::size_t kMaxPixels = 64 * 1024 * 1024;

    static bool isPNG(std::span<const std::uint8_t> bytes);
    static bool isJPEG(std::span<const std::uint8_t> bytes);
    static bool isGIF(std::span<const std::uint8_t> bytes);

    // nullptr for data that is not a whole PNG or JPEG.
    static CGImageRef decode(std::span<const std::uint8_t> bytes);
    static std::optional<Data> encodePNG(const CGImage& image);
    // quality 0...1; alpha is dropped, what is transparent comes out black.
    static std::optional<Data> encodeJPEG(const CGImage& image, CGFloat quality);
};
