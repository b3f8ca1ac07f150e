/*
 * Reads QR codes by turning the image into an enlarged greyscale copy and handing it to a zbar
 * scanner limited to QR codes. The grey buffer, the zbar frame and the symbols depend on one
 * another, so messages are copied out before the frame is destroyed.
 */
#include "graphics/QRCodeDetector.h"

#include <algorithm>
#include <zbar.h>

using namespace zbar;

namespace {

// Below this side an image is enlarged, so that codes of one pixel per module still read.
constexpr std::size_t kSmallSide = 400;

}

std::vector<std::string> QRCodeDetector::messagesInImage(const CGImage& image)
{
    // Whole-number division keeps modules evenly sized: 100 by 50 gives a factor of 4 and 400 by
    // 200, while 300 gives 1 and stays as it is.
    std::size_t factor = std::max<std::size_t>(1, kSmallSide / std::max(image.width(), image.height()));
    std::size_t width = image.width() * factor, height = image.height() * factor;
    // Luminance over white: transparent parts read as paper, not as ink.
    std::vector<unsigned char> grey(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t p = image.pixelAt(x / factor, y / factor);
            std::uint32_t transparent = 255 - (p >> 24);
            // With premultiplied channels, adding the missing alpha is blending over white: a
            // fully transparent pixel becomes 255 in each channel.
            std::uint32_t r = ((p >> 16) & 0xFF) + transparent, g = ((p >> 8) & 0xFF) + transparent, b = (p & 0xFF) + transparent;
            // The weights add up to 10000, so white stays 255, and the 5000 rounds to nearest.
            grey[y * width + x] = static_cast<unsigned char>((r * 2126 + g * 7152 + b * 722 + 5000) / 10000);
        }
    }

    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // Switches off every symbology before QR is switched back on; the other order would disable
    // both.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* frame = zbar_image_create();
    zbar_image_set_format(frame, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(frame, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // With no cleanup handler zbar does not free the pixels; the vector owns them and must outlive
    // the frame.
    zbar_image_set_data(frame, grey.data(), grey.size(), nullptr);

    std::vector<std::string> messages;
    if (zbar_scan_image(scanner, frame) > 0) {
        for (const zbar_symbol_t* symbol = zbar_image_first_symbol(frame); symbol; symbol = zbar_symbol_next(symbol)) {
            // The explicit length keeps messages that contain zero bytes whole.
            if (zbar_symbol_get_type(symbol) == ZBAR_QRCODE)
                messages.emplace_back(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
        }
    }
    zbar_image_destroy(frame);
    zbar_image_scanner_destroy(scanner);
    return messages;
}
