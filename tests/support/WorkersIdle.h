#pragma once

#include "dispatch/DispatchThreads.h"
#include "dispatch/RunLoop.h"

// Turns the main run loop until no block is queued or running on a worker queue, then runs
// what the last of them posted to the main queue. For a step whose work, if any, goes through
// the workers: afterwards all it started has happened. False after that many seconds.
inline bool runUntilWorkersIdle(double seconds = 10)
{
    if (!RunLoop::main().runUntil([] { return dispatchBlocksUnderWay() == 0; }, seconds))
        return false;
    RunLoop::main().runOnce(0);
    return true;
}
