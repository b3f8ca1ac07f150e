/*
 * Loads images into views and buttons from a local HTTP server and checks what ends up on screen,
 * where it came from and how many requests it took. A load passes through memory, disk and network
 * in turn, and the cache type given to the completion tells which one answered. Completions that
 * are not immediate come through the main run loop, so the tests run it until a flag is set. The
 * shared manager and cache serve the whole process, and what one load stores is there for the
 * next.
 */
#include "SDWebImage/UIButton+WebCache.h"
#include "SDWebImage/UIImageView+WebCache.h"

#include "ImageTestServer.h"

#include "dispatch/RunLoop.h"
#include "foundation/NSFileManager.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kRed = 0xff0000;
constexpr std::uint32_t kGreen = 0x00ff00;
constexpr std::uint32_t kBlue = 0x0000ff;

// Runs the main loop while waiting, since blocking the thread would hold up the very callbacks
// waited for. It returns false on timeout, which is why callers assert on it.
bool waitFor(const std::function<bool()>& condition, double seconds = 10)
{
    return RunLoop::main().runUntil(condition, seconds);
}

// Keeps what a load reported, for inspection after the wait.
struct Completion {
    bool called { false };
    std::shared_ptr<UIImage> image;
    std::shared_ptr<NSError> error;
    SDImageCacheType cacheType { SDImageCacheType::None };

    // The block points back at this object, so a Completion has to stay in place and outlive the
    // load it was given to.
    SDExternalCompletionBlock block()
    {
        return [this](std::shared_ptr<UIImage> loaded, std::shared_ptr<NSError> failure, SDImageCacheType type, const std::optional<NSURL>&) {
            called = true;
            image = std::move(loaded);
            error = std::move(failure);
            cacheType = type;
        };
    }
};

TEST(WebCache, TwoViewsShareOneDownloadAndTheImageIsCachedOnDisk)
{
    ImageTestServer server;
    // The 300 ms delay keeps the first request under way while the second view asks for the same
    // URL. The server counts by path without the query, so both would add to one counter.
    NSURL url = server.url("/img/ff0000.png?delay=300");
    auto first = UIImageView::make();
    auto second = UIImageView::make();
    Completion firstDone, secondDone;
    sd_setImageWithURL(*first, url, firstDone.block());
    sd_setImageWithURL(*second, url, secondDone.block());
    ASSERT_TRUE(waitFor([&] { return firstDone.called && secondDone.called; }));

    EXPECT_EQ(server.requestsFor("/img/ff0000.png"), 1);
    EXPECT_EQ(colourOf(first->image()), kRed);
    EXPECT_EQ(colourOf(second->image()), kRed);
    // None means that no cache had the image, so it came from the network.
    EXPECT_EQ(firstDone.cacheType, SDImageCacheType::None);

    SDImageCache& cache = SDImageCache::sharedImageCache();
    // The disk copy may be written after the completion has run. Clearing memory before it exists
    // would send the third view back to the network.
    ASSERT_TRUE(waitFor([&] { return NSFileManager::defaultManager().fileExistsAtPath(cache.cachePathForKey(url.absoluteString())); }));
    cache.clearMemory();
    auto third = UIImageView::make();
    Completion thirdDone;
    sd_setImageWithURL(*third, url, thirdDone.block());
    ASSERT_TRUE(waitFor([&] { return thirdDone.called; }));
    EXPECT_EQ(thirdDone.cacheType, SDImageCacheType::Disk);
    EXPECT_EQ(colourOf(third->image()), kRed);
    EXPECT_EQ(server.requestsFor("/img/ff0000.png"), 1) << "the disk cache answered";

    auto fourth = UIImageView::make();
    Completion fourthDone;
    // The third view's disk hit put the image back in memory, so this load needs no run loop at
    // all.
    sd_setImageWithURL(*fourth, url, fourthDone.block());
    EXPECT_TRUE(fourthDone.called) << "an image in memory is set before the call returns";
    EXPECT_EQ(fourthDone.cacheType, SDImageCacheType::Memory);
    EXPECT_EQ(colourOf(fourth->image()), kRed);
}

TEST(WebCache, AStaleLoadOnAReusedViewNeverOverwritesTheNewerImage)
{
    ImageTestServer server;
    auto reused = UIImageView::make();
    auto other = UIImageView::make();
    Completion staleDone, newerDone, otherDone;
    // Another view keeps the slow download going after the reused view moves on.
    NSURL slow = server.url("/img/ff0000.png?delay=500");
    sd_setImageWithURL(*reused, slow, staleDone.block());
    sd_setImageWithURL(*other, slow, otherDone.block());
    // Replaces the reused view's load while the red download is still being held back, so green
    // arrives first and red later.
    sd_setImageWithURL(*reused, server.url("/img/00ff00.png"), newerDone.block());

    ASSERT_TRUE(waitFor([&] { return newerDone.called && otherDone.called; }));
    EXPECT_EQ(colourOf(reused->image()), kGreen);
    EXPECT_EQ(colourOf(other->image()), kRed);
    // The condition is never met, so this just runs the loop for 0.2 s and gives a late red image
    // the chance to show up.
    RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(colourOf(reused->image()), kGreen);
    EXPECT_FALSE(staleDone.called) << "a replaced load does not complete";
}

