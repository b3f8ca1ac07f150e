#pragma once

#include "graphics/CGImage.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

// The frames of an image file: every frame of a GIF (composited as a viewer shows them), or
// the one image of a PNG or JPEG.
class CGImageSource {
public:
    // A frame's GIF timing, in seconds. A frame without a graphic control block has neither.
    struct GIFProperties {
        // The delay as written in the file.
        std::optional<double> unclampedDelayTime;
        // As written, or 0.1 where that is below 0.011 (players slow such frames down).
        std::optional<double> delayTime;

        // Both delays of a graphic control block's delay field (hundredths of a second).
        static GIFProperties fromRawDelay(unsigned hundredths);
    };

    // Total pixels (width × height × frames) beyond which a GIF is refused: its frames together
    // cost no more than one still image at the pixel budget.
    static constexpr std::size_t kMaxGIFPixels = 64 * 1024 * 1024;
    // Beyond this many total pixels a GIF's frames must also carry the data to fill as many:
    // a few bytes cannot ask for a large canvas drawn again and again. Frames whose data
    // cannot fill their own area end the GIF where they start.
    static constexpr std::size_t kGIFPixelsFreeOfData = 4 * 1024 * 1024;
    // A code of the GIF's LZW is at most 12 bits and gives at most 4096 pixels, and no narrower
    // code gives more per bit: a byte of a frame's data fills at most this many pixels.
    static constexpr std::size_t kMaxPixelsPerGIFDataByte = 4096 * 8 / 12 + 1;

    // nullptr for data that is no image this source can read, a GIF without a frame among them.
    static std::shared_ptr<CGImageSource> createWithData(std::span<const std::uint8_t> bytes);

    std::size_t count() const { return m_frames.size(); }
    CGImageRef imageAtIndex(std::size_t index) const;
    // nullopt for an index out of range or a source that is not a GIF.
    std::optional<GIFProperties> gifPropertiesAtIndex(std::size_t index) const;

private:
    struct Frame {
        CGImageRef image;
        std::optional<GIFProperties> gif;
    };

    explicit CGImageSource(std::vector<Frame> frames) : m_frames(std::move(frames)) { }
    static std::shared_ptr<CGImageSource> createWithGIF(std::span<const std::uint8_t> bytes);

    std::vector<Frame> m_frames;
};

using CGImageSourceRef = std::shared_ptr<CGImageSource>;

CGImageSourceRef CGImageSourceCreateWithData(std::span<const std::uint8_t> bytes);
std::size_t CGImageSourceGetCount(const CGImageSourceRef& source);
CGImageRef CGImageSourceCreateImageAtIndex(const CGImageSourceRef& source, std::size_t index);
