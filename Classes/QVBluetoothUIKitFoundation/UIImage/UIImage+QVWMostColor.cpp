/*
 * Finds the dominant colour by drawing the image into a small fixed bitmap and counting identical
 * pixels, so 2,500 pixels are examined whatever the image's size.
 */
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+QVWMostColor.h"

#include "graphics/CGContext.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace {

constexpr std::size_t kSide = 50;
constexpr std::size_t kBytesPerRow = kSide * 4;

}

std::shared_ptr<UIColor> qvw_mostColor(const UIImage& image)
{
    if (!image.CGImage())
        return nullptr;
    std::vector<std::uint8_t> pixels(kBytesPerRow * kSide);
    CGContextRef context = CGBitmapContextCreate(pixels.data(), kSide, kSide, 8, kBytesPerRow, CGColorSpaceCreateDeviceRGB(),
        kCGImageAlphaPremultipliedLast);
    if (!context)
        return nullptr;
    CGContextDrawImage(context, CGRectMake(0, 0, kSide, kSide), image.CGImage());

    using Quadruple = std::array<std::uint8_t, 4>;
    std::map<Quadruple, std::size_t> counts;
    Quadruple most {};
    std::size_t mostCount = 0;
    for (std::size_t offset = 0; offset < pixels.size(); offset += 4) {
        // The context stores red, green, blue, alpha in that order. Pixels match only when all
        // four bytes are equal, so near shades are counted apart.
        Quadruple pixel { pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3] };
        std::size_t count = ++counts[pixel];
        // Strictly greater, so on a tie the colour that reached the count first stays.
        if (count > mostCount) {
            mostCount = count;
            most = pixel;
        }
    }
    return UIColor::colorWithRed(most[0] / 255.0, most[1] / 255.0, most[2] / 255.0, most[3] / 255.0);
}
