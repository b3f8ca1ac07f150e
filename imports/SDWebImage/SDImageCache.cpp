/*
 * Answers a query from memory if it can, otherwise from a file named after the key's hash, and
 * puts what it decodes back in memory. A store fills memory at once and queues the file write. The
 * queued work captures copies and the shared memory cache rather than this object, so it does not
 * depend on the cache object's lifetime.
 */
#include "SDImageCache.h"

#include "UIImage+MultiFormat.h"

#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"

#include <openssl/evp.h>

namespace {

constexpr const char* kFolderName = "SDWebImageCache";

std::string sha256Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Two digits per byte, high half first: 0x3f becomes "3f", and the 32 bytes give 64
    // characters.
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

}

SDImageCache& SDImageCache::sharedImageCache()
{
    // Never deleted, so work still running at exit can use it.
    static SDImageCache* s_shared = new SDImageCache(NSSearchPathForDirectoriesInDomains(NSCachesDirectory).front() + "/" + kFolderName);
    return *s_shared;
}

SDImageCache::SDImageCache(std::string diskCachePath, std::size_t memoryCostLimit)
    : m_diskCachePath(std::move(diskCachePath))
    , m_memoryCache(std::make_shared<SDMemoryCache>(memoryCostLimit))
    , m_ioQueue(dispatch_queue_create("SDImageCache.io"))
{
}

std::string SDImageCache::cachePathForKey(const std::string& key) const
{
    // Hashing gives a name of fixed length without the slashes a URL has.
    return m_diskCachePath + "/" + sha256Hex(key);
}

std::shared_ptr<UIImage> SDImageCache::imageFromMemoryCacheForKey(const std::string& key) const
{
    return m_memoryCache->objectForKey(key);
}

void SDImageCache::queryCacheForKey(const std::string& key, QueryDone done) const
{
    if (auto image = m_memoryCache->objectForKey(key)) {
        done(std::move(image), SDImageCacheType::Memory);
        return;
    }
    m_ioQueue->async([memoryCache = m_memoryCache, key, path = cachePathForKey(key), done = std::move(done)]() mutable {
        std::shared_ptr<UIImage> image;
        if (std::optional<Data> data = NSFileManager::defaultManager().contentsAtPath(path)) {
            image = sd_imageWithData(*data);
            // Bytes that do not decode are deleted, so that a bad file is not read again on each
            // query.
            if (image)
                memoryCache->setObject(key, image);
            else
                NSFileManager::defaultManager().removeItemAtPath(path);
        }
        dispatch_async(dispatch_get_main_queue(), [image = std::move(image), done = std::move(done)] {
            done(image, image ? SDImageCacheType::Disk : SDImageCacheType::None);
        });
    });
}

void SDImageCache::storeImage(std::shared_ptr<UIImage> image, const Data& imageData, const std::string& key)
{
    m_memoryCache->setObject(key, std::move(image));
    // Without bytes the image lives in memory only and is gone once evicted.
    if (imageData.empty())
        return;
    m_ioQueue->async([folder = m_diskCachePath, path = cachePathForKey(key), imageData] {
        // Done before each write, since the system may empty the caches folder while the app is
        // not running.
        NSFileManager::defaultManager().createDirectoryAtPath(folder, true);
        imageData.writeToFile(path, true);
    });
}
