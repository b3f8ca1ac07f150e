#pragma once

#include "dispatch/RunLoop.h"

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

// How a test on the virtual clock lets time pass. The main run loop turns all along; the clock
// moves on, a step at a time, only while nothing real is under way (a request, a page load, a
// worker's job: each busy check tells of one kind), so however slow a real answer is, no virtual
// time-out fires before it. The clock is never paced against real time; real time only bounds
// the wait.
class QuietTime {
public:
    // Virtual time of one step: fine enough for animations and the simulated devices' spacing.
    static constexpr double kStep = 0.05;
    // Real time the loop waits for busy work before it looks again.
    static constexpr double kBusyWait = 0.02;

    // busy: true while real work the main loop waits for is under way. afterStep: lets what a
    // step started on a worker run to its end before the loop goes on (may be empty).
    QuietTime(std::vector<std::function<bool()>> busy, std::function<void()> afterStep)
        : m_busy(std::move(busy))
        , m_afterStep(std::move(afterStep))
    {
    }

    // Until done holds; false after that many seconds of real time.
    bool until(const std::function<bool()>& done, double realSeconds = 15) const
    {
        auto deadline = deadlineAfter(realSeconds);
        while (!done()) {
            if (!turn(deadline, done))
                return false;
        }
        return true;
    }

    // Lets that much virtual time pass; false when real work kept it from passing for that many
    // seconds of real time.
    bool pass(double seconds, double realSeconds = 15) const
    {
        auto deadline = deadlineAfter(realSeconds);
        double end = RunLoop::main().now() + seconds;
        auto reached = [end] { return RunLoop::main().now() >= end; };
        while (!reached()) {
            if (!turn(deadline, reached, end - RunLoop::main().now()))
                return false;
        }
        RunLoop::main().runOnce(0);
        return true;
    }

    // Until nothing is left to happen without the test: no timer waits on the clock and nothing
    // real is under way, two turns in a row (what one turn posts runs in the next). False after
    // that many seconds of real time.
    bool untilQuiet(double realSeconds = 15) const
    {
        auto deadline = deadlineAfter(realSeconds);
        auto never = [] { return false; };
        for (int quietTurns = 0; quietTurns < 2;) {
            if (!turn(deadline, never))
                return false;
            quietTurns = !busy() && RunLoop::main().pendingTimerCount() == 0 ? quietTurns + 1 : 0;
        }
        return true;
    }

private:
    using Deadline = std::chrono::steady_clock::time_point;

    static Deadline deadlineAfter(double seconds)
    {
        return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }

    bool busy() const
    {
        for (const auto& check : m_busy) {
            if (check())
                return true;
        }
        return false;
    }

    // One turn: while real work is under way the loop waits for it in real time; once nothing
    // is, the clock moves on one step (at most the rest) and the loop runs what came due.
    bool turn(Deadline deadline, const std::function<bool()>& done, double rest = kStep) const
    {
        while (busy()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunLoop::main().runUntil([&] { return !busy() || done(); }, kBusyWait);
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

    std::vector<std::function<bool()>> m_busy;
    std::function<void()> m_afterStep;
};
