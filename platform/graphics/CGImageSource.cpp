#include "graphics/CGImageSource.h"

#include "graphics/ImageCodec.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>

namespace {

struct GIFReader {
    std::span<const std::uint8_t> bytes;
    std::size_t offset { 0 };
};

int readGIF(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* reader = static_cast<GIFReader*>(gif->UserData);
    std::size_t count = std::min<std::size_t>(length, reader->bytes.size() - reader->offset);
    std::memcpy(buffer, reader->bytes.data() + reader->offset, count);
    reader->offset += count;
    return static_cast<int>(count);
}

struct GIFCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Draws one frame's pixels over the canvas (premultiplied ARGB words, transparent index skipped).
void drawFrame(const GifImageDesc& desc, const std::vector<GifPixelType>& raster, const ColorMapObject* colors, int transparent,
    std::vector<std::uint32_t>& canvas, int canvasWidth, int canvasHeight)
{
    for (int y = 0; y < desc.Height; ++y) {
        int cy = desc.Top + y;
        if (cy < 0 || cy >= canvasHeight)
            continue;
        for (int x = 0; x < desc.Width; ++x) {
            int cx = desc.Left + x;
            if (cx < 0 || cx >= canvasWidth)
                continue;
            int index = raster[std::size_t(y) * desc.Width + x];
            // Indices past the colour table are left transparent rather than read out of bounds.
            if (index == transparent || index >= colors->ColorCount)
                continue;
            const GifColorType& c = colors->Colors[index];
            canvas[std::size_t(cy) * canvasWidth + cx] = 0xFF000000u | std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
        }
    }
}

void clearArea(const GifImageDesc& desc, std::vector<std::uint32_t>& canvas, int canvasWidth, int canvasHeight)
{
    for (int y = std::max(0, desc.Top); y < std::min(canvasHeight, desc.Top + desc.Height); ++y) {
        for (int x = std::max(0, desc.Left); x < std::min(canvasWidth, desc.Left + desc.Width); ++x)
            canvas[std::size_t(y) * canvasWidth + x] = 0;
    }
}

// The canvas as a frame. Its words are already premultiplied ARGB (opaque or clear), so the
// rows are copied as they stand rather than converted pixel by pixel.
CGImageRef snapshot(std::vector<std::uint32_t>& canvas, int width, int height)
{
    CairoSurfacePtr view(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(canvas.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4));
    return CGImage::createCopyOfSurface(view.get());
}

// Skips an extension's data blocks; false when the file breaks off inside them.
bool skipExtension(GifFileType* gif, GifByteType* extension)
{
    while (extension) {
        if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR)
            return false;
    }
    return true;
}

// What the frames of a GIF can hold, read without decoding a pixel.
struct GIFContents {
    // The frames up to the first whose data cannot fill it (decoding stops there).
    std::size_t frames { 0 };
    // The pixels those frames' compressed data can give at most.
    std::size_t fillablePixels { 0 };
};

GIFContents readContents(std::span<const std::uint8_t> bytes)
{
    GIFContents contents;
    GIFReader reader { bytes };
    int error = 0;
    std::unique_ptr<GifFileType, GIFCloser> gif(DGifOpen(&reader, readGIF, &error));
    if (!gif)
        return contents;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    while (record != TERMINATE_RECORD_TYPE && DGifGetRecordType(gif.get(), &record) == GIF_OK) {
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif.get(), &code, &extension) == GIF_ERROR || !skipExtension(gif.get(), extension))
                break;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR || DGifGetCode(gif.get(), &codeSize, &block) == GIF_ERROR)
            break;
        std::size_t area = std::size_t(std::max(gif->Image.Width, 0)) * std::size_t(std::max(gif->Image.Height, 0));
        std::size_t dataBytes = 0;
        while (block) {
            dataBytes += block[0];
            // A file that breaks off inside a frame's data ends before that frame.
            if (DGifGetCodeNext(gif.get(), &block) == GIF_ERROR)
                return contents;
        }
        std::size_t fillable = dataBytes * CGImageSource::kMaxPixelsPerGIFDataByte;
        if (area > fillable)
            break;
        ++contents.frames;
        contents.fillablePixels += fillable;
    }
    return contents;
}

// One frame's colour indices, interlaced rows put in order; false when the data runs out.
bool readRaster(GifFileType* gif, const GifImageDesc& desc, std::vector<GifPixelType>& raster)
{
    raster.assign(std::size_t(desc.Width) * desc.Height, 0);
    auto readRow = [&](int row) { return DGifGetLine(gif, raster.data() + std::size_t(row) * desc.Width, desc.Width) == GIF_OK; };
    if (!desc.Interlace) {
        for (int row = 0; row < desc.Height; ++row) {
            if (!readRow(row))
                return false;
        }
        return true;
    }
    static constexpr int s_start[] = { 0, 4, 2, 1 }, s_step[] = { 8, 8, 4, 2 };
    for (int pass = 0; pass < 4; ++pass) {
        for (int row = s_start[pass]; row < desc.Height; row += s_step[pass]) {
            if (!readRow(row))
                return false;
        }
    }
    return true;
}
}

