/*
 * Creates images from surfaces, raw rows or parts of other images, and reads their pixels back.
 * The creating functions fill a surface of their own and then wrap it, so later changes to the
 * source do not show. The layout travels beside the pixels as a description: toNative applies it
 * on the way in and fromNative in copyData. The free functions at the end accept a null image and
 * answer with zero, null or an empty result.
 */
#include "graphics/CGImage.h"

#include "graphics/BitmapPool.h"

#include <cmath>
#include <cstring>

// Adds a reference instead of taking over the caller's, so the creating functions can let their
// local pointer go on return.
CGImage::CGImage(cairo_surface_t* surface, CGBitmapLayout layout)
    : m_surface(cairo_surface_reference(surface))
    , m_layout(layout)
    , m_width(cairo_image_surface_get_width(surface))
    , m_height(cairo_image_surface_get_height(surface))
{
}

namespace {

CGImageRef copyOfSurface(cairo_surface_t* source, CGBitmapLayout layout, bool pooled)
{
    // Surfaces that are not image surfaces report an invalid format and are refused here too.
    // ARGB32 is required because the rows are copied as four bytes per pixel.
    if (!source || cairo_surface_status(source) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_format(source) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    // Finishes pending drawing, so that the memory read below holds it.
    cairo_surface_flush(source);
    int width = cairo_image_surface_get_width(source);
    int height = cairo_image_surface_get_height(source);
    if (width <= 0 || height <= 0)
        return nullptr;
    // Overwritten fits because the loop below fills all pixels of each row.
    CairoSurfacePtr copy = pooled ? BitmapPool::take(width, height, BitmapPool::Pixels::Overwritten)
                                  : CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // The two strides can differ, hence the copy row by row: three pixels take 12 bytes, but a
    // source row may be 16 apart.
    int sourceStride = cairo_image_surface_get_stride(source);
    int copyStride = cairo_image_surface_get_stride(copy.get());
    const unsigned char* from = cairo_image_surface_get_data(source);
    unsigned char* to = cairo_image_surface_get_data(copy.get());
    for (int y = 0; y < height; ++y)
        std::memcpy(to + y * copyStride, from + y * sourceStride, width * 4);
    // Cairo must be told about pixels written behind its back before it draws from the surface.
    cairo_surface_mark_dirty(copy.get());
    return std::make_shared<CGImage>(copy.get(), layout);
}

}

CGImageRef CGImage::createCopyOfSurface(cairo_surface_t* source, CGBitmapLayout layout)
{
    return copyOfSurface(source, layout, false);
}

CGImageRef CGImage::createPooledCopyOfSurface(cairo_surface_t* source, CGBitmapLayout layout)
{
    return copyOfSurface(source, layout, true);
}

CGImageRef CGImage::createWithData(const std::uint8_t* data, std::size_t width, std::size_t height, std::size_t bytesPerRow, const CGBitmapLayout& layout)
{
    // The size limits also keep the row product from overflowing. bytesPerRow may exceed the
    // packed row, and the padding is skipped. The buffer's length is not known here, so the caller
    // must supply all the rows.
    if (!data || width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension || bytesPerRow < width * layout.bytesPerPixel())
        return nullptr;
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (std::size_t y = 0; y < height; ++y)
        layout.toNative(data + y * bytesPerRow, reinterpret_cast<std::uint32_t*>(pixels + y * stride), width);
    cairo_surface_mark_dirty(surface.get());
    return std::make_shared<CGImage>(surface.get(), layout);
}

std::uint32_t CGImage::pixelAt(std::size_t x, std::size_t y) const
{
    if (x >= m_width || y >= m_height)
        return 0;
    // The stride counts bytes, so the row offset is added before the cast to words.
    const unsigned char* row = cairo_image_surface_get_data(m_surface.get()) + y * cairo_image_surface_get_stride(m_surface.get());
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

std::vector<std::uint8_t> CGImage::copyData() const
{
    // Output rows are packed without the surface's padding: three one-byte pixels take 3 bytes
    // here but at least 12 in the surface.
    std::vector<std::uint8_t> bytes(bytesPerRow() * m_height);
    const unsigned char* pixels = cairo_image_surface_get_data(m_surface.get());
    int stride = cairo_image_surface_get_stride(m_surface.get());
    for (std::size_t y = 0; y < m_height; ++y)
        m_layout.fromNative(reinterpret_cast<const std::uint32_t*>(pixels + y * stride), bytes.data() + y * bytesPerRow(), m_width);
    return bytes;
}

CGImageRef CGImage::createWithImageInRect(CGRect rect) const
{
    CGRect bounds = CGRectMake(0, 0, m_width, m_height);
    CGRect wanted = CGRectStandardize(rect);
    // Infinite edges would turn the subtractions below into NaN.
    if (!std::isfinite(wanted.origin.x) || !std::isfinite(wanted.origin.y) || !std::isfinite(wanted.size.width) || !std::isfinite(wanted.size.height))
        return nullptr;
    // Rounds outwards to whole pixels: x 1.5 with width 2 spans 1.5 to 3.5 and becomes 1 to 4,
    // three pixels wide.
    CGFloat left = std::floor(wanted.minX()), top = std::floor(wanted.minY());
    CGRect area = CGRectIntersection(CGRectMake(left, top, std::ceil(wanted.maxX()) - left, std::ceil(wanted.maxY()) - top), bounds);
    // Catches both no overlap and a zero-sized rectangle lying on a pixel boundary inside the
    // image.
    if (area.isEmpty())
        return nullptr;
    CairoSurfacePtr part(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.size.width, area.size.height));
    {
        // The scope ends the drawing context before the surface becomes an immutable image.
        CairoContextPtr cr(cairo_create(part.get()));
        // Replaces instead of blending, so translucent pixels arrive unchanged.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        // The negative offset brings the area's corner to the new origin: for an area at (1, 2),
        // source pixel (1, 2) lands on (0, 0).
        cairo_set_source_surface(cr.get(), m_surface.get(), -area.origin.x, -area.origin.y);
        cairo_paint(cr.get());
    }
    return std::make_shared<CGImage>(part.get(), m_layout);
}

std::size_t CGImageGetWidth(const CGImageRef& image) { return image ? image->width() : 0; }
std::size_t CGImageGetHeight(const CGImageRef& image) { return image ? image->height() : 0; }
std::size_t CGImageGetBitsPerComponent(const CGImageRef& image) { return image ? 8 : 0; }
std::size_t CGImageGetBitsPerPixel(const CGImageRef& image) { return image ? image->layout().bytesPerPixel() * 8 : 0; }
std::size_t CGImageGetBytesPerRow(const CGImageRef& image) { return image ? image->bytesPerRow() : 0; }
CGBitmapInfo CGImageGetBitmapInfo(const CGImageRef& image) { return image ? image->layout().bitmapInfo() : 0; }

CGImageAlphaInfo CGImageGetAlphaInfo(const CGImageRef& image)
{
    // A null image gives the same answer as one without alpha, so the result alone cannot tell
    // them apart.
    return image ? static_cast<CGImageAlphaInfo>(image->layout().bitmapInfo() & kCGBitmapAlphaInfoMask) : kCGImageAlphaNone;
}

CGColorSpaceRef CGImageGetColorSpace(const CGImageRef& image) { return image ? image->layout().colorSpace() : nullptr; }

CGImageRef CGImageCreateWithImageInRect(const CGImageRef& image, CGRect rect)
{
    return image ? image->createWithImageInRect(rect) : nullptr;
}

CGDataProviderRef CGImageGetDataProvider(const CGImageRef& image)
{
    // The provider shares the image and keeps it alive; bytes are produced only when
    // CGDataProviderCopyData asks, anew on each call.
    return image ? std::make_shared<CGDataProvider>(CGDataProvider { image }) : nullptr;
}

std::vector<std::uint8_t> CGDataProviderCopyData(const CGDataProviderRef& provider)
{
    return provider && provider->image ? provider->image->copyData() : std::vector<std::uint8_t> {};
}
