/*
 * Turns the seconds since an animation's start into progress through one cycle. activeDuration
 * measures the whole run, progressAt folds the elapsed time into a cycle, and pace bends the
 * result with the timing function, if there is one.
 */
#include "CAAnimation.h"

#include "dispatch/RunLoop.h"

#include <algorithm>
#include <cmath>

double CACurrentMediaTime()
{
    return RunLoop::main().now();
}

std::any CAAnimation::valueForKey(const std::string& key) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? std::any {} : it->second;
}

double CAAnimation::activeDuration() const
{
    // Without a repeat count one cycle runs; 0.25 s, reversed and repeated 3 times, lasts 1.5 s.
    double cycles = m_repeatCount > 0 ? m_repeatCount : 1;
    if (std::isinf(cycles))
        return cycles;
    return effectiveDuration() * (m_autoreverses ? 2 : 1) * cycles;
}

std::optional<double> CAAnimation::progressAt(double elapsed) const
{
    double duration = effectiveDuration();
    double active = activeDuration();
    if (elapsed < 0) {
        if (!fillsBackwards())
            return std::nullopt;
        elapsed = 0;
    }
    bool atEnd = false;
    if (elapsed >= active) {
        if (!fillsForwards())
            return std::nullopt;
        elapsed = active;
        atEnd = true;
    }
    double cycle = m_autoreverses ? 2 * duration : duration;
    double position = std::fmod(elapsed, cycle);
    // The last instant of a whole number of cycles shows the end of the cycle, not its start.
    if (atEnd && position == 0 && elapsed > 0)
        position = cycle;
    // The second half of a reversed cycle runs backwards: with duration 1, position 1.5 gives (2 -
    // 1.5) / 1 = 0.5.
    double fraction = position <= duration ? position / duration : (cycle - position) / duration;
    return pace(std::clamp(fraction, 0.0, 1.0));
}

double CAAnimation::pace(double cycleFraction) const
{
    return m_timingFunction ? m_timingFunction->evaluate(cycleFraction) : cycleFraction;
}

void CAAnimation::applyTo(CALayer&, double) const
{
}
