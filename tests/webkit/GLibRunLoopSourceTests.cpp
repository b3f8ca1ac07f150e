/*
 * Checks that GLib sources run from the main RunLoop together with posted tasks and timers, also
 * when a GLib callback runs that loop again. GLib's timeouts follow real time while RunLoop timers
 * follow the virtual clock, so the test can hold one kind still as the other goes on.
 */
#include "support/VirtualClock.h"
#include "webkit/GLibRunLoopSource.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(GLibRunLoopSource, TheMainLoopRunsGLibSourcesBesideItsOwnWork)
{
    ASSERT_TRUE(GLibRunLoopSource::installOnMainRunLoop());
    EXPECT_TRUE(GLibRunLoopSource::installOnMainRunLoop());
    VirtualClock clock;

    int glibTicks = 0;
    bool posted = false;
    bool virtualTimer = false;
    guint timeout = g_timeout_add(5, [](gpointer data) -> gboolean {
        ++*static_cast<int*>(data);
        return G_SOURCE_CONTINUE;
    }, &glibTicks);
    RunLoop::main().post([&] { posted = true; });
    RunLoop::main().schedule(60, [&] { virtualTimer = true; });

    // GLib's timeouts keep real time while our timers wait for the virtual clock.
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return glibTicks >= 3; }, 5));
    // The timeout was added before start was taken, so of the three ticks only the two later 5 ms
    // intervals are sure to lie after it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
    EXPECT_TRUE(posted);
    EXPECT_FALSE(virtualTimer);
    clock.advance(60);
    EXPECT_TRUE(virtualTimer);
    // The callback asks to continue and writes to a local counter, so the source has to go before
    // the test ends.
    g_source_remove(timeout);

    // A GLib source that pumps the main loop again inside its callback.
    bool inner = false;
    bool outer = false;
    std::pair<bool*, bool*> flags(&inner, &outer);
    g_idle_add([](gpointer data) -> gboolean {
        auto* flags = static_cast<std::pair<bool*, bool*>*>(data);
        g_idle_add([](gpointer innerFlag) -> gboolean {
            *static_cast<bool*>(innerFlag) = true;
            return G_SOURCE_REMOVE;
        }, flags->first);
        // Can end before its time limit only if the inner idle source runs while this callback is
        // still being dispatched.
        RunLoop::main().runUntil([&] { return *flags->first; }, 5);
        *flags->second = true;
        return G_SOURCE_REMOVE;
    }, &flags);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return outer; }, 5));
    EXPECT_TRUE(inner);
}

} // namespace
