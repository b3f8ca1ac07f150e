#pragma once

#include "SDMemoryCache.h"

#include "dispatch/DispatchQueue.h"
#include "foundation/Data.h"
#include "graphics/UIImage.h"

#include <functional>
#include <memory>
#include <string>

enum class SDImageCacheType {
    None = 0,
    Disk = 1,
    Memory = 2,
};

// Images by key (the URL text): decoded in memory, and the bytes as downloaded in a folder of
// the app's caches. Disk reads, writes and decoding run on the cache's own queue.
class SDImageCache {
public:
    static SDImageCache& sharedImageCache();

    explicit SDImageCache(std::string diskCachePath, std::size_t memoryCostLimit = SDMemoryCache::kDefaultCostLimit);

    const std::string& diskCachePath() const { return m_diskCachePath; }
    // The file that holds the bytes of a key.
    std::string cachePathForKey(const std::string& key) const;

    std::shared_ptr<UIImage> imageFromMemoryCacheForKey(const std::string& key) const;

    using QueryDone = std::function<void(std::shared_ptr<UIImage> image, SDImageCacheType cacheType)>;
    // A memory hit calls done at once, on the caller's thread, so that a reused cell shows the
    // image without a frame of delay. Otherwise the disk is read on the cache's queue and done
    // runs on the main queue, with a null image and None when neither cache has the key.
    void queryCacheForKey(const std::string& key, QueryDone done) const;

    // Keeps the image in memory now and its bytes on disk soon after.
    void storeImage(std::shared_ptr<UIImage> image, const Data& imageData, const std::string& key);
    void clearMemory() { m_memoryCache->removeAllObjects(); }

private:
    std::string m_diskCachePath;
    std::shared_ptr<SDMemoryCache> m_memoryCache;
    dispatch_queue_t m_ioQueue;
};
