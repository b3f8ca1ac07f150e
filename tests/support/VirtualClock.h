#pragma once

#include "dispatch/RunLoop.h"

// Puts the main run loop on a virtual clock for the life of a test.
class VirtualClock {
public:
    static constexpr double kStart = 1'750'000'000.0; // 2025-06-15T15:06:40Z

    explicit VirtualClock(double start = kStart) { RunLoop::main().useVirtualClock(start); }
    ~VirtualClock() { RunLoop::main().useRealClock(); }

    void advance(double seconds) { RunLoop::main().advance(seconds); }
    double now() const { return RunLoop::main().now(); }
};
