/*
 * Turns image data into a still image or an evenly timed animation. Frames and their delays are
 * gathered in two parallel lists, then each frame is repeated in proportion to its delay, because
 * the animated image takes only a list and a total duration.
 */
#include "UIImage+GIF.h"

#include "graphics/CGImageSource.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr double kDefaultDelay = 0.1;
// An animated image shows its frames evenly spaced, so a frame is repeated once per
// hundredth-of-a-second step its delay spans; beyond this many entries, once per frame.
constexpr long kMaxFrameEntries = 2000;

}

std::shared_ptr<UIImage> sd_animatedGIFWithData(const Data& data)
{
    CGImageSourceRef source = CGImageSource::createWithData(data.vector());
    if (!source || source->count() == 0)
        return nullptr;
    if (source->count() == 1)
        return UIImage::imageWithCGImage(source->imageAtIndex(0));

    std::vector<std::shared_ptr<UIImage>> frames;
    std::vector<long> centiseconds;
    for (std::size_t index = 0; index < source->count(); ++index) {
        CGImageRef image = source->imageAtIndex(index);
        // Skipped before either list grows, so frames and centiseconds keep matching indexes.
        if (!image)
            continue;
        double delay = kDefaultDelay;
        if (auto gif = source->gifPropertiesAtIndex(index); gif && gif->delayTime)
            delay = *gif->delayTime;
        frames.push_back(UIImage::imageWithCGImage(image));
        // Rounded to hundredths of a second: 0.1 gives 10. The minimum of 1 also covers a
        // delayTime of 0 and keeps step above zero for the divisions below.
        centiseconds.push_back(std::max(1L, std::lround(delay * 100)));
    }
    if (frames.empty())
        return nullptr;

    // The greatest common divisor is the longest step that fits all delays. Delays of 10, 20 and
    // 30 give step 10 and total 60, so the frames appear 1, 2 and 3 times in 6 entries over 0.6 s.
    long step = std::accumulate(centiseconds.begin(), centiseconds.end(), 0L, [](long a, long b) { return std::gcd(a, b); });
    long total = std::accumulate(centiseconds.begin(), centiseconds.end(), 0L);
    std::vector<std::shared_ptr<UIImage>> entries;
    if (total / step <= kMaxFrameEntries) {
        for (std::size_t index = 0; index < frames.size(); ++index)
            entries.insert(entries.end(), static_cast<std::size_t>(centiseconds[index] / step), frames[index]);
    } else {
        // Delays of 1000 and 1001 have step 1 and would need 2001 entries; instead the two frames
        // share the 20.01 s equally.
        entries = frames;
    }
    return UIImage::animatedImageWithImages(entries, static_cast<double>(total) / 100);
}

std::shared_ptr<UIImage> sd_imageWithGIFData(const Data& data)
{
    return sd_animatedGIFWithData(data);
}
