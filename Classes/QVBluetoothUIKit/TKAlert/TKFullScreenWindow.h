#pragma once

#include "uikit/UIWindow.h"

#include <memory>

class TKFullScreenWindowBackground;

// A window over the whole screen (portrait rectangle) that dims what lies beneath it. While it
// is key it remembers the window that was key before, dims that window's tint, and gives key
// status back when it hides.
class TKFullScreenWindow : public UIWindow {
public:
    // Made on first use, kept for the life of the process.
    static const std::shared_ptr<TKFullScreenWindow>& defaultWindow();

    TKFullScreenWindow();
    // The rectangle is not used: the window always takes the portrait screen rectangle.
    explicit TKFullScreenWindow(const CGRect& frame);

    const std::shared_ptr<TKFullScreenWindowBackground>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<UIWindow>& previousKeyWindow() const { return m_previousKeyWindow; }
    UIViewTintAdjustmentMode oldTintAdjustmentMode() const { return m_oldTintAdjustmentMode; }

    void makeKeyWindow() override;
    // Hides the window and gives the previous window its tint and, if this window is still
    // key, key status back.
    void revertKeyWindowAndHidden();
    // Fades the dimming when the window holds nothing but the dimming and at most one view.
    void reduceAlphaIfEmpty();

private:
    std::shared_ptr<TKFullScreenWindowBackground> m_backgroundView;
    std::shared_ptr<UIWindow> m_previousKeyWindow;
    UIViewTintAdjustmentMode m_oldTintAdjustmentMode { UIViewTintAdjustmentMode::Automatic };
};
