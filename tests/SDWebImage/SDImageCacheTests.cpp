/*
 * Tests the image cache at two levels: the memory cache alone, with its cost limit and eviction
 * order, and the full cache, which looks in memory first and then on disk. Disk answers arrive
 * through the main run loop, so the tests have to run that loop while they wait. They also cover a
 * file that cannot be decoded.
 */
#include "SDWebImage/SDImageCache.h"

#include "SDWebImageTestSupport.h"

#include "dispatch/RunLoop.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(SDMemoryCache, EvictsTheLeastRecentlyUsedPastTheCostLimit)
{
    auto image = [](std::uint32_t rgb) { return solidImage(8, 8, rgb); }; // 256 bytes each
    // An 8 × 8 image costs 8 * 8 * 4 = 256 bytes, so three fit exactly into 768 and a fourth
    // forces one out.
    SDMemoryCache cache(3 * 256);
    cache.setObject("a", image(0xA));
    cache.setObject("b", image(0xB));
    cache.setObject("c", image(0xC));
    // Reading "a" renews it, which leaves "b" as the oldest entry when "d" arrives.
    ASSERT_TRUE(cache.objectForKey("a"));
    cache.setObject("d", image(0xD));
    EXPECT_FALSE(cache.objectForKey("b")) << "the least recently used goes first";
    EXPECT_TRUE(cache.objectForKey("a"));
    EXPECT_EQ(cache.totalCost(), 3 * 256u);

    cache.setObject("a", image(0xE));
    EXPECT_EQ(colourOf(cache.objectForKey("a")), 0xEu);
    EXPECT_EQ(cache.totalCost(), 3 * 256u) << "replacing a key does not count it twice";

    // This costs 32 * 32 * 4 = 4096 bytes against a limit of 768. It must be turned away without
    // emptying the cache for it, as the check on "a" shows.
    cache.setObject("huge", solidImage(32, 32, 0xF));
    EXPECT_FALSE(cache.objectForKey("huge")) << "an image beyond the limit is not kept";
    EXPECT_TRUE(cache.objectForKey("a"));
}

std::optional<std::pair<std::shared_ptr<UIImage>, SDImageCacheType>> query(const SDImageCache& cache, const std::string& key)
{
    std::optional<std::pair<std::shared_ptr<UIImage>, SDImageCacheType>> result;
    cache.queryCacheForKey(key, [&](std::shared_ptr<UIImage> image, SDImageCacheType type) { result.emplace(std::move(image), type); });
    // A memory hit has filled the result already; a disk look-up needs the loop to deliver it.
    // After ten seconds without an answer the result stays empty, which callers must tell apart
    // from an answer without an image.
    RunLoop::main().runUntil([&] { return result.has_value(); }, 10);
    return result;
}

TEST(SDImageCache, FindsImagesInMemoryAtOnceAndOnDiskLater)
{
    SDImageCache cache(NSTemporaryDirectory() + "images");
    const std::string key = "http://127.0.0.1/a.png";
    cache.storeImage(solidImage(2, 2, 0x00FF00), solidPNG(2, 2, 0x00FF00), key);

    bool answered = false;
    cache.queryCacheForKey(key, [&](std::shared_ptr<UIImage> image, SDImageCacheType type) {
        answered = true;
        EXPECT_EQ(colourOf(image), 0x00FF00u);
        EXPECT_EQ(type, SDImageCacheType::Memory);
    });
    EXPECT_TRUE(answered) << "a memory hit answers before the call returns";

    // The file may appear after storeImage has returned. Clearing memory before it exists could
    // leave the next query nothing to find.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return NSFileManager::defaultManager().fileExistsAtPath(cache.cachePathForKey(key)); }, 10));
    cache.clearMemory();
    auto fromDisk = query(cache, key);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->second, SDImageCacheType::Disk);
    EXPECT_EQ(colourOf(fromDisk->first), 0x00FF00u);
    EXPECT_TRUE(cache.imageFromMemoryCacheForKey(key)) << "a disk hit is kept in memory again";

    auto missing = query(cache, "http://127.0.0.1/other.png");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->first);
    EXPECT_EQ(missing->second, SDImageCacheType::None);
}

TEST(SDImageCache, DropsAFileThatIsNoImage)
{
    SDImageCache cache(NSTemporaryDirectory() + "images");
    const std::string key = "http://127.0.0.1/broken.png";
    // The file is written directly instead of through storeImage, so its directory has to be there
    // first.
    NSFileManager::defaultManager().createDirectoryAtPath(cache.diskCachePath(), true);
    ASSERT_TRUE(Data::dataWithString("not a png").writeToFile(cache.cachePathForKey(key)));

    auto result = query(cache, key);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->first);
    EXPECT_EQ(result->second, SDImageCacheType::None);
    // The failed look-up deletes the file, so the key is free for a good copy.
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(cache.cachePathForKey(key)));
}

}
