#pragma once

#include "uikit/UIScreen.h"

// The screen's bounds with the shorter side as width.
CGRect fixedBounds(const UIScreen& screen);
// The screen's bounds as the interface is turned: the longer side as width in landscape.
CGRect flexibleBounds(const UIScreen& screen);
