#pragma once

#include "UIView.h"

#include <memory>
#include <vector>

class UIEvent;
class UIViewController;

using UIWindowLevel = CGFloat;
inline constexpr UIWindowLevel UIWindowLevelNormal = 0;
inline constexpr UIWindowLevel UIWindowLevelStatusBar = 1000;
inline constexpr UIWindowLevel UIWindowLevelAlert = 2000;

enum class UIViewTintAdjustmentMode { Automatic = 0, Normal = 1, Dimmed = 2 };

// The root of a view tree on the screen. Windows start hidden; the application lists every
// live window and knows the key one.
class UIWindow : public UIView {
public:
    static std::shared_ptr<UIWindow> make() { return std::make_shared<UIWindow>(); }
    static std::shared_ptr<UIWindow> make(const CGRect& frame) { return std::make_shared<UIWindow>(frame); }
    // Fills the main screen.
    UIWindow();
    explicit UIWindow(const CGRect& frame);
    ~UIWindow() override;

    // Live windows back to front: by level, then by the order they were shown.
    static std::vector<std::shared_ptr<UIWindow>> allWindows();
    static UIWindow* keyWindow();

    UIWindowLevel windowLevel() const { return m_windowLevel; }
    void setWindowLevel(UIWindowLevel level) { m_windowLevel = level; }

    // Its view fills the window; it appears when the window is visible.
    const std::shared_ptr<UIViewController>& rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::shared_ptr<UIViewController> controller);

    void makeKeyAndVisible();
    // Subclasses that do more when they become key call through to this one.
    virtual void makeKeyWindow();
    bool isKeyWindow() const { return keyWindow() == this; }
    virtual void becomeKeyWindow() { }
    virtual void resignKeyWindow() { }
    void setHidden(bool hidden) override;

    UIViewTintAdjustmentMode tintAdjustmentMode() const { return m_tintAdjustmentMode; }
    void setTintAdjustmentMode(UIViewTintAdjustmentMode mode) { m_tintAdjustmentMode = mode; }

    // The screen's safe area in this window (status bar, sensor housing, home indicator).
    UIEdgeInsets windowSafeAreaInsets() const;

    // Delivers a touch event: to the gesture recognizers of the touched views first, then
    // to the views unless a recognizer took the touches over.
    void sendEvent(UIEvent& event);

    UIResponder* nextResponder() const override;

private:
    void registerWindow();

    UIWindowLevel m_windowLevel { UIWindowLevelNormal };
    std::shared_ptr<UIViewController> m_rootViewController;
    UIViewTintAdjustmentMode m_tintAdjustmentMode { UIViewTintAdjustmentMode::Automatic };
    std::uint64_t m_shownOrder { 0 };
};
