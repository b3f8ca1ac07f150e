#pragma once

#include "dispatch/RunLoop.h"

#include <cassert>

// Views, layers and controllers belong to the main thread.
inline void assertMainThread()
{
    assert(RunLoop::isMainThread() && "UIKit objects are main-thread only");
}
