#include "network/NSOperationQueue.h"

#include "dispatch/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

TEST(NSOperationQueue, RunsAtMostTheMaximumAtOnceInOrderOfAdding)
{
    auto queue = NSOperationQueue::make("delegate queue");
    queue->setMaxConcurrentOperationCount(5);
    std::atomic<int> running { 0 };
    std::atomic<int> peak { 0 };
    std::mutex mutex;
    std::vector<int> started;
    for (int i = 0; i < 20; ++i) {
        queue->addOperationWithBlock([&, i] {
            {
                std::lock_guard lock(mutex);
                started.push_back(i);
            }
            int now = ++running;
            for (int seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) { }
            EXPECT_EQ(NSOperationQueue::currentQueue(), queue.get());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
