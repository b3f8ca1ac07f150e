/*
 * Exercises dispatch queues and semaphores: the order and overlap of blocks, the thread a
 * synchronous block runs on, delayed blocks, and the count of blocks under way on workers. The
 * main queue and its run loop are shared by the whole process, and a block sent there
 * asynchronously waits until the test turns the loop, through runUntil or the virtual clock. Waits
 * for workers are mostly capped at five seconds, so a lost block fails the test instead of hanging
 * it.
 */
#include "dispatch/DispatchQueue.h"
#include "dispatch/DispatchSemaphore.h"
#include "dispatch/DispatchThreads.h"
#include "dispatch/RunLoop.h"

#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(DispatchQueue, SerialQueueKeepsOrderUnderLoad)
{
    auto queue = dispatch_queue_create("com.test.serial");
    // Neither order nor overlapped has a lock; they rely on the serial queue running one block at
    // a time.
    std::vector<int> order;
    std::atomic<int> running { 0 };
    bool overlapped = false;
    std::vector<std::thread> producers;
    std::mutex producerOrder;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < 500; ++i) {
                // The value carries both producer and position: producer 2 at step 17 gives 2017,
                // which is split again below by dividing by 1000. Steps stay under 1000, so the
                // two parts can't mix.
                dispatch_async(queue, [&, value = p * 1000 + i] {
                    // A count above 1 means another block is between its increment and its
                    // decrement.
                    overlapped |= ++running > 1;
                    order.push_back(value);
                    --running;
                });
            }
        });
    }
    for (auto& producer : producers)
        producer.join();
    // With the producers joined, this empty block queues behind all 2000 others, so its return
    // means they have run and order can be read.
    dispatch_sync(queue, [] { });
    ASSERT_EQ(order.size(), 2000u);
    EXPECT_FALSE(overlapped);
    // Each producer's blocks keep their relative order.
    std::vector<int> last(4, -1);
    for (int value : order) {
        int p = value / 1000, i = value % 1000;
        // Starting from -1 lets a producer's first step, 0, pass. Blocks of different producers
        // may interleave freely.
        EXPECT_GT(i, last[p]);
        last[p] = i;
    }
}

TEST(DispatchQueue, NestedSyncOnTheOwnQueueRunsInline)
{
    auto queue = dispatch_queue_create("com.jx.db");
    // Only the address serves as the key, so the value doesn't matter.
    static const char key = 0;
    dispatch_queue_set_specific(queue, &key, const_cast<char*>(&key));
    std::vector<std::string> steps;
    dispatch_sync(queue, [&] {
        EXPECT_EQ(dispatch_get_specific(&key), &key);
        steps.push_back("outer");
        // The outer block still occupies the queue, so waiting for a turn here would never end;
        // the inner block has to run in place, between "outer" and "after".
        dispatch_sync(queue, [&] { steps.push_back("inner"); });
        steps.push_back("after");
    });
    EXPECT_EQ(steps, std::vector<std::string>({ "outer", "inner", "after" }));
    // The value belongs to the queue, so it can't be found once the caller is off it.
    EXPECT_EQ(dispatch_get_specific(&key), nullptr);
}

TEST(DispatchQueue, MainQueueIsDrainedByTheRunLoop)
{
    bool ran = false;
    auto worker = dispatch_queue_create("com.test.worker");
    dispatch_async(worker, [&] {
        dispatch_async(dispatch_get_main_queue(), [&] {
            EXPECT_TRUE(RunLoop::isMainThread());
            EXPECT_TRUE(DispatchQueue::main()->isCurrent());
            ran = true;
        });
    });
    // The flag needs no atomic, as the block that sets it runs on the main thread, inside this
    // call.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran; }, 5));
}

TEST(DispatchQueue, SyncOntoMainFromWorkerWaitsForTheLoop)
{
    std::atomic<bool> done { false };
    int value = 0;
    std::thread worker([&] {
        dispatch_sync(dispatch_get_main_queue(), [&] { value = RunLoop::isMainThread() ? 7 : -1; });
        done = true;
    });
    // The loop must turn before the join: the worker is blocked until its block has run on the
    // main thread, so joining first would leave each waiting for the other.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 5));
    worker.join();
    EXPECT_EQ(value, 7);
}

TEST(DispatchQueue, AfterFollowsTheVirtualClock)
{
    VirtualClock clock;
    std::vector<int> fired;
    // The later deadline is submitted first, so the expected order can only come from the
    // deadlines.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 2 * NSEC_PER_SEC), dispatch_get_main_queue(), [&] { fired.push_back(2); });
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 1 * NSEC_PER_SEC), dispatch_get_main_queue(), [&] { fired.push_back(1); });
    // At 1.5 seconds only the first deadline has passed; one more second makes 2.5, past the
    // second.
    clock.advance(1.5);
    EXPECT_EQ(fired, std::vector<int>({ 1 }));
    clock.advance(1);
    EXPECT_EQ(fired, std::vector<int>({ 1, 2 }));
}

