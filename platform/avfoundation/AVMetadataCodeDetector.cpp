/*
 * Reads barcodes and QR codes from one frame. A frame is turned into 8-bit grey pixels, enlarged
 * by a whole factor when small, and scanned by a zbar scanner made for that call with only the
 * requested types enabled. Results come back with corners and bounds scaled to 0 to 1, so the
 * enlargement doesn't show in them. One table pairs zbar's symbol types with the metadata type
 * strings and serves the supported list, the enabling and the translation of results.
 */
#include "AVMetadataCodeDetector.h"

#include <algorithm>
#include <utility>
#include <zbar.h>

using namespace zbar;

namespace {

// Frames smaller than this are enlarged, so that codes of one pixel per module still read.
constexpr std::size_t kSmallSide = 400;

// A type must have a row here to be offered, enabled or reported. The vector is never freed, so it
// stays usable while other statics are being destroyed.
const std::vector<std::pair<zbar_symbol_type_t, std::string>>& symbolTypes()
{
    static const auto* types = new std::vector<std::pair<zbar_symbol_type_t, std::string>> {
        { ZBAR_QRCODE, AVMetadataObjectTypeQRCode },
        { ZBAR_EAN13, AVMetadataObjectTypeEAN13Code },
        { ZBAR_EAN8, AVMetadataObjectTypeEAN8Code },
        { ZBAR_UPCE, AVMetadataObjectTypeUPCECode },
        { ZBAR_CODE39, AVMetadataObjectTypeCode39Code },
        { ZBAR_CODE128, AVMetadataObjectTypeCode128Code },
    };
    return *types;
}

// Luminance over white, so transparent parts read as paper.
std::vector<unsigned char> greyPixels(const CGImage& frame, std::size_t factor)
{
    const std::size_t width = frame.width() * factor, height = frame.height() * factor;
    std::vector<unsigned char> grey(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // Integer division repeats each source pixel factor times across and down, which keeps
            // module edges sharp.
            const std::uint32_t p = frame.pixelAt(x / factor, y / factor);
            // Adding the missing alpha to each channel lays premultiplied colour over white: a
            // fully clear pixel of 0 gets 255 in each channel and comes out as 255.
            const std::uint32_t clear = 255 - (p >> 24);
            const std::uint32_t r = ((p >> 16) & 0xFF) + clear, g = ((p >> 8) & 0xFF) + clear, b = (p & 0xFF) + clear;
            // The weights add up to 10000 and the 5000 rounds to nearest. The cap keeps channels
            // that exceed 255 after the addition from wrapping in the byte.
            grey[y * width + x] = static_cast<unsigned char>(std::min<std::uint32_t>(255, (r * 2126 + g * 7152 + b * 722 + 5000) / 10000));
        }
    }
    return grey;
}

}

const std::vector<std::string>& AVMetadataCodeDetector::supportedTypes()
{
    static const auto* types = [] {
        auto* list = new std::vector<std::string>;
        for (const auto& [symbol, type] : symbolTypes())
            list->push_back(type);
        return list;
    }();
    return *types;
}

std::vector<std::shared_ptr<AVMetadataObject>> AVMetadataCodeDetector::detect(const CGImage& frame, const std::vector<std::string>& types)
{
    if (frame.width() == 0 || frame.height() == 0 || types.empty())
        return {};
    // Based on the longer side and rounded down: 150 pixels give a factor of 2, while 250 give 1
    // and stay as they are. For 640 the division gives 0, which is raised to 1.
    const std::size_t factor = std::max<std::size_t>(1, kSmallSide / std::max(frame.width(), frame.height()));
    const std::size_t width = frame.width() * factor, height = frame.height() * factor;
    auto grey = greyPixels(frame, factor);

    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // Switches every symbol type off first, since zbar starts with some enabled; the loop then
    // turns on just the requested ones.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (const auto& [symbol, type] : symbolTypes())
        if (std::find(types.begin(), types.end(), type) != types.end())
            zbar_image_scanner_set_config(scanner, symbol, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // With no cleanup handler zbar doesn't free the pixels, so grey must outlive the image.
    zbar_image_set_data(image, grey.data(), grey.size(), nullptr);

    std::vector<std::shared_ptr<AVMetadataObject>> found;
    if (zbar_scan_image(scanner, image) > 0) {
        for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image); symbol; symbol = zbar_symbol_next(symbol)) {
            auto known = std::find_if(symbolTypes().begin(), symbolTypes().end(),
                [symbol](const auto& entry) { return entry.first == zbar_symbol_get_type(symbol); });
            if (known == symbolTypes().end())
                continue;
            std::vector<CGPoint> corners;
            // Starts inside out, so the first corner sets all four limits.
            CGFloat minX = 1, minY = 1, maxX = 0, maxY = 0;
            for (unsigned i = 0; i < zbar_symbol_get_loc_size(symbol); ++i) {
                // Dividing by the enlarged size cancels the factor: x 150 of 300 is 0.5, just as
                // 75 of 150 would be.
                const CGPoint corner { static_cast<CGFloat>(zbar_symbol_get_loc_x(symbol, i)) / static_cast<CGFloat>(width),
                    static_cast<CGFloat>(zbar_symbol_get_loc_y(symbol, i)) / static_cast<CGFloat>(height) };
                corners.push_back(corner);
                minX = std::min(minX, corner.x);
                minY = std::min(minY, corner.y);
                maxX = std::max(maxX, corner.x);
                maxY = std::max(maxY, corner.y);
            }
            const CGRect bounds = corners.empty() ? CGRectZero : CGRectMake(minX, minY, maxX - minX, maxY - minY);
            // The explicit length keeps payloads that contain zero bytes whole.
            found.push_back(std::make_shared<AVMetadataMachineReadableCodeObject>(known->second, bounds,
                std::string(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol)), std::move(corners)));
        }
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}
