/*
 * Checks a manager that keeps dispatch timers by name, on a clock the tests move by hand. The
 * fixture tests schedule through one helper on the main queue, advance the clock, then compare
 * fire counts with the manager's container, so firing and bookkeeping are checked together. The
 * last test uses the shared instance with a null queue, where the action runs off the main thread
 * and has to be waited for.
 */
#include "QVBluetoothUIKitFoundation/GCDTimer/QVGCDTimerManager.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class NamedTimers : public testing::Test {
protected:
    void schedule(const std::optional<std::string>& name, double interval, bool repeats, std::function<void()> action)
    {
        m_manager->scheduleDispatchTimerWithTimerName(name, interval, dispatch_get_main_queue(), repeats, std::move(action));
    }

    VirtualClock m_clock;
    std::shared_ptr<QVGCDTimerManager> m_manager = std::make_shared<QVGCDTimerManager>();
};

}

TEST_F(NamedTimers, ANameHoldsOneTimer)
{
    int first = 0;
    int second = 0;
    schedule("a", 1, true, [&] { ++first; });
    schedule("a", 1, true, [&] { ++second; });
    // Stopping at 3.05 takes in the fires at 1, 2 and 3 and stays well clear of the one at 4.
    m_clock.advance(3.05);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(m_manager->timerContainer().size(), 1u);

    m_manager->cancleTimerWithTimerName("a");
    m_clock.advance(5);
    EXPECT_EQ(second, 3);
    EXPECT_TRUE(m_manager->timerContainer().empty());
}

TEST_F(NamedTimers, OneShotFiresOnceAndLeaves)
{
    int fires = 0;
    schedule("once", 2, false, [&] { ++fires; });
    // An empty action leaves no entry behind by 1.9, while "once" is still waiting for 2.
    schedule("silent", 1, false, nullptr);
    m_clock.advance(1.9);
    EXPECT_EQ(fires, 0);
    EXPECT_EQ(m_manager->timerContainer().count("silent"), 0u);
    EXPECT_EQ(m_manager->timerContainer().count("once"), 1u);
    m_clock.advance(0.2);
    EXPECT_EQ(fires, 1);
    m_clock.advance(10);
    EXPECT_EQ(fires, 1);
    EXPECT_TRUE(m_manager->timerContainer().empty());
}

TEST_F(NamedTimers, OneShotDoesNotCancelItsReplacement)
{
    int replacementFires = 0;
    // The one-shot's action schedules a new timer under its own name.
    schedule("a", 1, false, [&] { schedule("a", 1, true, [&] { ++replacementFires; }); });
    // The one-shot fires at 1 and its repeating replacement at 2 and 3, hence two fires. Cleaning
    // up the one-shot by name alone would remove the replacement.
    m_clock.advance(3.05);
    EXPECT_EQ(replacementFires, 2);
    EXPECT_EQ(m_manager->timerContainer().count("a"), 1u);
}

TEST_F(NamedTimers, CancellingNothingIsHarmless)
{
    int fires = 0;
    schedule("a", 1, true, [&] { ++fires; });
    m_manager->cancleTimerWithTimerName("unknown");
    m_manager->cancleTimerWithTimerName(std::nullopt);
    // Adding 100 tells an unwanted nameless fire (101) from an extra fire of "a" (2).
    schedule(std::nullopt, 1, true, [&] { fires += 100; });
    m_clock.advance(1.05);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(m_manager->timerContainer().size(), 1u);
}

TEST_F(NamedTimers, ZeroIntervalFiresAtOnce)
{
    int fires = 0;
    schedule("now", 0, false, [&] { ++fires; });
    m_clock.advance(0);
    EXPECT_EQ(fires, 1);
}

TEST(NamedTimerQueues, GlobalQueueByDefault)
{
    VirtualClock clock;
    std::atomic<bool> onMain { true };
    std::atomic<int> fires { 0 };
    auto manager = QVGCDTimerManager::sharedInstance();
    EXPECT_EQ(manager, QVGCDTimerManager::sharedInstance());
    EXPECT_EQ(manager->isolationQueue()->label(), "com.RUZodorede.QVGCDTimerManagerQueue");
    manager->scheduleDispatchTimerWithTimerName("background", 0.5, nullptr, false, [&] {
        onMain = RunLoop::isMainThread();
        // Raised after onMain is written, so a waiter that sees 1 also sees the thread result.
        // Both are atomic because another thread writes them.
        ++fires;
    });
    clock.advance(0.6);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fires == 1; }, 5));
    EXPECT_FALSE(onMain);
}