std::shared_ptr<CGImageSource> CGImageSource::createWithData(std::span<const std::uint8_t> bytes)
{
    if (ImageCodec::isGIF(bytes))
        return createWithGIF(bytes);
    if (CGImageRef image = ImageCodec::decode(bytes))
        return std::shared_ptr<CGImageSource>(new CGImageSource({ Frame { image, std::nullopt } }));
    return nullptr;
}

std::shared_ptr<CGImageSource> CGImageSource::createWithGIF(std::span<const std::uint8_t> bytes)
{
    GIFReader reader { bytes };
    int error = 0;
    std::unique_ptr<GifFileType, GIFCloser> gif(DGifOpen(&reader, readGIF, &error));
    if (!gif)
        return nullptr;
    const int width = gif->SWidth, height = gif->SHeight;
    // The canvas is what a few header bytes ask for: it is held to the pixel budget of any
    // other image, and the frames drawn on it to what their data can fill, before anything is
    // allocated for them.
    if (width <= 0 || height <= 0 || width > CGImage::kMaxDimension || height > CGImage::kMaxDimension
        || std::size_t(width) * std::size_t(height) > ImageCodec::kMaxPixels)
        return nullptr;
    const std::size_t canvasPixels = std::size_t(width) * std::size_t(height);
    const GIFContents contents = readContents(bytes);
    if (contents.frames == 0 || contents.frames > kMaxGIFPixels / canvasPixels
        || canvasPixels * contents.frames > std::max(kGIFPixelsFreeOfData, contents.fillablePixels))
        return nullptr;

    // Records are read one by one, so that every frame's size is checked before anything is
    // allocated for it; a damaged file gives the frames read before the damage.
    std::vector<Frame> frames;
    std::vector<std::uint32_t> canvas(std::size_t(width) * height, 0);
    std::vector<GifPixelType> raster;
    std::size_t images = 0;
    GraphicsControlBlock control {};
    bool hasControl = false;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    while (record != TERMINATE_RECORD_TYPE && DGifGetRecordType(gif.get(), &record) == GIF_OK) {
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif.get(), &code, &extension) == GIF_ERROR)
                break;
            if (code == GRAPHICS_EXT_FUNC_CODE && extension && extension[0] >= 4)
                hasControl = DGifExtensionToGCB(extension[0], extension + 1, &control) == GIF_OK;
            if (!skipExtension(gif.get(), extension))
                break;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (images++ == contents.frames || DGifGetImageDesc(gif.get()) == GIF_ERROR)
            break;
        const GifImageDesc desc = gif->Image;
        std::size_t area = std::size_t(std::max(desc.Width, 0)) * std::size_t(std::max(desc.Height, 0));
        if (desc.Width <= 0 || desc.Height <= 0 || area > ImageCodec::kMaxPixels)
            return nullptr;
        if (!readRaster(gif.get(), desc, raster))
            break;
        const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        int disposal = hasControl ? control.DisposalMode : DISPOSAL_UNSPECIFIED;
        if (colors) {
            std::vector<std::uint32_t> before;
            if (disposal == DISPOSE_PREVIOUS)
                before = canvas;
            drawFrame(desc, raster, colors, hasControl ? control.TransparentColor : NO_TRANSPARENT_COLOR, canvas, width, height);
            CGImageRef image = snapshot(canvas, width, height);
            if (!image)
                return nullptr;
            GIFProperties timing;
            if (hasControl)
                timing = GIFProperties::fromRawDelay(static_cast<unsigned>(std::max(control.DelayTime, 0)));
            frames.push_back({ image, timing });
            if (disposal == DISPOSE_BACKGROUND)
                clearArea(desc, canvas, width, height);
            else if (disposal == DISPOSE_PREVIOUS)
                canvas = std::move(before);
        }
        // A control block belongs to the one image that follows it.
        hasControl = false;
    }
    return std::shared_ptr<CGImageSource>(new CGImageSource(std::move(frames)));
}

CGImageSource::GIFProperties CGImageSource::GIFProperties::fromRawDelay(unsigned hundredths)
{
    double raw = hundredths / 100.0;
    return GIFProperties { raw, raw < 0.011 ? 0.1 : raw };
}

CGImageRef CGImageSource::imageAtIndex(std::size_t index) const
{
    return index < m_frames.size() ? m_frames[index].image : nullptr;
}

std::optional<CGImageSource::GIFProperties> CGImageSource::gifPropertiesAtIndex(std::size_t index) const
{
    return index < m_frames.size() ? m_frames[index].gif : std::nullopt;
}

CGImageSourceRef CGImageSourceCreateWithData(std::span<const std::uint8_t> bytes) { return CGImageSource::createWithData(bytes); }
std::size_t CGImageSourceGetCount(const CGImageSourceRef& source) { return source ? source->count() : 0; }
CGImageRef CGImageSourceCreateImageAtIndex(const CGImageSourceRef& source, std::size_t index) { return source ? source->imageAtIndex(index) : nullptr; }
