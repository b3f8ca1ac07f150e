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
void drawFrame(const SavedImage& frame, const ColorMapObject* colors, int transparent, std::vector<std::uint32_t>& canvas, int canvasWidth, int canvasHeight)
{
    const GifImageDesc& desc = frame.ImageDesc;
    for (int y = 0; y < desc.Height; ++y) {
        int cy = desc.Top + y;
        if (cy < 0 || cy >= canvasHeight)
            continue;
        for (int x = 0; x < desc.Width; ++x) {
            int cx = desc.Left + x;
            if (cx < 0 || cx >= canvasWidth)
                continue;
            int index = frame.RasterBits[std::size_t(y) * desc.Width + x];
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
    int width = gif->SWidth, height = gif->SHeight;
    if (width <= 0 || height <= 0 || width > CGImage::kMaxDimension || height > CGImage::kMaxDimension)
        return nullptr;
    // A truncated file still gives the frames read before the damage.
    if (DGifSlurp(gif.get()) != GIF_OK && gif->ImageCount == 0)
        return nullptr;
    if (std::size_t(width) * height * std::max(gif->ImageCount, 1) > kMaxGIFPixels)
        return nullptr;

    std::vector<Frame> frames;
    std::vector<std::uint32_t> canvas(std::size_t(width) * height, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& saved = gif->SavedImages[i];
        const ColorMapObject* colors = saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap : gif->SColorMap;
        if (!colors || !saved.RasterBits || saved.ImageDesc.Width <= 0 || saved.ImageDesc.Height <= 0)
            continue;
        GraphicsControlBlock control { DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR };
        bool hasControl = DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_OK;

        std::vector<std::uint32_t> before;
        if (control.DisposalMode == DISPOSE_PREVIOUS)
            before = canvas;
        drawFrame(saved, colors, control.TransparentColor, canvas, width, height);
        CGImageRef image = CGImage::createWithData(reinterpret_cast<const std::uint8_t*>(canvas.data()), width, height, std::size_t(width) * 4, CGBitmapLayout::native());
        if (!image)
            return nullptr;
        std::optional<GIFProperties> gifProperties = GIFProperties {};
        if (hasControl) {
            double raw = control.DelayTime / 100.0;
            gifProperties = GIFProperties { raw, raw < 0.011 ? 0.1 : raw };
        }
        frames.push_back({ image, gifProperties });

        if (control.DisposalMode == DISPOSE_BACKGROUND)
            clearArea(saved.ImageDesc, canvas, width, height);
        else if (control.DisposalMode == DISPOSE_PREVIOUS)
            canvas = std::move(before);
    }
    return std::shared_ptr<CGImageSource>(new CGImageSource(std::move(frames)));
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
