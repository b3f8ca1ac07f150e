#pragma once

#include <functional>

// How the demo lets time pass: on the real clock it turns the main run loop; on a virtual
// clock (the flow test) it moves the clock in small steps, letting the simulated devices and
// the main queue catch up after each.
class DemoPacer {
public:
    explicit DemoPacer(bool virtualClock) : m_virtual(virtualClock) { }

    // True once the predicate holds; false when `seconds` pass on the demo's clock first.
    bool waitFor(const std::function<bool()>& predicate, double seconds);
    // For web pages, which run in a process of their own on real time: true once the predicate
    // holds, false after that many real seconds; a virtual clock moves along meanwhile.
    bool waitForPage(const std::function<bool()>& predicate, double realSeconds);
    // Lets `seconds` pass on the demo's clock, handling whatever happens meanwhile.
    void pause(double seconds);

private:
    // One small step of the demo's clock.
    void step(double seconds);

    bool m_virtual;
};
