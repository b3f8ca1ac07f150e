/*
 * Drives the main run loop's virtual clock in small steps and holds it still while a busy check
 * reports real work. The three public waits share turn() and differ in what ends them: a
 * condition, a virtual time, or quiet. RunLoop::advance() asserts the virtual clock, so that must
 * be switched on first.
 */
#include "dispatch/QuietTime.h"

#include "dispatch/RunLoop.h"

#include <utility>

QuietTime::QuietTime(std::vector<std::function<bool()>> busy, std::function<void()> afterStep)
    : m_busy(std::move(busy))
    , m_afterStep(std::move(afterStep))
{
}

bool QuietTime::until(const std::function<bool()>& done, double realSeconds) const
{
    auto deadline = deadlineAfter(realSeconds);
    while (!done()) {
        if (!turn(deadline, done))
            return false;
    }
    return true;
}

bool QuietTime::pass(double seconds, double realSeconds) const
{
    auto deadline = deadlineAfter(realSeconds);
    double end = RunLoop::main().now() + seconds;
    auto reached = [end] { return RunLoop::main().now() >= end; };
    while (!reached()) {
        // The last step is cut to what remains: 0.12 s passes as 0.05, 0.05 and 0.02.
        if (!turn(deadline, reached, end - RunLoop::main().now()))
            return false;
    }
    RunLoop::main().runOnce(0);
    return true;
}

bool QuietTime::untilQuiet(double realSeconds) const
{
    auto deadline = deadlineAfter(realSeconds);
    auto never = [] { return false; };
    for (int quietTurns = 0; quietTurns < 2;) {
        if (!turn(deadline, never))
            return false;
        // A repeating timer stays pending after it fires, so while one is scheduled the count
        // remains 0 and the wait ends at its deadline.
        quietTurns = !busy() && RunLoop::main().pendingTimerCount() == 0 ? quietTurns + 1 : 0;
    }
    return true;
}

QuietTime::Deadline QuietTime::deadlineAfter(double seconds)
{
    return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

bool QuietTime::busy() const
{
    for (const auto& check : m_busy) {
        if (check())
            return true;
    }
    return false;
}

bool QuietTime::turn(Deadline deadline, const std::function<bool()>& done, double rest) const
{
    while (busy()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        RunLoop::main().runUntil([&] { return !busy() || done(); }, kBusyWait);
        // When the real work alone made done() true, the clock does not move in this turn.
        if (done())
            return true;
    }
    if (std::chrono::steady_clock::now() > deadline)
        return false;
    RunLoop::main().advance(rest < kStep ? rest : kStep);
    if (m_afterStep)
        m_afterStep();
    RunLoop::main().runOnce(0);
    return true;
}