TEST(WebCache, PlaceholderStaysWhenTheLoadFails)
{
    ImageTestServer server;
    struct Failure {
        const char* name;
        std::optional<NSURL> url;
        long code;
    };
    // The three rows fail at different stages: before any request, at the HTTP status, and at
    // decoding a successful answer.
    const Failure failures[] = {
        { "no URL", std::nullopt, SDWebImageErrorInvalidURL },
        { "not found", server.url("/missing.png"), SDWebImageErrorInvalidDownloadStatusCode },
        { "not an image", server.url("/text"), SDWebImageErrorBadImageData },
    };
    for (const Failure& failure : failures) {
        auto view = UIImageView::make();
        auto placeholder = solidImage(1, 1, kBlue);
        Completion done;
        sd_setImageWithURL(*view, failure.url, placeholder, done.block());
        // Compares pointers, so it has to be the very placeholder passed in and not an equal
        // picture.
        EXPECT_EQ(view->image(), placeholder) << failure.name << ": the placeholder shows at once";
        ASSERT_TRUE(waitFor([&] { return done.called; })) << failure.name;
        EXPECT_EQ(view->image(), placeholder) << failure.name;
        EXPECT_FALSE(done.image) << failure.name;
        ASSERT_TRUE(done.error) << failure.name;
        EXPECT_EQ(done.error->code(), failure.code) << failure.name;
    }
    // The text was downloaded successfully, but data that does not decode must not enter the
    // cache.
    EXPECT_FALSE(SDImageCache::sharedImageCache().imageFromMemoryCacheForKey(server.url("/text").absoluteString()));
}

TEST(WebCache, ButtonImagesLoadPerStateAndKind)
{
    ImageTestServer server;
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    auto normal = solidImage(1, 1, kBlue);
    button->setImage(normal, UIControlStateNormal);
    int completions = 0;
    auto count = [&](std::shared_ptr<UIImage>, std::shared_ptr<NSError>, SDImageCacheType, const std::optional<NSURL>&) { ++completions; };
    // The image and the background load for the same state at the same time. If both were tracked
    // under one key, the second would replace the first and the count would not reach two.
    sd_setImageWithURL(*button, server.url("/img/ff0000.png"), UIControlStateSelected, nullptr, count);
    sd_setBackgroundImageWithURL(*button, server.url("/img/00ff00.png"), UIControlStateSelected, nullptr, count);
    ASSERT_TRUE(waitFor([&] { return completions == 2; }));

    EXPECT_EQ(colourOf(button->imageForState(UIControlStateSelected)), kRed);
    EXPECT_EQ(colourOf(button->backgroundImageForState(UIControlStateSelected)), kGreen);
    // The normal state keeps its own image object while the selected state loads.
    EXPECT_EQ(button->imageForState(UIControlStateNormal), normal);
}

TEST(WebCache, ACancelledManagerLoadNeverCompletes)
{
    ImageTestServer server;
    bool completed = false;
    auto operation = SDWebImageManager::sharedManager().loadImageWithURL(server.url("/img/0000ff.png?delay=200"),
        [&](std::shared_ptr<UIImage>, std::optional<Data>, std::shared_ptr<NSError>, SDImageCacheType, bool, const std::optional<NSURL>&) { completed = true; });
    // Cancelled while the server is still holding the answer back for 200 ms. The 0.5 s of run
    // loop that follows is long enough for that answer to have come in, so a completion would be
    // noticed.
    operation->cancel();
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(completed);

    // A later load of the same picture, now without the delay, has to complete normally, which
    // shows that the cancellation ended one operation and not the manager's work for others.
    bool loaded = false;
    SDWebImageManager::sharedManager().loadImageWithURL(server.url("/img/0000ff.png"),
        [&](std::shared_ptr<UIImage> image, std::optional<Data> data, std::shared_ptr<NSError> error, SDImageCacheType, bool finished, const std::optional<NSURL>& url) {
            loaded = true;
            EXPECT_EQ(colourOf(image), kBlue);
            EXPECT_TRUE(data);
            EXPECT_FALSE(error);
            EXPECT_TRUE(finished);
            EXPECT_EQ(url, server.url("/img/0000ff.png"));
        });
    EXPECT_TRUE(waitFor([&] { return loaded; }));
}

}
