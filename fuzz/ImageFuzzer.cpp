// A PNG or JPEG from any bytes, as images by URL and from files arrive: an image within the
// pixel budget or nothing.
#include "graphics/ImageCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    CGImageRef image = ImageCodec::decode(std::span(bytes, size));
    if (!image)
        return 0;
    const std::size_t width = image->width(), height = image->height();
    if (width == 0 || height == 0 || width * height > ImageCodec::kMaxPixels)
        std::abort();
    // Every pixel is there to be read.
    image->pixelAt(width - 1, height - 1);
    return 0;
}
