/*
 * Blurs, tints and recolours images in two stages: pixels are filtered in plain memory, then
 * layered in an image context. The preset effects differ only in the radius, tint and saturation
 * they hand to applyBlurWithRadius. That function copies the image into two equal bitmaps and lets
 * the filters write back and forth between them, since each pass reads one and fills the other. A
 * blurred result is drawn over the original, with the tint last. applyBlurOnImage is a separate,
 * simpler path with one pass and no tint.
 */
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+ImageEffects.h"

#include "foundation/NSString+Format.h"
#include "graphics/CGContext.h"
#include "graphics/UIGraphics.h"
#include "graphics/vImage.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr CGFloat kSqrtTwoPi = 2.5066282746310002;

void logError(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
}

// Pixels in the native premultiplied 32-bit layout, which the blur and the saturation matrix
// (rows blue, green, red, alpha) read in memory order.
struct Bitmap {
    std::vector<std::uint8_t> pixels;
    std::size_t width { 0 };
    std::size_t height { 0 };

    vImage_Buffer buffer() { return { pixels.data(), height, width, width * 4 }; }
    CGImageRef image() const { return CGImage::createWithData(pixels.data(), width, height, width * 4, CGBitmapLayout::native()); }
};

// The image drawn upright into a bitmap of its size at the scale.
Bitmap bitmapOf(const CGImageRef& image, CGSize size, CGFloat scale)
{
    Bitmap bitmap;
    // The small subtraction stops rounding noise from adding a pixel: 100.0000001 would otherwise
    // round up to 101.
    bitmap.width = static_cast<std::size_t>(std::ceil(size.width * scale - 1e-6));
    bitmap.height = static_cast<std::size_t>(std::ceil(size.height * scale - 1e-6));
    bitmap.pixels.assign(bitmap.width * bitmap.height * 4, 0);
    CGContextRef context = CGBitmapContextCreate(bitmap.pixels.data(), bitmap.width, bitmap.height, 8, bitmap.width * 4,
        CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    // An empty bitmap marks the failure; callers test its pixels before using the buffers.
    if (!context)
        return {};
    CGContextDrawImage(context, CGRectMake(0, 0, bitmap.width, bitmap.height), image);
    return bitmap;
}

// At s = 1 this rounds to the identity, and at s = 0 each colour channel gets the same weighted
// sum, which is grey; above 1 the channels move apart. Entries are fixed point with 256 as 1.0,
// matching the divisor passed to the matrix call: for s = 1.8 the first is 1.74224 × 256, rounded
// to 446.
std::array<std::int16_t, 16> saturationMatrix(CGFloat s)
{
    const CGFloat matrix[16] = {
        0.0722 + 0.9278 * s, 0.0722 - 0.0722 * s, 0.0722 - 0.0722 * s, 0,
        0.7152 - 0.7152 * s, 0.7152 + 0.2848 * s, 0.7152 - 0.7152 * s, 0,
        0.2126 - 0.2126 * s, 0.2126 - 0.2126 * s, 0.2126 + 0.7873 * s, 0,
        0, 0, 0, 1,
    };
    std::array<std::int16_t, 16> fixed {};
    for (std::size_t i = 0; i < 16; ++i)
        fixed[i] = static_cast<std::int16_t>(std::lround(matrix[i] * 256));
    return fixed;
}

// Replaces the colour's own alpha, reading grey colours (two components, white and alpha) apart
// from RGB ones. A colour readable as neither is returned unchanged, and no colour stays none, so
// no tint is drawn.
std::shared_ptr<UIColor> withTintAlpha(const std::shared_ptr<UIColor>& color)
{
    constexpr CGFloat kAlpha = 0.6;
    if (!color)
        return nullptr;
    CGFloat white, red, green, blue, alpha;
    if (CGColorGetNumberOfComponents(color->CGColor()) == 2 && color->getWhite(&white, &alpha))
        return UIColor::colorWithWhite(white, kAlpha);
    if (color->getRed(&red, &green, &blue, &alpha))
        return UIColor::colorWithRed(red, green, blue, kAlpha);
    return color;
}

}

std::shared_ptr<UIImage> applyLightEffect(const UIImage& image)
{
    return applyBlurWithRadius(image, 30, UIColor::colorWithWhite(1.0, 0.3), 1.8, nullptr);
}

std::shared_ptr<UIImage> applyExtraLightEffect(const UIImage& image)
{
    return applyBlurWithRadius(image, 20, UIColor::colorWithWhite(0.97, 0.82), 1.8, nullptr);
}

std::shared_ptr<UIImage> applyDarkEffect(const UIImage& image)
{
    return applyBlurWithRadius(image, 20, UIColor::colorWithWhite(0.11, 0.73), 1.8, nullptr);
}

std::shared_ptr<UIImage> applyTintEffectWithColor(const UIImage& image, const std::shared_ptr<UIColor>& tintColor)
{
    return applyBlurWithRadius(image, 10, withTintAlpha(tintColor), -1, nullptr);
}

// Computes floor(r × 3 × √(2π) / 4 + 0.5) with r in pixels, then makes an even side odd, because
// the box needs a centre pixel. Radius 10 at scale 2 gives 38, so 39; radius 20 gives 75, already
// odd.
std::uint32_t applyBlurBoxSize(CGFloat blurRadius, CGFloat screenScale)
{
    CGFloat inputRadius = blurRadius * screenScale;
    auto side = static_cast<std::uint32_t>(std::floor(inputRadius * 3 * kSqrtTwoPi / 4 + 0.5));
    return side % 2 == 0 ? side + 1 : side;
}

