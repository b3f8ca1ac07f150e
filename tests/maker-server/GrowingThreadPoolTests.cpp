/*
 * Checks when the pool makes threads, how many it makes and what shutdown does with queued work.
 * The tasks of one HeldTasks block on a shared gate and count themselves as running or finished,
 * so a test can wait for a steady state, read the thread count, then open the gate and watch the
 * backlog drain.
 */
#include "maker-server/FaultGate.h"
#include "maker-server/GrowingThreadPool.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Tasks that hold their thread until the test opens the gate, as a held request does.
class HeldTasks {
public:
    void enqueueInto(GrowingThreadPool& pool, int count)
    {
        for (int i = 0; i < count; ++i)
            pool.enqueue([this] {
                ++m_running;
                m_gate.waitFor(10);
                // The running count drops before the finished count rises, so once finished()
                // reaches the total no task still counts as running.
                --m_running;
                ++m_finished;
            });
    }

    void open() { m_gate.open(); }
    int running() const { return m_running; }
    int finished() const { return m_finished; }

private:
    FaultGate m_gate;
    std::atomic<int> m_running { 0 };
    std::atomic<int> m_finished { 0 };
};

} // namespace

TEST(GrowingThreadPoolTest, StartsNoThreadBeforeATask)
{
    GrowingThreadPool pool(32);
    EXPECT_EQ(pool.threadCount(), 0u);
}

TEST(GrowingThreadPoolTest, HeldTasksEachGetAThreadUpToTheLimitAndTheRestWait)
{
    GrowingThreadPool pool(4);
    HeldTasks tasks;
    tasks.enqueueInto(pool, 6);
    // Six tasks meet a limit of 4, so four hold a thread each at the gate and two stay queued.
    ASSERT_TRUE(waitUntil([&] { return tasks.running() == 4; }));
    EXPECT_EQ(pool.threadCount(), 4u);
    EXPECT_EQ(tasks.finished(), 0);

    tasks.open();
    EXPECT_TRUE(waitUntil([&] { return tasks.finished() == 6; }));
    EXPECT_EQ(pool.threadCount(), 4u);
}

TEST(GrowingThreadPoolTest, ShutdownRunsTheQueuedTasksFirst)
{
    GrowingThreadPool pool(1);
    HeldTasks tasks;
    tasks.enqueueInto(pool, 3);
    // The gate opens before shutdown(), which runs the tasks out and would otherwise be held up by
    // them.
    tasks.open();
    pool.shutdown();
    EXPECT_EQ(tasks.finished(), 3);
}
