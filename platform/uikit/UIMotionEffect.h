#pragma once

#include "runtime/NSObject.h"

// Moves a view's properties with the device's tilt. There is no tilt sensor here: effects are
// kept on their view and change nothing.
class UIMotionEffect : public NSObject {
};
