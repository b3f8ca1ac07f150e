/*
 * Encodes a message with libqrencode and paints the modules as black squares into a white
 * one-byte-per-pixel buffer, from which the image is made.
 */
#include "graphics/QRCodeGenerator.h"

#include <qrencode.h>
#include <memory>
#include <vector>

CGImageRef QRCodeGenerator::make(const std::string& message, QRCorrectionLevel level, int scale, int quietZone)
{
    if (message.empty() || scale < 1 || quietZone < 0)
        return nullptr;
    // Indexed by QRCorrectionLevel, so the order must match that enum.
    static constexpr QRecLevel s_levels[] = { QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H };
    // Version 0 lets the library pick the smallest version that holds the message.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(message.size()), reinterpret_cast<const unsigned char*>(message.data()), 0, s_levels[static_cast<int>(level)]),
        QRcode_free);
    if (!code)
        return nullptr;
    // The quiet zone counts on both sides: 21 modules with a zone of 4 make 29, or 290 pixels at
    // scale 10.
    const long modules = code->width + 2L * quietZone;
    const long side = modules * scale;
    if (side > CGImage::kMaxDimension)
        return nullptr;
    // Starting white means the quiet zone and light modules need no painting.
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(side * side), 255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each module byte tells dark from light.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                // At scale 10 with a zone of 4, module 0 covers rows and columns 40 to 49.
                std::uint8_t* row = grey.data() + ((y + quietZone) * scale + dy) * side;
                std::fill_n(row + (x + quietZone) * scale, scale, 0);
            }
        }
    }
    return CGImage::createWithData(grey.data(), side, side, side, *CGBitmapLayout::make(CGColorSpaceCreateDeviceGray(), 8, kCGImageAlphaNone));
}
