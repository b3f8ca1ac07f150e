#pragma once

#include "foundation/Data.h"
#include "graphics/UIImage.h"

#include <cstdint>
#include <memory>
#include <vector>

// A width × height image of one opaque colour (0xRRGGBB).
inline std::shared_ptr<UIImage> solidImage(std::size_t width, std::size_t height, std::uint32_t rgb)
{
    std::vector<std::uint32_t> pixels(width * height, 0xFF000000u | rgb);
    CGImageRef bitmap = CGImage::createWithData(reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height,
        width * 4, CGBitmapLayout::native());
    return UIImage::imageWithCGImage(bitmap);
}

inline Data solidPNG(std::size_t width, std::size_t height, std::uint32_t rgb)
{
    return UIImagePNGRepresentation(solidImage(width, height, rgb)).value_or(Data());
}

// The colour (0xRRGGBB) of an image's top-left pixel, 0 when there is no image.
inline std::uint32_t colourOf(const std::shared_ptr<UIImage>& image)
{
    if (!image || !image->CGImage())
        return 0;
    return image->CGImage()->pixelAt(0, 0) & 0xFFFFFF;
}
