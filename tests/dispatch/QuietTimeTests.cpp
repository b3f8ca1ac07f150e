/*
 * Checks how QuietTime moves virtual time forward while real threads are still working. It is
 * given callbacks that report work under way and, optionally, one that catches up after a step;
 * pass, until and untilQuiet then drive the main run loop. Timers follow the fixture's virtual
 * clock while RealWork sleeps in real time, so the tests can tell which of the two a wait obeyed.
 */
#include "dispatch/QuietTime.h"

#include "dispatch/RunLoop.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Real work on another thread, under way for a little real time.
class RealWork {
public:
    explicit RealWork(double seconds)
        : m_thread([this, seconds] {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            m_done = true;
        })
    {
    }
    // The thread writes to this object, so destruction waits until it has ended.
    ~RealWork() { m_thread.join(); }

    bool underWay() const { return !m_done; }

private:
    // Must stay declared before m_thread: members are initialised in this order, and the thread
    // may set the flag as soon as it starts.
    std::atomic<bool> m_done { false };
    std::thread m_thread;
};

class QuietTimeTest : public testing::Test {
protected:
    VirtualClock clock;
};

TEST_F(QuietTimeTest, AVirtualTimeOutWaitsForRealWorkUnderWay)
{
    RealWork reply(0.1);
    bool timedOut = false;
    bool replyCameFirst = false;
    // Due at 0.05 virtual seconds, while the reply takes 0.1 real ones. The timer can find the
    // reply finished only if virtual time stands still meanwhile.
    RunLoop::main().schedule(0.05, [&] {
        timedOut = true;
        replyCameFirst = !reply.underWay();
    });
    QuietTime time({ [&] { return reply.underWay(); } }, nullptr);

    ASSERT_TRUE(time.pass(1));
    EXPECT_TRUE(timedOut);
    EXPECT_TRUE(replyCameFirst);
    EXPECT_NEAR(clock.now(), VirtualClock::kStart + 1, 1e-6);
}

TEST_F(QuietTimeTest, RealTimeBoundsWaitsThatRealWorkHolds)
{
    // This work never ends, so virtual time can't move and each call below has to give up after
    // 0.05 real seconds.
    QuietTime time({ [] { return true; } }, nullptr);

    EXPECT_FALSE(time.until([] { return false; }, 0.05));
    EXPECT_FALSE(time.pass(1, 0.05));
    EXPECT_FALSE(time.untilQuiet(0.05));
    EXPECT_EQ(clock.now(), VirtualClock::kStart);
}

TEST_F(QuietTimeTest, AWaitEndsAsSoonAsItsConditionHoldsEvenWhileWorkIsUnderWay)
{
    RealWork longWork(0.5);
    bool answered = false;
    std::thread answer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        RunLoop::main().post([&] { answered = true; });
    });
    QuietTime time({ [&] { return longWork.underWay(); } }, nullptr);

    EXPECT_TRUE(time.until([&] { return answered; }, 2));
    // The answer comes after about 50 ms of the 500 ms of work, so the wait must not have stayed
    // for the rest.
    EXPECT_TRUE(longWork.underWay());
    EXPECT_EQ(clock.now(), VirtualClock::kStart);
    answer.join();
}

TEST_F(QuietTimeTest, QuietMeansNoTimerLeftAndNoWorkTheTimersStarted)
{
    std::unique_ptr<RealWork> started;
    bool later = false;
    RunLoop::main().schedule(2, [&] {
        started = std::make_unique<RealWork>(0.05);
        RunLoop::main().schedule(1, [&] { later = true; });
    });
    // The work doesn't exist until the timer at 2 seconds fires, hence the null check. That timer
    // also adds another, due at 3, so one look at the pending timers isn't enough.
    QuietTime time({ [&] { return started && started->underWay(); } }, nullptr);

    ASSERT_TRUE(time.untilQuiet());
    EXPECT_TRUE(later);
    ASSERT_TRUE(started);
    EXPECT_FALSE(started->underWay());
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), 0u);
}

TEST_F(QuietTimeTest, WhatAStepStartsOnAWorkerEndsBeforeTheLoopGoesOn)
{
    // A timer hands work to a worker whose result comes back through the main queue; the step's
    // catch-up waits for the worker, so the result is in by the end of the same pass.
    std::thread worker;
    bool resultIn = false;
    RunLoop::main().schedule(0.05, [&] {
        worker = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            RunLoop::main().post([&] { resultIn = true; });
        });
    });
    QuietTime time({}, [&] {
        // After the first join the worker is no longer joinable, so later steps skip it. The join
        // returns only once the result has been posted.
        if (worker.joinable())
            worker.join();
    });

    // The pass ends exactly when the timer is due, so no later step is left to bring the result
    // in.
    ASSERT_TRUE(time.pass(0.05));
    EXPECT_TRUE(resultIn);
}

}
