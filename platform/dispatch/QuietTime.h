#pragma once

#include <chrono>
#include <functional>
#include <vector>

// How a run on the virtual clock lets time pass. The main run loop turns all along; the clock
// moves on, a step at a time, only while nothing real is under way (a request, a page load, a
// worker's job: each busy check tells of one kind), so however slow a real answer is, no virtual
// time-out fires before it. The clock is never paced against real time; real time only bounds
// the wait. Main thread only.
class QuietTime {
public:
    // Virtual time of one step: fine enough for animations and the simulated devices' spacing.
    static constexpr double kStep = 0.05;
    // Real time the loop waits for busy work before it looks again.
    static constexpr double kBusyWait = 0.02;

    // busy: true while real work the main loop waits for is under way. afterStep: lets what a
    // step started on a worker run to its end before the loop goes on (may be empty).
    QuietTime(std::vector<std::function<bool()>> busy, std::function<void()> afterStep);

    // Until done holds; false after that many seconds of real time.
    bool until(const std::function<bool()>& done, double realSeconds = 15) const;
    // Lets that much virtual time pass; false when real work kept it from passing for that many
    // seconds of real time.
    bool pass(double seconds, double realSeconds = 15) const;
    // Until nothing is left to happen on its own: no timer waits on the clock and nothing real
    // is under way, two turns in a row (what one turn posts runs in the next). False after that
    // many seconds of real time.
    bool untilQuiet(double realSeconds = 15) const;

private:
    using Deadline = std::chrono::steady_clock::time_point;

    static Deadline deadlineAfter(double seconds);
    bool busy() const;
    // One turn: while real work is under way the loop waits for it in real time; once nothing
    // is, the clock moves on one step (at most the rest) and the loop runs what came due.
    bool turn(Deadline deadline, const std::function<bool()>& done, double rest = kStep) const;

    std::vector<std::function<bool()>> m_busy;
    std::function<void()> m_afterStep;
};
