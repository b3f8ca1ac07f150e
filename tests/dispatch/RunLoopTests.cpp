/*
 * These tests drive the process-wide main run loop through timers, work posted from threads,
 * delayed calls and a file-descriptor source. Tests that declare a VirtualClock move time by hand
 * with advance(), which runs the callbacks falling due on the way. The others use real time and
 * pump the loop with runUntil(), which returns true once its condition holds and false on timeout.
 * Callbacks capture locals by reference, so each must run or be cancelled before its test returns.
 */
#include "dispatch/RunLoop.h"

#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>
#include <vector>

TEST(RunLoop, TimersFireInOrderOnTheVirtualClockAndNotBefore)
{
    VirtualClock clock;
    auto& loop = RunLoop::main();
    std::vector<int> fired;
    loop.schedule(3, [&] { fired.push_back(3); });
    loop.schedule(1, [&] { fired.push_back(1); });
    loop.schedule(2, [&] { fired.push_back(2); });
    loop.schedule(2, [&] { fired.push_back(22); }); // same time: scheduling order

    // Stops just short of the first timer at 1; the next 0.001 lands on it, so a timer is due at
    // its exact time, not after it.
    clock.advance(0.999);
    EXPECT_TRUE(fired.empty());
    clock.advance(0.001);
    EXPECT_EQ(fired, std::vector<int>({ 1 }));
    // Moves from 1 to 6 in one step, passing the timers at 2, 2 and 3. They must still run by due
    // time, although 3 was scheduled first.
    clock.advance(5);
    EXPECT_EQ(fired, std::vector<int>({ 1, 2, 22, 3 }));
    EXPECT_DOUBLE_EQ(clock.now(), VirtualClock::kStart + 6);
}

TEST(RunLoop, TimerSeesItsOwnFireTimeAndRepeats)
{
    VirtualClock clock;
    auto& loop = RunLoop::main();
    std::vector<double> times;
    // The last argument is the repeat interval. Recording loop.now() inside the callback shows
    // that the clock stands at each fire time during an advance: 1, 2 and 3, not 3.5 three times.
    auto id = loop.schedule(1, [&] { times.push_back(loop.now() - VirtualClock::kStart); }, 1);
    clock.advance(3.5);
    EXPECT_EQ(times, std::vector<double>({ 1, 2, 3 }));
    loop.cancel(id);
    clock.advance(5);
    EXPECT_EQ(times.size(), 3u);
    EXPECT_FALSE(loop.isScheduled(id));
}

TEST(RunLoop, TimerCancelledByAnEarlierTimerDoesNotFire)
{
    VirtualClock clock;
    auto& loop = RunLoop::main();
    bool laterFired = false;
    RunLoop::TimerId later = loop.schedule(2, [&] { laterFired = true; });
    // Both timers fall within the single advance(10), so a cancel made by the first callback has
    // to affect one that is already due in the same step.
    loop.schedule(1, [&] { loop.cancel(later); });
    clock.advance(10);
    EXPECT_FALSE(laterFired);
}

TEST(RunLoop, PostedWorkFromOtherThreadsRunsOnTheMainThread)
{
    auto& loop = RunLoop::main();
    // Plain variables are enough here because the workers only post; the increments happen in the
    // posted blocks, which run on the main thread.
    int done = 0;
    bool allOnMain = true;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 100; ++j)
                loop.post([&] { allOnMain &= RunLoop::isMainThread(); ++done; });
        });
    }
    // Joining first means all 4 x 100 blocks are posted before the loop is pumped, and no worker
    // still uses the captured references.
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(loop.runUntil([&] { return done == 400; }, 5));
    EXPECT_TRUE(allOnMain);
}

TEST(RunLoop, RunUntilGivesUpAfterItsTimeout)
{
    auto& loop = RunLoop::main();
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.1));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST(RunLoop, RealClockTimerWakesTheLoop)
{
    auto& loop = RunLoop::main();
    bool fired = false;
    loop.schedule(0.02, [&] { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, 2));
}

TEST(RunLoop, DelayedCallsCancelByTargetSelectorAndObject)
{
    VirtualClock clock;
    auto& loop = RunLoop::main();
    int target = 0, otherTarget = 0, argument = 0;
    std::vector<std::string> calls;
    loop.performAfterDelay(&target, "hide", &argument, 1, [&] { calls.push_back("hide"); });
    loop.performAfterDelay(&target, "hide", nullptr, 1, [&] { calls.push_back("hide nil"); });
    loop.performAfterDelay(&target, "show", &argument, 1, [&] { calls.push_back("show"); });
    loop.performAfterDelay(&otherTarget, "hide", &argument, 1, [&] { calls.push_back("other"); });

    // Target, selector and argument must all match, so just the first call goes. The ints are all
    // 0, so it is their addresses that tell them apart.
    loop.cancelPreviousPerformRequests(&target, "hide", &argument);
    clock.advance(2);
    EXPECT_EQ(calls, std::vector<std::string>({ "hide nil", "show", "other" }));

    calls.clear();
    loop.performAfterDelay(&target, "hide", nullptr, 1, [&] { calls.push_back("hide"); });
    loop.performAfterDelay(&target, "show", nullptr, 1, [&] { calls.push_back("show"); });
    // Without a selector, every pending call for the target is dropped, whatever its selector.
    loop.cancelPreviousPerformRequests(&target);
    clock.advance(2);
    EXPECT_TRUE(calls.empty());
}

namespace {

// Feeds the loop from a pipe: prepare() adds the read end to the poll set, and dispatch() finds
// its own entry at index 0 of the span. The object owns both descriptors and closes them when
// destroyed.
class PipeSource : public RunLoopSource {
public:
    PipeSource() { EXPECT_EQ(::pipe(m_fds), 0); }
    ~PipeSource() override { ::close(m_fds[0]); ::close(m_fds[1]); }
    void prepare(std::vector<pollfd>& fds, int&) override { fds.push_back({ m_fds[0], POLLIN, 0 }); }
    void dispatch(std::span<pollfd> fds) override
    {
        if (fds[0].revents & POLLIN) {
            char byte;
            // Takes one byte per dispatch, so received counts the bytes sent.
            if (::read(m_fds[0], &byte, 1) == 1)
                ++received;
        }
    }
    void send() { EXPECT_EQ(::write(m_fds[1], "x", 1), 1); }
    int received { 0 };

private:
    int m_fds[2];
};

}

TEST(RunLoop, PumpsAnotherEventSource)
{
    auto& loop = RunLoop::main();
    auto source = std::make_shared<PipeSource>();
    loop.addSource(source);
    // The detached thread holds its own shared_ptr, so the pipe stays open until send() has
    // returned, even if the test finishes first.
    std::thread([source] { source->send(); }).detach();
    EXPECT_TRUE(loop.runUntil([&] { return source->received == 1; }, 2));
    // The main loop outlives the test and would otherwise go on polling this source in later
    // tests.
    loop.removeSource(source);
}
