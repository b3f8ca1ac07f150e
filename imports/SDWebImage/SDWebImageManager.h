#pragma once

#include "SDImageCache.h"
#include "SDWebImageCombinedOperation.h"
#include "SDWebImageError.h"

#include "foundation/Data.h"
#include "foundation/NSError.h"
#include "foundation/NSURL.h"
#include "graphics/UIImage.h"

#include <functional>
#include <memory>
#include <optional>

using SDInternalCompletionBlock = std::function<void(std::shared_ptr<UIImage> image, std::optional<Data> data, std::shared_ptr<NSError> error,
    SDImageCacheType cacheType, bool finished, const std::optional<NSURL>& imageURL)>;

// Loads an image by URL: from memory, else from the disk cache, else downloaded and then kept
// in both caches (keyed by the URL text).
class SDWebImageManager {
public:
    static SDWebImageManager& sharedManager();

    SDImageCache& imageCache() { return SDImageCache::sharedImageCache(); }

    // The completion runs on the main queue, or at once on the caller's thread for an image in
    // memory. A missing URL completes with SDWebImageErrorInvalidURL.
    std::shared_ptr<SDWebImageCombinedOperation> loadImageWithURL(const std::optional<NSURL>& url, SDInternalCompletionBlock completed);

private:
    SDWebImageManager() = default;
};
