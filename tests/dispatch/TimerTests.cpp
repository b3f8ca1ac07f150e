/*
 * Three kinds of timer are checked against a hand-moved clock: NSTimer, dispatch timer sources and
 * display links. Each test creates the VirtualClock first, arms a timer, advances and counts
 * callbacks. The stress is on the end of a timer's life: who keeps it alive, and what happens when
 * it is invalidated, cancelled or paused, even from within its own action or with a fire already
 * queued.
 */
#include "dispatch/CADisplayLink.h"
#include "dispatch/DispatchSemaphore.h"
#include "dispatch/DispatchSourceTimer.h"
#include "dispatch/NSTimer.h"

#include "support/VirtualClock.h"

#include <gtest/gtest.h>

TEST(NSTimer, OneShotFiresOnceWithUserInfo)
{
    VirtualClock clock;
    std::vector<std::string> seen;
    // Observes the timer without owning it. The shared_ptr ends with the inner block, so from
    // there only the run loop can keep the timer alive, and it must let go after the single fire.
    std::weak_ptr<NSTimer> weak;
    {
        auto timer = NSTimer::scheduledTimerWithTimeInterval(30, false, [&](NSTimer& t) {
            seen.push_back(std::any_cast<std::string>(t.userInfo()));
        }, std::string("search"));
        weak = timer;
        EXPECT_DOUBLE_EQ(timer->fireDate(), VirtualClock::kStart + 30);
    }
    ASSERT_FALSE(weak.expired()) << "the run loop keeps a scheduled timer";
    clock.advance(29);
    EXPECT_TRUE(seen.empty());
    clock.advance(2);
    EXPECT_EQ(seen, std::vector<std::string>({ "search" }));
    clock.advance(60);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(weak.expired());
}

TEST(NSTimer, RepeatingTimerStopsWhenInvalidatedFromItsAction)
{
    VirtualClock clock;
    int ticks = 0;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1, true, [&](NSTimer& t) {
        // The action ends its own repetition on the third tick, so the remaining seconds of the
        // advance add none.
        if (++ticks == 3)
            t.invalidate();
    });
    clock.advance(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer->isValid());
}

// Invalidating drops the action; one that goes on reading what it captured must not read freed
// memory (the sanitizer build sees it).
TEST(NSTimer, AnActionThatInvalidatesItsTimerKeepsItsCapturesForTheCall)
{
    VirtualClock clock;
    std::string seen;
    std::shared_ptr<NSTimer> timer;
    // The id is captured by value and so lives inside the action itself. Its 40 characters exceed
    // the usual small-string buffer, which puts the text on the heap where a read after free can
    // be detected.
    timer = NSTimer::scheduledTimerWithTimeInterval(1, false, [&, id = std::string(40, 'x')](NSTimer&) {
        timer->invalidate();
        // Gives up the test's own reference too, so the read of id below depends on the caller
        // holding the action until it returns.
        timer.reset();
        seen = id;
    });
    clock.advance(2);
    EXPECT_EQ(seen, std::string(40, 'x'));
}

TEST(DispatchSourceTimer, FiresOnItsQueueAtEachInterval)
{
    VirtualClock clock;
    auto source = DispatchSourceTimer::make(dispatch_get_main_queue());
    int fires = 0;
    source->setEventHandler([&] { ++fires; });
    source->setTimer(dispatch_time(DISPATCH_TIME_NOW, 0), NSEC_PER_SEC, 0);
    clock.advance(5);
    EXPECT_EQ(fires, 0) << "not before resume";
    // Arms the source again from the current virtual time, replacing the earlier schedule. Fires
    // come 1, 2 and 3 seconds after resume, which gives three in 3.5 seconds.
    source->setTimer(dispatch_time(DISPATCH_TIME_NOW, NSEC_PER_SEC), NSEC_PER_SEC, 0);
    source->resume();
    clock.advance(3.5);
    EXPECT_EQ(fires, 3);
    source->cancel();
    clock.advance(5);
    EXPECT_EQ(fires, 3);
}

TEST(DispatchSourceTimer, CancelStopsAFireAlreadyQueued)
{
    VirtualClock clock;
    auto queue = dispatch_queue_create("com.test.timer");
    auto gate = dispatch_semaphore_create(0);
    // Atomic because the handler belongs to the queue and not to the testing thread.
    std::atomic<int> fires { 0 };
    // Hold the queue so the fire is queued behind this block.
    dispatch_async(queue, [&] { dispatch_semaphore_wait(gate, DISPATCH_TIME_FOREVER); });
    auto source = DispatchSourceTimer::make(queue);
    // An interval of DISPATCH_TIME_FOREVER makes this a one-shot timer.
    source->setTimer(dispatch_time(DISPATCH_TIME_NOW, NSEC_PER_SEC), DISPATCH_TIME_FOREVER, 0);
    source->setEventHandler([&] { ++fires; });
    source->resume();
    clock.advance(2);
    // The cancel must come before the signal: at this point the fire is waiting behind the blocked
    // block, and releasing the queue first would let it run.
    source->cancel();
    dispatch_semaphore_signal(gate);
    // An empty synchronous block waits until everything queued earlier has finished, so the count
    // is final when it is read.
    dispatch_sync(queue, [] { });
    EXPECT_EQ(fires, 0);
}

TEST(CADisplayLink, CallsBackSixtyTimesASecond)
{
    VirtualClock clock;
    int frames = 0;
    auto link = CADisplayLink::displayLinkWithTarget([&](CADisplayLink&) { ++frames; });
    link->addToRunLoop();
    // Goes slightly past one second so that rounding in sixty steps of 1/60 cannot push the last
    // frame out of the window.
    clock.advance(1.0001);
    EXPECT_EQ(frames, 60);
    link->setPaused(true);
    clock.advance(1);
    EXPECT_EQ(frames, 60);
    link->setPaused(false);
    // Half a second adds 30 frames to the 60 already counted. Neither the paused second nor the
    // one after invalidate() adds any.
    clock.advance(0.5);
    link->invalidate();
    clock.advance(1);
    EXPECT_EQ(frames, 90);
}
