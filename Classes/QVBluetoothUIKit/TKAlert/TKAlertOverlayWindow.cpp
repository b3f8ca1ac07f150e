/*
 * Makes the shared alert window on first use, on the main thread, and never releases it; either
 * constructor puts its window at the alert level.
 */
#include "QVBluetoothUIKit/TKAlert/TKAlertOverlayWindow.h"

#include "dispatch/MainThread.h"

const std::shared_ptr<TKAlertOverlayWindow>& TKAlertOverlayWindow::defaultWindow()
{
    assertMainThread();
    static auto* s_window = new std::shared_ptr<TKAlertOverlayWindow>(std::make_shared<TKAlertOverlayWindow>());
    return *s_window;
}

TKAlertOverlayWindow::TKAlertOverlayWindow()
{
    setWindowLevel(UIWindowLevelAlert);
}

TKAlertOverlayWindow::TKAlertOverlayWindow(const CGRect& frame)
    : TKFullScreenWindow(frame)
{
    setWindowLevel(UIWindowLevelAlert);
}