TEST(DispatchQueue, ConcurrentQueueRunsBlocksInParallel)
{
    auto queue = dispatch_get_global_queue();
    auto bothStarted = dispatch_semaphore_create(0);
    auto release = dispatch_semaphore_create(0);
    std::atomic<int> finished { 0 };
    for (int i = 0; i < 2; ++i) {
        dispatch_async(queue, [&] {
            dispatch_semaphore_signal(bothStarted);
            dispatch_semaphore_wait(release, DISPATCH_TIME_FOREVER);
            ++finished;
        });
    }
    // Neither block can finish before release is signalled below, so both waits succeed only if
    // the two blocks are running at once. A queue taking one at a time would time out on the
    // second wait.
    EXPECT_EQ(dispatch_semaphore_wait(bothStarted, dispatch_time(DISPATCH_TIME_NOW, 5 * NSEC_PER_SEC)), 0);
    EXPECT_EQ(dispatch_semaphore_wait(bothStarted, dispatch_time(DISPATCH_TIME_NOW, 5 * NSEC_PER_SEC)), 0);
    dispatch_semaphore_signal(release);
    dispatch_semaphore_signal(release);
    // Also keeps this frame alive until both blocks are done with the locals they hold by
    // reference.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return finished == 2; }, 5));
}

TEST(DispatchQueue, WorkerBlocksAreUnderWayFromAsyncUntilTheyHaveRun)
{
    struct Case {
        const char* name;
        std::shared_ptr<DispatchQueue> queue;
    };
    const Case cases[] = {
        { "serial", DispatchQueue::makeSerial("under-way") },
        { "concurrent", DispatchQueue::makeConcurrent("under-way") },
    };
    for (const auto& c : cases) {
        auto release = std::make_shared<DispatchSemaphore>(0);
        auto ran = std::make_shared<std::atomic<int>>(0);
        for (int block = 0; block < 2; ++block) {
            // The blocks share ownership of the semaphore and counter, so both stay valid even if
            // a wait below gives up early.
            c.queue->async([release, ran] {
                release->wait(DISPATCH_TIME_FOREVER);
                ++*ran;
            });
        }
        // The main queue's blocks are the run loop's, not a worker's.
        DispatchQueue::main()->async([] { });
        // Blocks count from the moment they are queued: on the serial queue the second can't have
        // started, yet the count is 2. The count takes no queue, so blocks left over from
        // elsewhere would add to it.
        EXPECT_EQ(dispatchBlocksUnderWay(), 2u) << c.name;
        release->signal();
        release->signal();
        EXPECT_TRUE(RunLoop::main().runUntil([] { return dispatchBlocksUnderWay() == 0; }, 5)) << c.name;
        EXPECT_EQ(*ran, 2) << c.name;
    }
}

TEST(DispatchSemaphore, WaitTimesOutWhenNotSignalled)
{
    auto semaphore = dispatch_semaphore_create(0);
    // A non-zero result means the wait timed out.
    EXPECT_NE(dispatch_semaphore_wait(semaphore, dispatch_time(DISPATCH_TIME_NOW, 20 * NSEC_PER_MSEC)), 0);
    dispatch_semaphore_signal(semaphore);
    // A signal with nobody waiting is kept, so even a wait with no time to spare succeeds.
    EXPECT_EQ(dispatch_semaphore_wait(semaphore, DISPATCH_TIME_NOW), 0);
}

TEST(DispatchQueue, QueueReleasedFromItsOwnBlockStillDrains)
{
    std::atomic<bool> done { false };
    {
        // The test's only handle goes at the end of this scope, perhaps before the block has
        // started; the block must run all the same.
        auto queue = dispatch_queue_create("com.test.short-lived");
        dispatch_async(queue, [&] { done = true; });
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 5));
}

TEST(DispatchQueue, SyncRunsOnTheCallersThreadWhereTheQueueNeedsNoThreadOfItsOwn)
{
    auto serial = dispatch_queue_create("com.test.own-thread");
    auto concurrent = dispatch_queue_create("com.test.concurrent", DISPATCH_QUEUE_CONCURRENT);
    struct Case {
        const char* name;
        dispatch_queue_t queue;
        bool onCaller;
    };
    const Case cases[] = {
        { "main queue from the main thread", dispatch_get_main_queue(), true },
        { "concurrent queue", concurrent, true },
        { "global queue", dispatch_get_global_queue(), true },
        { "serial queue", serial, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A default id matches no running thread and current starts false, so a block that never
        // ran can't pass.
        std::thread::id ranOn;
        bool current = false;
        dispatch_sync(test.queue, [&] {
            ranOn = std::this_thread::get_id();
            current = test.queue->isCurrent();
        });
        EXPECT_EQ(ranOn == std::this_thread::get_id(), test.onCaller);
        EXPECT_TRUE(current) << "the block runs with its queue as the current one";
    }
}

TEST(DispatchQueue, AssertQueueEndsTheProcessOffTheQueue)
{
    // This style runs the death test in a freshly started process instead of carrying on from a
    // fork, which matters as other threads may exist by now.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto serial = dispatch_queue_create("com.test.asserted");
    dispatch_assert_queue(dispatch_get_main_queue());
    dispatch_sync(serial, [&] { dispatch_assert_queue(serial); });
    // The test itself is on the main thread, so the failing assertion needs a thread of its own.
    EXPECT_DEATH(std::thread([] { dispatch_assert_queue(dispatch_get_main_queue()); }).join(), "not on queue com.apple.main-thread");
    EXPECT_DEATH(dispatch_assert_queue(serial), "not on queue com.test.asserted");
}
