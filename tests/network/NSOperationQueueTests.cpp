#include "network/NSOperationQueue.h"

#include "dispatch/RunLoop.h"
#include "network/OperationThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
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

// Queues made and dropped one after another, as a session per request makes them, take their
// threads from one pool: the threads stay few whatever the number of queues.
TEST(NSOperationQueue, QueuesShareAFewThreads)
{
    auto before = OperationThreadPool::shared().threadCount();
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 200; ++i) {
        auto queue = NSOperationQueue::make();
        queue->setMaxConcurrentOperationCount(1);
        queue->addOperationWithBlock([&] {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        queue->waitUntilAllOperationsAreFinished();
    }
    // A busy machine may start a few before the first ones are free again; not one a queue.
    EXPECT_LE(threads.size(), before + 10);
    EXPECT_LE(OperationThreadPool::shared().threadCount(), before + 10);
}

// A block that waits for another queue's block does not hold it up, even with every queue
// limited to one at a time.
TEST(NSOperationQueue, ABlockedBlockDoesNotHoldUpOtherQueues)
{
    constexpr int kQueues = 16;
    std::vector<std::shared_ptr<NSOperationQueue>> queues;
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    int gaveUp = 0;
    for (int i = 0; i < kQueues; ++i) {
        queues.push_back(NSOperationQueue::make());
        queues.back()->setMaxConcurrentOperationCount(1);
        queues.back()->addOperationWithBlock([&] {
            std::unique_lock lock(mutex);
            ++arrived;
            changed.notify_all();
            if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return arrived == kQueues; }))
                ++gaveUp;
        });
    }
    for (auto& queue : queues)
        queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(arrived, kQueues);
    EXPECT_EQ(gaveUp, 0);
}

// Operations added while the only drainer is busy wait for it instead of each waking a thread
// of their own; should the running one block on a later one, that one still runs.
TEST(NSOperationQueue, OperationsBehindABusyOneWaitForItUnlessItBlocks)
{
    auto queue = NSOperationQueue::make();
    queue->setMaxConcurrentOperationCount(8);
    std::mutex mutex;
    std::condition_variable changed;
    bool added = false;
    std::set<std::thread::id> threads;
    queue->addOperationWithBlock([&] {
        std::unique_lock lock(mutex);
        threads.insert(std::this_thread::get_id());
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return added; });
    });
    for (int i = 0; i < 20; ++i) {
        queue->addOperationWithBlock([&] {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
    }
    {
        std::lock_guard lock(mutex);
        added = true;
        changed.notify_all();
    }
    queue->waitUntilAllOperationsAreFinished();
    // A slow machine may let the rescue start one more.
    EXPECT_LE(threads.size(), 2u);

    bool laterRan = false;
    bool waited = false;
    queue->addOperationWithBlock([&] {
        std::unique_lock lock(mutex);
        waited = changed.wait_for(lock, std::chrono::seconds(10), [&] { return laterRan; });
    });
    queue->addOperationWithBlock([&] {
        std::lock_guard lock(mutex);
        laterRan = true;
        changed.notify_all();
    });
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(waited) << "the blocked operation was rescued";
}
