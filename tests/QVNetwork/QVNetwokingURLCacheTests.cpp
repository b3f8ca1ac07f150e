/*
 * Checks that a stored reply is handed out at most once in a run, using the process-wide cache and
 * the real files under its disk path. The tests store or plant an entry, flush before they look at
 * the disk, and read back in two ways: the handler form keeps the once-a-run rule, while
 * queryResourceFromThisURL still returns a reply that counts as used. Clearing the memory table
 * stands for a new run. Cache and folder are shared, so the tests use different URLs.
 */
#include "QVNetwork/QVNetwokingURLCache.h"
#include "foundation/NSFileManager.h"

#include <gtest/gtest.h>

namespace {

// Entries handed to the handler.
std::vector<Value> lookUp(QVNetwokingURLCache& cache, const std::string& url)
{
    std::vector<Value> handed;
    // The handler must run before the call returns, since the vector is read straight after; an
    // empty vector means it was not called.
    cache.resourceOfThisURL(url, [&](const QVNetwokingURLResource& entry) { handed.push_back(entry.resource()); });
    return handed;
}

} // namespace

TEST(QVNetwokingURLCacheTest, StoredRepliesAreHandedOutOnlyInALaterRun)
{
    auto& cache = QVNetwokingURLCache::shareInstance();
    Value reply { { "code", 200 }, { "data", { { "n", 1 } } } };
    cache.cacheResourcesFromThisURL("https://api.example/device/list?requestId=A&ts=1", reply);
    cache.flush();

    EXPECT_TRUE(lookUp(cache, "https://api.example/device/list?requestId=B&ts=2").empty()) << "stored this run counts as used";
    EXPECT_EQ(cache.queryResourceFromThisURL("https://api.example/device/list?requestId=C"), reply);

    // A later run starts with an empty memory table: the disk entry is handed out once.
    cache.clearMemory();
    EXPECT_EQ(lookUp(cache, "https://api.example/device/list?requestId=D"), std::vector<Value> { reply });
    EXPECT_TRUE(lookUp(cache, "https://api.example/device/list?requestId=E").empty());

    auto name = QVNetwokingURLCache::cachedFileNameForKey(QVNetwokingURLCache::cacheKey("https://api.example/device/list?x=1"));
    EXPECT_EQ(name, QVNetwokingURLCache::cachedFileNameForKey("https://api.example/device/list")) << "the query is not part of the key";
    EXPECT_EQ(name.size(), 32u);
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(cache.diskPath() + "/" + name));
    // The file name keeps the extension of the key's path.
    EXPECT_TRUE(QVNetwokingURLCache::cachedFileNameForKey("https://cdn.example/a/config.json").ends_with(".json"));
}

TEST(QVNetwokingURLCacheTest, EmptyUrlsAndUnreadableFilesGiveNothing)
{
    auto& cache = QVNetwokingURLCache::shareInstance();
    cache.cacheResourcesFromThisURL("", Value { { "code", 200 } });
    cache.flush();
    EXPECT_TRUE(lookUp(cache, "").empty());

    auto url = "https://api.example/broken";
    // The folder may not exist yet when this test runs alone.
    NSFileManager::defaultManager().createDirectoryAtPath(cache.diskPath(), true);
    Data::dataWithString("{ not json").writeToFile(cache.diskPath() + "/" + QVNetwokingURLCache::cachedFileNameForKey(url));
    EXPECT_TRUE(lookUp(cache, url).empty());
    EXPECT_TRUE(cache.queryResourceFromThisURL(url).is_null());
}

TEST(QVNetwokingURLCacheTest, IdentifierSelectsAnotherFolderAndClearsMemory)
{
    auto& cache = QVNetwokingURLCache::shareInstance();
    auto before = cache.diskPath();
    cache.cacheResourcesFromThisURL("https://api.example/a", Value { { "code", 200 } });
    cache.setResourcesIdentifier("user42");
    cache.flush();
    // The identifier is appended as it stands: a path P becomes Puser42.
    EXPECT_EQ(cache.diskPath(), before + "user42");
    EXPECT_TRUE(cache.queryResourceFromThisURL("https://api.example/a").is_null());
}
