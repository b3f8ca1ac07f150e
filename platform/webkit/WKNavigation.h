#pragma once

#include "runtime/NSObject.h"

// One main-frame load, handed to the navigation delegate with each of its steps.
class WKNavigation : public NSObject {
};
