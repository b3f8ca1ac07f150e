#include "network/NSOperationQueue.h"

#include "dispatch/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

TEST(NSOperationQueue, RunsAtMostTheMaximumAtOnceInOrderOfAdding)
{
    auto queue = NSOperationQueue::make("delegate queue");
    queue->setMaxConcurrentOperationCount(5);
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int peak = 0;
    std::vector<int> started;
    for (int i = 0; i < 20; ++i) {
        queue->addOperationWithBlock([&, i] {
            EXPECT_EQ(NSOperationQueue::currentQueue(), queue.get());
            std::unique_lock lock(mutex);
            started.push_back(i);
            peak = std::max(peak, ++running);
            changed.notify_all();
            // Hold on until five run together; a sixth would show in the peak.
            changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return running >= 5; });
            --running;
        });
    }
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(peak, 5);
    EXPECT_EQ(queue->operationCount(), 0u);
    ASSERT_EQ(started.size(), 20u);
    for (int i = 0; i < 5; ++i)
        EXPECT_LT(started[static_cast<std::size_t>(i)], 5) << "the first five start first";
}

TEST(NSOperationQueue, SerialQueueRunsOneAtATime)
{
    auto queue = NSOperationQueue::make();
    queue->setMaxConcurrentOperationCount(1);
    std::vector<int> order;
    std::atomic<int> running { 0 };
    bool overlapped = false;
    for (int i = 0; i < 50; ++i) {
        queue->addOperationWithBlock([&, i] {
            overlapped |= ++running > 1;
            order.push_back(i);
            --running;
        });
    }
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 50u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(NSOperationQueue, MainQueueRunsOnTheMainRunLoop)
{
    bool ran = false;
    bool onMain = false;
    NSOperationQueue::mainQueue()->addOperationWithBlock([&] {
        ran = true;
        onMain = RunLoop::isMainThread();
    });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran; }, 5));
    EXPECT_TRUE(onMain);
}
