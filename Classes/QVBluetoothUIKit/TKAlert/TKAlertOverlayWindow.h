#pragma once

#include "QVBluetoothUIKit/TKAlert/TKFullScreenWindow.h"

#include <memory>

// The window alerts show in, above every window of the application (level 2000).
class TKAlertOverlayWindow : public TKFullScreenWindow {
public:
    // Its own instance, apart from the base class's.
    static const std::shared_ptr<TKAlertOverlayWindow>& defaultWindow();

    TKAlertOverlayWindow();
    explicit TKAlertOverlayWindow(const CGRect& frame);
};
