// A GIF from any bytes: frames composited on a canvas within the pixel budget, or nothing.
#include "graphics/CGImageSource.h"
#include "graphics/ImageCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // A canvas from 4 M pixels up to the budget costs seconds under the sanitizers and reaches
    // no code a smaller one does not. One over the budget, or larger than the input's data
    // could ever fill, still goes in, to be refused cheaply.
    if (size >= 10) {
        const std::size_t area = std::size_t(bytes[6] | bytes[7] << 8) * std::size_t(bytes[8] | bytes[9] << 8);
        if (area > (std::size_t(4) << 20) && area <= ImageCodec::kMaxPixels && area <= size * CGImageSource::kMaxPixelsPerGIFDataByte)
            return 0;
    }
    CGImageSourceRef source = CGImageSource::createWithData(std::span(bytes, size));
    if (!source)
        return 0;
    std::size_t pixels = 0;
    for (std::size_t i = 0; i < source->count(); ++i) {
        CGImageRef frame = source->imageAtIndex(i);
        if (!frame)
            std::abort();
        const std::size_t area = frame->width() * frame->height();
        if (area == 0 || area > ImageCodec::kMaxPixels)
            std::abort();
        pixels += area;
        frame->pixelAt(frame->width() - 1, frame->height() - 1);
        source->gifPropertiesAtIndex(i);
    }
    if (pixels > CGImageSource::kMaxGIFPixels)
        std::abort();
    return 0;
}
