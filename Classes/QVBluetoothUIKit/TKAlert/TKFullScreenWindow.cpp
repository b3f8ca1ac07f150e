/*
 * Runs a screen-wide window that takes key status and later hands it back. makeKeyWindow shows the
 * window and saves the previous key window with its tint mode; revertKeyWindowAndHidden uses up
 * that saved pair. The dimming is added first, so it lies behind any content added later, and
 * reduceAlphaIfEmpty tests for it there.
 */
#include "QVBluetoothUIKit/TKAlert/TKFullScreenWindow.h"

#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "QVBluetoothUIKit/TKAlert/TKFullScreenWindowBackground.h"
#include "graphics/UIColor.h"
#include "dispatch/MainThread.h"
#include "uikit/UIApplication.h"

const std::shared_ptr<TKFullScreenWindow>& TKFullScreenWindow::defaultWindow()
{
    assertMainThread();
    // The heap pointer is never freed, so the window is not destroyed among the statics at process
    // exit.
    static auto* s_window = new std::shared_ptr<TKFullScreenWindow>(std::make_shared<TKFullScreenWindow>());
    return *s_window;
}

TKFullScreenWindow::TKFullScreenWindow()
    : TKFullScreenWindow(fixedBounds(UIScreen::mainScreen()))
{
}

TKFullScreenWindow::TKFullScreenWindow(const CGRect&)
    : UIWindow(fixedBounds(UIScreen::mainScreen()))
{
    setWindowLevel(UIWindowLevelNormal);
    setUserInteractionEnabled(false);
    setBackgroundColor(UIColor::clearColor());
    m_backgroundView = TKFullScreenWindowBackground::make(bounds());
    m_backgroundView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(m_backgroundView);
}

void TKFullScreenWindow::makeKeyWindow()
{
    // Skipped while already key: a repeat would save this window as its own predecessor and lose
    // the real one with its tint mode.
    if (!isKeyWindow()) {
        setAlpha(1);
        // Brings back the dimming and, below, the touches that reduceAlphaIfEmpty may have
        // switched off.
        m_backgroundView->setAlpha(1);
        setHidden(false);
        setUserInteractionEnabled(true);
        UIWindow* key = UIApplication::sharedApplication().keyWindow();
        m_previousKeyWindow = key ? std::static_pointer_cast<UIWindow>(key->shared_from_this()) : nullptr;
        if (m_previousKeyWindow) {
            m_oldTintAdjustmentMode = m_previousKeyWindow->tintAdjustmentMode();
            m_previousKeyWindow->setTintAdjustmentMode(UIViewTintAdjustmentMode::Dimmed);
        }
    }
    UIWindow::makeKeyWindow();
}

void TKFullScreenWindow::revertKeyWindowAndHidden()
{
    setHidden(true);
    // Emptying the member first means a second call finds no window and does not restore the tint
    // again.
    auto previous = std::move(m_previousKeyWindow);
    m_previousKeyWindow.reset();
    if (previous)
        previous->setTintAdjustmentMode(m_oldTintAdjustmentMode);
    if (!isKeyWindow())
        return;
    if (previous) {
        previous->makeKeyWindow();
        return;
    }
    // Nothing was key when this window took over: the frontmost shown window below takes it,
    // so a hidden window is never left key.
    auto windows = UIWindow::allWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (it->get() != this && !(*it)->isHidden()) {
            (*it)->makeKeyWindow();
            return;
        }
}

void TKFullScreenWindow::reduceAlphaIfEmpty()
{
    // One subview passes by count alone; two pass only with the dimming at the back. Dimming plus
    // two views makes three, so nothing fades.
    const auto& views = subviews();
    bool onlyDimmingAndOne = views.size() == 2 && dynamic_cast<TKFullScreenWindowBackground*>(views.front().get());
    if (views.size() != 1 && !onlyDimmingAndOne)
        return;
    m_backgroundView->setAlpha(0);
    setUserInteractionEnabled(false);
}
