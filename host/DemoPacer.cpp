#include "DemoPacer.h"

#include "JXBluetooth/JXSimulator.h"
#include "dispatch/RunLoop.h"

#include <chrono>

namespace {

// Virtual time moved per step: short enough for the simulation's 0.1 s spacing.
constexpr double kVirtualStep = 0.05;
// Real time each virtual step leaves for network replies to come back.
constexpr double kRealSlice = 0.002;
// Real time a step leaves a web page's process while the demo waits on it.
constexpr double kPageSlice = 0.01;

}

void DemoPacer::step(double seconds)
{
    RunLoop& loop = RunLoop::main();
    if (!m_virtual) {
        loop.runOnce(seconds);
        return;
    }
    loop.advance(seconds);
    JXSimulator::waitUntilIdle();
    loop.advance(0);
    loop.runOnce(kRealSlice);
}

bool DemoPacer::waitFor(const std::function<bool()>& predicate, double seconds)
{
    if (!m_virtual)
        return RunLoop::main().runUntil(predicate, seconds);
    for (double waited = 0; waited < seconds; waited += kVirtualStep) {
        if (predicate())
            return true;
        step(kVirtualStep);
    }
    return predicate();
}

bool DemoPacer::waitForPage(const std::function<bool()>& predicate, double realSeconds)
{
    if (!m_virtual)
        return RunLoop::main().runUntil(predicate, realSeconds);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        step(kVirtualStep);
        RunLoop::main().runOnce(kPageSlice);
    }
    return true;
}

void DemoPacer::pause(double seconds)
{
    RunLoop& loop = RunLoop::main();
    double end = loop.now() + seconds;
    while (loop.now() < end)
        step(m_virtual ? kVirtualStep : end - loop.now());
}
