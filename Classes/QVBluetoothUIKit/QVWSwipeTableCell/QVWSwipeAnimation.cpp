/*
 * Computes where a moving offset stands at a given time. value() turns elapsed time into a
 * progress of at most 1, then hands it, the start and the distance to the curve chosen by
 * easingFunction. The curves are static and keep no state, so calls can come in any order. The in
 * and in-out bounce curves are derived from mgEaseOutBounce().
 */
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeAnimation.h"

#include <algorithm>

CGFloat QVWSwipeAnimation::mgEaseLinear(CGFloat t, CGFloat b, CGFloat c)
{
    return b + c * t;
}

CGFloat QVWSwipeAnimation::mgEaseInQuad(CGFloat t, CGFloat b, CGFloat c)
{
    return b + c * t * t;
}

CGFloat QVWSwipeAnimation::mgEaseOutQuad(CGFloat t, CGFloat b, CGFloat c)
{
    return b - c * t * (t - 2);
}

// Two half curves that meet at b + c / 2: t = 0.25 gives b + 0.125 * c, and t = 0.75 mirrors it
// with b + 0.875 * c.
CGFloat QVWSwipeAnimation::mgEaseInOutQuad(CGFloat t, CGFloat b, CGFloat c)
{
    const CGFloat u = 2 * t;
    if (u < 1)
        return b + c / 2 * u * u;
    return b - c / 2 * ((u - 1) * (u - 3) - 1);
}

CGFloat QVWSwipeAnimation::mgEaseInCubic(CGFloat t, CGFloat b, CGFloat c)
{
    return b + c * t * t * t;
}

CGFloat QVWSwipeAnimation::mgEaseOutCubic(CGFloat t, CGFloat b, CGFloat c)
{
    const CGFloat u = t - 1;
    return b + c * (u * u * u + 1);
}

CGFloat QVWSwipeAnimation::mgEaseInOutCubic(CGFloat t, CGFloat b, CGFloat c)
{
    CGFloat u = 2 * t;
    if (u < 1)
        return b + c / 2 * u * u * u;
    u -= 2;
    return b + c / 2 * (u * u * u + 2);
}

// Four parabolas of equal steepness. 7.5625 is 2.75 squared, so the first arc reaches b + c at t =
// 1 / 2.75; the later ones dip to 0.75, 0.9375 and 0.984375 of the change and meet at b + c.
CGFloat QVWSwipeAnimation::mgEaseOutBounce(CGFloat t, CGFloat b, CGFloat c)
{
    const double x = t, start = b, change = c;
    double y;
    if (x < 1 / 2.75) {
        y = change * 7.5625 * x * x + start;
    } else if (x < 2 / 2.75) {
        const double u = x - 1.5 / 2.75;
        y = change * (7.5625 * u * u + 0.75) + start;
    } else if (x < 2.5 / 2.75) {
        const double u = x - 2.25 / 2.75;
        y = change * (7.5625 * u * u + 0.9375) + start;
    } else {
        const double u = x - 2.625 / 2.75;
        y = change * (7.5625 * u * u + 0.984375) + start;
    }
    return static_cast<CGFloat>(y);
}

// The out curve run backwards in time and subtracted from the end value.
CGFloat QVWSwipeAnimation::mgEaseInBounce(CGFloat t, CGFloat b, CGFloat c)
{
    return static_cast<CGFloat>(static_cast<double>(b) + c - mgEaseOutBounce(1 - t, 0, c));
}

CGFloat QVWSwipeAnimation::mgEaseInOutBounce(CGFloat t, CGFloat b, CGFloat c)
{
    if (t < 0.5)
        return static_cast<CGFloat>(mgEaseInBounce(2 * t, 0, c) / 2.0 + b);
    return static_cast<CGFloat>(mgEaseOutBounce(2 * t - 1, 0, c) / 2.0 + c / 2.0 + b);
}

CGFloat QVWSwipeAnimation::value(double elapsed, double totalDuration, CGFloat from, CGFloat to) const
{
    // A zero duration would divide 0 by 0 on the first frame.
    if (totalDuration <= 0)
        return to;
    const CGFloat t = static_cast<CGFloat>(std::min(1.0, elapsed / totalDuration));
    // Returning here avoids the rounding in from + (to - from), which can miss `to` slightly.
    if (t == 1)
        return to;
    const CGFloat c = to - from;
    switch (easingFunction) {
    case QVWSwipeEasingFunction::Linear:
        return mgEaseLinear(t, from, c);
    case QVWSwipeEasingFunction::InQuad:
        return mgEaseInQuad(t, from, c);
    case QVWSwipeEasingFunction::OutQuad:
        return mgEaseOutQuad(t, from, c);
    case QVWSwipeEasingFunction::InOutQuad:
        return mgEaseInOutQuad(t, from, c);
    case QVWSwipeEasingFunction::InCubic:
        return mgEaseInCubic(t, from, c);
    case QVWSwipeEasingFunction::InOutCubic:
        return mgEaseInOutCubic(t, from, c);
    case QVWSwipeEasingFunction::InBounce:
        return mgEaseInBounce(t, from, c);
    case QVWSwipeEasingFunction::OutBounce:
        return mgEaseOutBounce(t, from, c);
    case QVWSwipeEasingFunction::InOutBounce:
        return mgEaseInOutBounce(t, from, c);
    case QVWSwipeEasingFunction::OutCubic:
    default:
        return mgEaseOutCubic(t, from, c);
    }
}
