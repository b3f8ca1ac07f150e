#pragma once

#include "runtime/NSObject.h"

// An effect a visual effect view applies to what lies behind it.
class UIVisualEffect : public NSObject {
};
