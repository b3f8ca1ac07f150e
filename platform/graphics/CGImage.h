#pragma once

#include "graphics/CGBitmapLayout.h"
#include "graphics/CGGeometry.h"
#include "graphics/CairoPtr.h"

#include <cairo.h>
#include <cstdint>
#include <memory>
#include <vector>

class CGImage;
using CGImageRef = std::shared_ptr<const CGImage>;

// An immutable bitmap. Pixels are kept as premultiplied ARGB words in a Cairo image surface;
// the layout it was described with (grey, opaque, RGBA ...) is what copyData hands out.
class CGImage {
public:
    // Maximum width and height in pixels (Cairo's limit).
    static constexpr int kMaxDimension = 32767;

    // Takes a reference to the surface, which nobody may draw into afterwards.
    CGImage(cairo_surface_t* surface, CGBitmapLayout layout);
    CGImage(const CGImage&) = delete;
    CGImage& operator=(const CGImage&) = delete;

    // Copies the pixels of a premultiplied ARGB32 surface; nullptr when it has none.
    static CGImageRef createCopyOfSurface(cairo_surface_t* surface, CGBitmapLayout layout = CGBitmapLayout::native());
    // The same, into a bitmap the pool takes back once the image goes: for the short-lived
    // pictures of a frame (a context's image), not for images kept for long (GIF frames), which
    // would push out the bitmaps worth reusing.
    static CGImageRef createPooledCopyOfSurface(cairo_surface_t* surface, CGBitmapLayout layout);
    // Reads rows in the given layout; nullptr for sizes out of range or a short buffer.
    static CGImageRef createWithData(const std::uint8_t* data, std::size_t width, std::size_t height, std::size_t bytesPerRow, const CGBitmapLayout& layout);

    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    const CGBitmapLayout& layout() const { return m_layout; }
    cairo_surface_t* surface() const { return m_surface.get(); }
    // Premultiplied ARGB word of one pixel (row 0 is the top); 0 outside the image.
    std::uint32_t pixelAt(std::size_t x, std::size_t y) const;

    std::size_t bytesPerRow() const { return m_width * m_layout.bytesPerPixel(); }
    // The pixels in the image's own layout, rows top to bottom, bytesPerRow() apart.
    std::vector<std::uint8_t> copyData() const;
    // The part inside the rectangle (in pixels, rounded outwards), or nullptr when none is.
    CGImageRef createWithImageInRect(CGRect rect) const;

private:
    CairoSurfacePtr m_surface;
    CGBitmapLayout m_layout;
    std::size_t m_width;
    std::size_t m_height;
};

// What CGDataProviderCopyData reads: an image's pixel bytes.
struct CGDataProvider {
    CGImageRef image;
};
using CGDataProviderRef = std::shared_ptr<const CGDataProvider>;

std::size_t CGImageGetWidth(const CGImageRef& image);
std::size_t CGImageGetHeight(const CGImageRef& image);
std::size_t CGImageGetBitsPerComponent(const CGImageRef& image);
std::size_t CGImageGetBitsPerPixel(const CGImageRef& image);
std::size_t CGImageGetBytesPerRow(const CGImageRef& image);
CGBitmapInfo CGImageGetBitmapInfo(const CGImageRef& image);
CGImageAlphaInfo CGImageGetAlphaInfo(const CGImageRef& image);
CGColorSpaceRef CGImageGetColorSpace(const CGImageRef& image);
CGImageRef CGImageCreateWithImageInRect(const CGImageRef& image, CGRect rect);
CGDataProviderRef CGImageGetDataProvider(const CGImageRef& image);
std::vector<std::uint8_t> CGDataProviderCopyData(const CGDataProviderRef& provider);
