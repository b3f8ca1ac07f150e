#include "QVBluetoothUIKit/UIImage/UIImage+animatedGIF.h"

#include "graphics/CGImageSource.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace {

// Delays of very different lengths would repeat frames into a list of millions of entries;
// beyond this many, each frame stands once and the timing is only approximate.
constexpr long kMaxFrameEntries = 10'000;

// A frame's delay in hundredths of a second: the delay as written unless it is 0, else the
// delay players use; at least one hundredth, and one without timing.
long delayCentiseconds(const CGImageSource& source, std::size_t index)
{
    auto gif = source.gifPropertiesAtIndex(index);
    if (!gif)
        return 1;
    std::optional<double> delay = gif->unclampedDelayTime && *gif->unclampedDelayTime != 0 ? gif->unclampedDelayTime : gif->delayTime;
    if (!delay || *delay <= 0)
        return 1;
    return std::max(1L, std::lround(*delay * 100));
}

std::shared_ptr<UIImage> animatedImageWithSource(const CGImageSourceRef& source)
{
    if (!source)
        return nullptr;
    std::vector<std::shared_ptr<UIImage>> frames;
    std::vector<long> delays;
    for (std::size_t index = 0; index < source->count(); ++index) {
        CGImageRef image = source->imageAtIndex(index);
        if (!image)
            continue;
        frames.push_back(UIImage::imageWithCGImage(image));
        delays.push_back(delayCentiseconds(*source, index));
    }
    if (frames.empty())
        return nullptr;

    long total = std::accumulate(delays.begin(), delays.end(), 0L);
    long step = std::accumulate(delays.begin(), delays.end(), 0L, [](long a, long b) { return std::gcd(a, b); });
    if (total / step > kMaxFrameEntries)
        return UIImage::animatedImageWithImages(frames, static_cast<double>(total) / 100);
    std::vector<std::shared_ptr<UIImage>> entries;
    entries.reserve(static_cast<std::size_t>(total / step));
    for (std::size_t index = 0; index < frames.size(); ++index)
        entries.insert(entries.end(), static_cast<std::size_t>(delays[index] / step), frames[index]);
    return UIImage::animatedImageWithImages(entries, static_cast<double>(total) / 100);
}

}

std::shared_ptr<UIImage> animatedImageWithAnimatedGIFData(const Data& data)
{
    return animatedImageWithSource(CGImageSource::createWithData(data.vector()));
}

std::shared_ptr<UIImage> animatedImageWithAnimatedGIFURL(const NSURL& url)
{
    if (!url.isFileURL())
        return nullptr;
    std::optional<Data> data = Data::dataWithContentsOfFile(url.path());
    return data ? animatedImageWithAnimatedGIFData(*data) : nullptr;
}
