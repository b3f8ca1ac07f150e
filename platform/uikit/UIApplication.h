#pragma once

#include "UIResponder.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class UIWindow;

enum class UIStatusBarStyle { Default = 0, LightContent = 1, DarkContent = 3 };
enum class UIStatusBarAnimation { None = 0, Fade = 1, Slide = 2 };
enum class UIInterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

using UIInterfaceOrientationMask = unsigned;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortrait = 1 << 1;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortraitUpsideDown = 1 << 2;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscapeRight = 1 << 3;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscapeLeft = 1 << 4;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscape = (1 << 3) | (1 << 4);
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskAll = 30;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskAllButUpsideDown = 26;

inline const std::string UIApplicationOpenSettingsURLString = "app-settings:";

inline const std::string UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline const std::string UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline const std::string UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline const std::string UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline const std::string UIApplicationDidChangeStatusBarOrientationNotification = "UIApplicationDidChangeStatusBarOrientationNotification";

enum class UIApplicationState { Active = 0, Inactive = 1, Background = 2 };

// The running application: its windows, the status bar, whether touches are taken, and the
// URLs it hands to other apps. Which URLs open is a table the host or a test fills in.
class UIApplication : public UIResponder {
public:
    static UIApplication& sharedApplication();

    // --- Windows ---
    UIWindow* keyWindow() const;
    // Visible or not, back to front: by level, then by the order they were shown.
    std::vector<std::shared_ptr<UIWindow>> windows() const;

    // --- Status bar ---
    UIStatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(UIStatusBarStyle style);
    void setStatusBarStyle(UIStatusBarStyle style, bool animated);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden);
    void setStatusBarHidden(bool hidden, UIStatusBarAnimation animation);
    // The animation of the last change of style or visibility.
    UIStatusBarAnimation lastStatusBarAnimation() const { return m_lastStatusBarAnimation; }
    UIInterfaceOrientation statusBarOrientation() const { return m_statusBarOrientation; }
    // Posts the orientation-change notification when it changes.
    void setStatusBarOrientation(UIInterfaceOrientation orientation);
    CGRect statusBarFrame() const;

    // --- Events ---
    // Nested: touches come back after as many ends as begins.
    void beginIgnoringInteractionEvents() { ++m_ignoringInteractionEvents; }
    void endIgnoringInteractionEvents();
    bool isIgnoringInteractionEvents() const { return m_ignoringInteractionEvents > 0; }
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }

    // --- Life cycle, as the host or a test drives it; each step posts its notifications ---
    UIApplicationState applicationState() const { return m_applicationState; }
    // Will resign active, then did enter background.
    void enterBackground();
    // Will enter foreground, then did become active.
    void enterForeground();

    // --- Other apps ---
    // Whether a URL opens: the entry for the whole URL, else for its scheme ("https",
    // "app-settings"); nothing opens by default.
    void setCanOpenURL(const std::string& urlOrScheme, bool opens);
    bool canOpenURL(const std::string& url) const;
    // True when the URL opened; then it is recorded.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }
    void resetOpenedURLs();

private:
    UIApplication() = default;

    UIStatusBarStyle m_statusBarStyle { UIStatusBarStyle::Default };
    bool m_statusBarHidden { false };
    UIStatusBarAnimation m_lastStatusBarAnimation { UIStatusBarAnimation::None };
    UIInterfaceOrientation m_statusBarOrientation { UIInterfaceOrientation::Portrait };
    UIApplicationState m_applicationState { UIApplicationState::Active };
    int m_ignoringInteractionEvents { 0 };
    bool m_idleTimerDisabled { false };
    std::map<std::string, bool> m_openableURLs;
    std::vector<std::string> m_openedURLs;
};
