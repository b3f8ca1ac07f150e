/*
 * Models the application as one shared object that records what the app asks of the system, so a
 * host or test can drive it and read it back. Life cycle and orientation changes are announced
 * through the default notification center, after the new state is stored. Window queries are
 * passed on to UIWindow, and URLs are checked against a table and then logged.
 */
#include "UIApplication.h"

#include "dispatch/MainThread.h"
#include "SetIfChanged.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "foundation/NSNotificationCenter.h"

#include <algorithm>

UIApplication& UIApplication::sharedApplication()
{
    static UIApplication* application = new UIApplication;
    return *application;
}

UIWindow* UIApplication::keyWindow() const
{
    return UIWindow::keyWindow();
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const
{
    return UIWindow::allWindows();
}

void UIApplication::setStatusBarStyle(UIStatusBarStyle style)
{
    setStatusBarStyle(style, false);
}

void UIApplication::setStatusBarStyle(UIStatusBarStyle style, bool animated)
{
    assertMainThread();
    m_statusBarStyle = style;
    // Both setters for the status bar write this one field, so a style change overwrites the
    // animation of an earlier visibility change.
    m_lastStatusBarAnimation = animated ? UIStatusBarAnimation::Fade : UIStatusBarAnimation::None;
}

void UIApplication::setStatusBarHidden(bool hidden)
{
    setStatusBarHidden(hidden, UIStatusBarAnimation::None);
}

void UIApplication::setStatusBarHidden(bool hidden, UIStatusBarAnimation animation)
{
    assertMainThread();
    m_statusBarHidden = hidden;
    m_lastStatusBarAnimation = animation;
}

CGRect UIApplication::statusBarFrame() const
{
    const UIScreen& screen = UIScreen::mainScreen();
    // A hidden bar takes no space; otherwise it spans the screen's width and is as tall as the top
    // safe area inset.
    if (m_statusBarHidden)
        return CGRectZero;
    return CGRectMake(0, 0, screen.bounds().size.width, screen.safeAreaInsets(false).top);
}

void UIApplication::setStatusBarOrientation(UIInterfaceOrientation orientation)
{
    if (!setIfChanged(m_statusBarOrientation, orientation))
        return;
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidChangeStatusBarOrientationNotification, this);
}

void UIApplication::enterBackground()
{
    assertMainThread();
    if (m_applicationState == UIApplicationState::Background)
        return;
    auto& center = NSNotificationCenter::defaultCenter();
    // The state is set before each post, so an observer that reads applicationState sees Inactive
    // during the first notification and Background during the second.
    m_applicationState = UIApplicationState::Inactive;
    center.postNotificationName(UIApplicationWillResignActiveNotification, this);
    m_applicationState = UIApplicationState::Background;
    center.postNotificationName(UIApplicationDidEnterBackgroundNotification, this);
}

void UIApplication::enterForeground()
{
    assertMainThread();
    // Coming forward works only from Background; an extra call posts nothing.
    if (m_applicationState != UIApplicationState::Background)
        return;
    auto& center = NSNotificationCenter::defaultCenter();
    m_applicationState = UIApplicationState::Inactive;
    center.postNotificationName(UIApplicationWillEnterForegroundNotification, this);
    m_applicationState = UIApplicationState::Active;
    center.postNotificationName(UIApplicationDidBecomeActiveNotification, this);
}

void UIApplication::endIgnoringInteractionEvents()
{
    // Stops at zero, so a surplus end does not cancel out a later begin.
    if (m_ignoringInteractionEvents > 0)
        --m_ignoringInteractionEvents;
}

void UIApplication::setCanOpenURL(const std::string& urlOrScheme, bool opens)
{
    m_openableURLs[urlOrScheme] = opens;
}

bool UIApplication::canOpenURL(const std::string& url) const
{
    // An entry for the whole URL decides even when it is false, so one URL can be refused while
    // its scheme is open.
    if (auto it = m_openableURLs.find(url); it != m_openableURLs.end())
        return it->second;
    auto colon = url.find(':');
    // Without a colon, or with nothing before it, there is no scheme to look up.
    if (colon == std::string::npos || colon == 0)
        return false;
    // For "app-settings:" the key is "app-settings", without the colon. The match is exact,
    // including case.
    if (auto it = m_openableURLs.find(url.substr(0, colon)); it != m_openableURLs.end())
        return it->second;
    return false;
}

bool UIApplication::openURL(const std::string& url)
{
    assertMainThread();
    if (!canOpenURL(url))
        return false;
    // Opening means being added to this list, in order and with repeats.
    m_openedURLs.push_back(url);
    return true;
}

void UIApplication::resetOpenedURLs()
{
    m_openedURLs.clear();
}
