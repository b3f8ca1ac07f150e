#include "DemoPacer.h"

#include "RealWork.h"

#include "dispatch/RunLoop.h"

namespace {

// Real time a wait may spend while real work holds the clock: a reply that slow means the
// server or the page's process is gone.
constexpr double kRealLimit = 60;
// A page's own requests and timers run in its process, out of sight of the busy checks: while
// the demo waits on them, each virtual step leaves the page this much real time, so the clock
// cannot race past them.
constexpr double kPageSlice = 0.01;

}

DemoPacer::DemoPacer(bool virtualClock)
    : m_virtual(virtualClock)
    , m_time(RealWork::checks(), RealWork::devicesCatchUp)
    , m_pageTime(RealWork::checks(), [] {
        RealWork::devicesCatchUp();
        RunLoop::main().runOnce(kPageSlice);
    })
{
}

bool DemoPacer::waitFor(const std::function<bool()>& predicate, double seconds)
{
    RunLoop& loop = RunLoop::main();
    if (!m_virtual)
        return loop.runUntil(predicate, seconds);
    const double end = loop.now() + seconds;
    m_time.until([&] { return predicate() || loop.now() >= end; }, kRealLimit);
    return predicate();
}

Finger::Wait DemoPacer::wait()
{
    return [this](const std::function<bool()>& predicate, double seconds) { return waitFor(predicate, seconds); };
}

bool DemoPacer::waitForPage(const std::function<bool()>& predicate, double realSeconds)
{
    if (!m_virtual)
        return RunLoop::main().runUntil(predicate, realSeconds);
    return m_pageTime.until(predicate, realSeconds);
}

void DemoPacer::pause(double seconds)
{
    RunLoop& loop = RunLoop::main();
    if (m_virtual) {
        m_time.pass(seconds, kRealLimit);
        return;
    }
    const double end = loop.now() + seconds;
    while (loop.now() < end)
        loop.runOnce(end - loop.now());
}