std::shared_ptr<UIImage> applyBlurWithRadius(const UIImage& image, CGFloat blurRadius, const std::shared_ptr<UIColor>& tintColor,
    CGFloat saturationDeltaFactor, const std::shared_ptr<UIImage>& maskImage)
{
    CGSize size = image.size();
    if (size.width < 1 || size.height < 1) {
        logError(stringWithFormat("*** error: invalid size: (%.2f x %.2f). Both dimensions must be >= 1: %@", size.width, size.height, image.description()));
        return nullptr;
    }
    if (!image.CGImage()) {
        logError(stringWithFormat("*** error: image must be backed by a CGImage: %@", image.description()));
        return nullptr;
    }
    if (maskImage && !maskImage->CGImage()) {
        logError(stringWithFormat("*** error: maskImage must be backed by a CGImage: %@", maskImage->description()));
        return nullptr;
    }

    CGFloat scale = UIGraphicsGetMainScreenScale();
    bool hasBlur = blurRadius > FLT_EPSILON;
    bool hasSaturationChange = std::fabs(saturationDeltaFactor - 1) > FLT_EPSILON;
    CGImageRef effectImage;
    if (hasBlur || hasSaturationChange) {
        Bitmap in = bitmapOf(image.CGImage(), size, scale);
        Bitmap out = in;
        if (in.pixels.empty())
            return nullptr;
        // Both buffers point into the vectors' storage, so neither bitmap may be resized while
        // they are in use.
        vImage_Buffer inBuffer = in.buffer();
        vImage_Buffer outBuffer = out.buffer();
        if (hasBlur) {
            std::uint32_t side = applyBlurBoxSize(blurRadius, scale);
            // The three passes go from in to out, back to in, and to out again, so the blurred
            // pixels end up in out. Extending the edges repeats border pixels, which keeps a
            // background colour from bleeding in at the rim.
            vImageBoxConvolve_ARGB8888(&inBuffer, &outBuffer, nullptr, 0, 0, side, side, nullptr, kvImageEdgeExtend);
            vImageBoxConvolve_ARGB8888(&outBuffer, &inBuffer, nullptr, 0, 0, side, side, nullptr, kvImageEdgeExtend);
            vImageBoxConvolve_ARGB8888(&inBuffer, &outBuffer, nullptr, 0, 0, side, side, nullptr, kvImageEdgeExtend);
        }
        bool swapped = false;
        if (hasSaturationChange) {
            std::array<std::int16_t, 16> matrix = saturationMatrix(saturationDeltaFactor);
            if (hasBlur) {
                // The blurred pixels are in out, so the matrix writes back to in, and the flag
                // records which bitmap holds the result.
                vImageMatrixMultiply_ARGB8888(&outBuffer, &inBuffer, matrix.data(), 256, nullptr, nullptr, kvImageNoFlags);
                swapped = true;
            } else {
                vImageMatrixMultiply_ARGB8888(&inBuffer, &outBuffer, matrix.data(), 256, nullptr, nullptr, kvImageNoFlags);
            }
        }
        effectImage = swapped ? in.image() : out.image();
    }

    UIGraphicsBeginImageContextWithOptions(size, false, scale);
    CGContextRef output = UIGraphicsGetCurrentContext();
    // Together these map y to height − y, because CGContextDrawImage expects an upward y axis
    // while this context's runs down; without them the pictures would land upside down.
    CGContextScaleCTM(output, 1, -1);
    CGContextTranslateCTM(output, 0, -size.height);
    CGRect rect = CGRectMake(0, 0, size.width, size.height);
    CGContextDrawImage(output, rect, image.CGImage());
    if (hasBlur && effectImage) {
        CGContextSaveGState(output);
        // The clip sits inside the saved state, so it limits the blurred layer but not the tint
        // that follows.
        if (maskImage)
            CGContextClipToMask(output, rect, maskImage->CGImage());
        CGContextDrawImage(output, rect, effectImage);
        CGContextRestoreGState(output);
    }
    if (tintColor) {
        CGContextSaveGState(output);
        CGContextSetFillColorWithColor(output, tintColor->CGColor());
        CGContextFillRect(output, rect);
        CGContextRestoreGState(output);
    }
    std::shared_ptr<UIImage> result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

std::shared_ptr<UIImage> applyBlurOnImage(const std::shared_ptr<UIImage>& image, CGFloat blur)
{
    if (!image || !image->CGImage())
        return nullptr;
    int percent = blur < 0 || blur > 1 ? 50 : static_cast<int>(blur * 100);
    // 25 percent gives 25 − 1 − 1 = 23 and 50 gives 50 − 0 − 1 = 49: the side is odd either way,
    // as the convolution requires.
    int side = percent - percent % 2 - 1;
    if (side < 1)
        return nullptr;
    const CGImageRef& source = image->CGImage();
    // Scale 1 with the bitmap's own width and height keeps one pixel per source pixel, whatever
    // the image's scale.
    Bitmap in = bitmapOf(source, CGSizeMake(source->width(), source->height()), 1);
    if (in.pixels.empty())
        return nullptr;
    Bitmap out = in;
    vImage_Buffer inBuffer = in.buffer();
    vImage_Buffer outBuffer = out.buffer();
    vImage_Error error = vImageBoxConvolve_ARGB8888(&inBuffer, &outBuffer, nullptr, 0, 0, static_cast<std::uint32_t>(side),
        static_cast<std::uint32_t>(side), nullptr, kvImageEdgeExtend);
    if (error != kvImageNoError) {
        logError(stringWithFormat("error from convolution %ld", error));
        return nullptr;
    }
    return UIImage::imageWithCGImage(out.image());
}
