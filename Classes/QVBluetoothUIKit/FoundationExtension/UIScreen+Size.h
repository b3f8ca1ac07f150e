#pragma once

#include "uikit/UIScreen.h"

// The screen's bounds with the shorter side as width.
CGRect fixedBounds(const UIScreen& screen);
// The screen's bounds as the interface is turned: the longer side as width in landscape.
CGRect flexibleBounds(const UIScreen& screen);
// A phone whose main screen's longer side is at least 812 points, whose bars stand taller. A
// device that reports no interface idiom counts as a phone only when asked to.
bool qv_isTallPhone(bool unspecifiedIsPhone = false);
