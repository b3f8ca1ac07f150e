#pragma once

#include "dispatch/QuietTime.h"
#include "uikit/Finger.h"

#include <functional>

// How the demo lets time pass: on the real clock it turns the main run loop; on a virtual
// clock (the flow test) the clock moves on in small steps only while no real work is under way
// (RealWork's checks), and the simulated devices and the main queue catch up after each step.
class DemoPacer {
public:
    explicit DemoPacer(bool virtualClock);

    // True once the predicate holds; false when `seconds` pass on the demo's clock first.
    bool waitFor(const std::function<bool()>& predicate, double seconds);
    // waitFor, for a finger's waits.
    Finger::Wait wait();
    // For what a web page does on its own in its process, on real time: true once the
    // predicate holds, false after that many real seconds; a virtual clock moves along meanwhile.
    bool waitForPage(const std::function<bool()>& predicate, double realSeconds);
    // Lets `seconds` pass on the demo's clock, handling whatever happens meanwhile.
    void pause(double seconds);

private:
    bool m_virtual;
    QuietTime m_time;
    QuietTime m_pageTime;
};
