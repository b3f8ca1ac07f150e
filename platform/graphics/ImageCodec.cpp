/*
 * Reads PNG and JPEG bytes into CGImages and writes CGImages back as either format. Decoding picks
 * a reader by the leading bytes, and each reader holds the claimed size against the pixel budget
 * before the full picture is allocated. PNG goes through Cairo's stream callbacks; JPEG first
 * passes JPEGStructure's check, then a gdk-pixbuf loader, and is turned upright before its pixels
 * are converted. Both readers end in a 32-bit Cairo surface wrapped with a matching bitmap layout.
 * Failure shows as a null image or an empty optional.
 */
#include "graphics/ImageCodec.h"

#include "graphics/CairoPtr.h"
#include "graphics/GLibPtr.h"
#include "graphics/JPEGStructure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace {

// What readPNG gets through Cairo's closure pointer. It borrows the input, which must stay in
// place until the surface has been created.
struct ReadCursor {
    std::span<const std::uint8_t> bytes;
    std::size_t offset { 0 };
};

cairo_status_t readPNG(void* closure, unsigned char* data, unsigned int length)
{
    auto* cursor = static_cast<ReadCursor*>(closure);
    // The offset grows only by lengths checked here, so it stays within the size and the
    // subtraction can't wrap. A file that ends early fails the read, which Cairo reports in the
    // surface's status.
    if (cursor->bytes.size() - cursor->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->bytes.data() + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Cairo hands the encoded file over in pieces, so each call appends to the vector behind the
// closure.
cairo_status_t writeBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::vector<std::uint8_t>*>(closure)->insert(static_cast<std::vector<std::uint8_t>*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::uint32_t bigEndian32(const std::uint8_t* p)
{
    // Each byte is widened before its shift, since a first byte of 0x80 or more would overflow a
    // signed int. The bytes 00 00 01 2C give 300.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool withinBudget(std::size_t width, std::size_t height)
{
    // Both sides are tested before they are multiplied. A product equal to the budget still
    // passes: 8192 × 8192 is exactly kMaxPixels.
    return width > 0 && height > 0 && width <= CGImage::kMaxDimension && height <= CGImage::kMaxDimension
        && width * height <= ImageCodec::kMaxPixels;
}

// The 24 bytes needed are the 8-byte signature, the 8 bytes of the IHDR chunk's length and type,
// then the width at 16 and the height at 20.
CGImageRef decodePNG(std::span<const std::uint8_t> bytes)
{
    // The header's size is checked before Cairo allocates for it.
    if (bytes.size() < 24 || !withinBudget(bigEndian32(bytes.data() + 16), bigEndian32(bytes.data() + 20)))
        return nullptr;
    ReadCursor cursor { bytes };
    // Cairo returns an error surface rather than null, so the outcome is read from the status and
    // the owner releases the surface either way.
    CairoSurfacePtr owned(cairo_image_surface_create_from_png_stream(readPNG, &cursor));
    cairo_surface_t* surface = owned.get();
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Stays null, and so fails the decode, for a surface format other than the two handled below.
    CGImageRef image;
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) {
        // Opaque PNGs come as RGB24, whose unused byte must become an opaque alpha.
        cairo_surface_flush(surface);
        unsigned char* pixels = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
        // A surface's format is fixed when it is created, so the pixels are copied into a new one
        // that has an alpha channel.
        CairoSurfacePtr argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        unsigned char* to = cairo_image_surface_get_data(argb.get());
        int toStride = cairo_image_surface_get_stride(argb.get());
        for (int y = 0; y < height; ++y) {
            auto* from = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
            auto* row = reinterpret_cast<std::uint32_t*>(to + y * toStride);
            // Sets the top byte and keeps the colour: 0x00336699 becomes 0xFF336699.
            for (int x = 0; x < width; ++x)
                row[x] = from[x] | 0xFF000000u;
        }
        // Cairo has to be told of pixels written behind its back, or it may go on using what it
        // cached.
        cairo_surface_mark_dirty(argb.get());
        image = std::make_shared<CGImage>(argb.get(), *CGBitmapLayout::make(CGColorSpaceCreateDeviceRGB(), 8, kCGImageAlphaNoneSkipFirst | kCGBitmapByteOrder32Little));
    } else if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
        image = std::make_shared<CGImage>(surface, CGBitmapLayout::native());
    }
    return image;
}

// Converts gdk-pixbuf's separate R, G, B and optional A bytes, whose colours are not
// premultiplied, into Cairo's premultiplied 32-bit words. Layouts with other than 8 bits a sample,
// or too few channels for the loop's reads, are refused.
CGImageRef imageFromPixbuf(GdkPixbuf* pixbuf)
{
    int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (!withinBudget(width, height) || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < (alpha ? 4 : 3))
        return nullptr;
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char* to = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        // Rows are found by rowstride, as they may be padded, and the offset is computed in size_t
        // so that a large picture doesn't overflow an int.
        const guchar* from = pixels + std::size_t(y) * rowstride;
        auto* row = reinterpret_cast<std::uint32_t*>(to + y * stride);
        for (int x = 0; x < width; ++x, from += channels) {
            std::uint32_t a = alpha ? from[3] : 255;
            // Adding 127 rounds to the nearest value: a colour of 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100. The result never exceeds the alpha, as premultiplied pixels
            // require.
            auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | premultiply(from[0]) << 16 | premultiply(from[1]) << 8 | premultiply(from[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    CGBitmapInfo info = (alpha ? kCGImageAlphaPremultipliedFirst : kCGImageAlphaNoneSkipFirst) | kCGBitmapByteOrder32Little;
    return std::make_shared<CGImage>(surface.get(), *CGBitmapLayout::make(CGColorSpaceCreateDeviceRGB(), 8, info));
}

// Handler for the loader's size-prepared signal. It can't return a failure, so it reports through
// the flag that decodeJPEG reads afterwards.
void refuseOversized(GdkPixbufLoader* loader, int width, int height, gpointer refused)
{
    if (!withinBudget(width, height)) {
        *static_cast<bool*>(refused) = true;
        // A size of zero makes the loader stop with an error before it allocates or decodes
        // anything (at 1 x 1 it still decodes at an eighth of the claimed size).
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

CGImageRef decodeJPEG(std::span<const std::uint8_t> bytes)
{
    // The decoder would paint what a file lacks grey, at the cost of the whole frame.
    if (!JPEGStructure::carriesWholeImage(bytes))
        return nullptr;
    GError* error = nullptr;
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("jpeg", &error));
    // The error is adopted before the loader is tested, so the early return frees it too; a null
    // error needs no release.
    GErrorPtr failure(error);
    if (!loader)
        return nullptr;
    bool refused = false;
    // The signal can fire only while the loader is being fed or closed, both within this function,
    // so the local flag outlives its use.
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(refuseOversized), &refused);
    GError* writeError = nullptr;
    bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &writeError);
    GErrorPtr writeFailure(writeError);
    GError* closeError = nullptr;
    // The loader is closed even after a failed write, because it must be closed before its last
    // reference goes. Both results count, since a file cut short may only be noticed on closing.
    bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &closeError : nullptr);
    GErrorPtr closeFailure(closeError);
    // The loader keeps the pixbuf it hands out.
    GdkPixbuf* pixbuf = written && closed && !refused ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (!pixbuf)
        return nullptr;
    // The camera's EXIF orientation, so the image stands as it was taken.
    GObjectPtr<GdkPixbuf> upright(gdk_pixbuf_apply_embedded_orientation(pixbuf));
    // Unlike the loader's pixbuf, the upright one is a new reference that is owned here. A quarter
    // turn swaps width and height, so the conversion measures this one.
    return upright ? imageFromPixbuf(upright.get()) : nullptr;
}

}

bool ImageCodec::isPNG(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t s_signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    return bytes.size() >= sizeof s_signature && std::equal(std::begin(s_signature), std::end(s_signature), bytes.begin());
}

bool ImageCodec::isJPEG(std::span<const std::uint8_t> bytes)
{
    // The start-of-image marker FF D8, and the FF that opens the marker after it.
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Only recognises the format; decode has no branch for it and returns null.
bool ImageCodec::isGIF(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

CGImageRef ImageCodec::decode(std::span<const std::uint8_t> bytes)
{
    if (isPNG(bytes))
        return decodePNG(bytes);
    if (isJPEG(bytes))
        return decodeJPEG(bytes);
    return nullptr;
}

std::optional<Data> ImageCodec::encodePNG(const CGImage& image)
{
    std::vector<std::uint8_t> bytes;
    if (cairo_surface_write_to_png_stream(image.surface(), writeBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return Data(std::move(bytes));
}

// Copies the colour bytes into a pixbuf without alpha and lets gdk-pixbuf compress it in memory.
std::optional<Data> ImageCodec::encodeJPEG(const CGImage& image, CGFloat quality)
{
    int width = image.width(), height = image.height();
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
    if (!pixbuf)
        return std::nullopt;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
    int rowstride = gdk_pixbuf_get_rowstride(pixbuf.get());
    for (int y = 0; y < height; ++y) {
        guchar* row = pixels + std::size_t(y) * rowstride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = image.pixelAt(x, y);
            // Storing into a byte keeps the low 8 bits of each shift, so 0xFF336699 yields 0x33,
            // 0x66, 0x99 and its alpha is lost.
            row[3 * x] = p >> 16;
            row[3 * x + 1] = p >> 8;
            row[3 * x + 2] = p;
        }
    }
    // NaN is replaced first because clamp would let it through. A quality of 0.8 gives 80, and 1.5
    // gives 100.
    int percent = static_cast<int>(std::lround(std::clamp<CGFloat>(std::isnan(quality) ? 0 : quality, 0, 1) * 100));
    // The save call takes its options as text. The lowest quality passed is 1, so 0 and NaN both
    // become "1".
    std::string qualityText = std::to_string(std::max(percent, 1));
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    bool saved = gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "jpeg", &error, "quality", qualityText.c_str(), nullptr);
    // Buffer and error are adopted before the result is looked at, so both are released on either
    // return.
    GMemoryPtr<gchar> savedBytes(buffer);
    GErrorPtr failure(error);
    if (!saved)
        return std::nullopt;
    return Data(savedBytes.get(), size);
}
