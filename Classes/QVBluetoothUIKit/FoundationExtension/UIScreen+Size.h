#pragma once

#include "uikit/UIScreen.h"

// Whether the interface is turned sideways, as the status bar stands.
bool qv_isLandscape();
// The screen's bounds with the shorter side as width.
CGRect fixedBounds(const UIScreen& screen);
// The screen's bounds as the interface is turned: the longer side as width in landscape.
CGRect flexibleBounds(const UIScreen& screen);
// A phone whose main screen's longer side is at least 812 points, whose bars stand taller. A
// device that reports no interface idiom counts as a phone only when asked to.
bool qv_isTallPhone(bool unspecifiedIsPhone = false);
// The height of the main screen's bottom strip that holds the home indicator, which a sheet at
// the bottom edge keeps its content out of; zero on a phone with a home button.
CGFloat qv_homeIndicatorInset();
