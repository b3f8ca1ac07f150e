/*
 * Encodes text as a small QR picture and enlarges it in a grey bitmap; the scaling step takes
 * other images too and returns null for a missing or empty one.
 */
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+QVWQRCode.h"

#include "graphics/CGContext.h"
#include "graphics/QRCodeGenerator.h"

#include <algorithm>

namespace {

// The generator leaves one module of margin around the code.
constexpr int kQuietZoneModules = 1;

}

std::shared_ptr<UIImage> qv_imageWithQr(const std::string& text, CGFloat size)
{
    return createNonInterpolatedUIImageFormCIImage(QRCodeGenerator::make(text, QRCorrectionLevel::M, 1, kQuietZoneModules), size);
}

std::shared_ptr<UIImage> createNonInterpolatedUIImageFormCIImage(const CGImageRef& image, CGFloat size)
{
    if (!image || image->width() == 0 || image->height() == 0)
        return nullptr;
    auto extentWidth = static_cast<CGFloat>(image->width());
    auto extentHeight = static_cast<CGFloat>(image->height());
    // The smaller factor wins: a 20 × 10 image at side 100 allows 5 and 10, so 5 gives 100 × 50.
    // Fractions of a pixel are cut off below.
    CGFloat scale = std::min(size / extentWidth, size / extentHeight);
    auto width = static_cast<std::size_t>(extentWidth * scale);
    auto height = static_cast<std::size_t>(extentHeight * scale);
    CGContextRef context = CGBitmapContextCreate(nullptr, width, height, 8, 0, CGColorSpaceCreateDeviceGray(), kCGImageAlphaNone);
    if (!context)
        return nullptr;
    // Smoothing would blur the edges between modules into grey and make the code harder to scan.
    CGContextSetInterpolationQuality(context, kCGInterpolationNone);
    CGContextScaleCTM(context, scale, scale);
    CGContextDrawImage(context, CGRectMake(0, 0, extentWidth, extentHeight), image);
    return UIImage::imageWithCGImage(CGBitmapContextCreateImage(context));
}
