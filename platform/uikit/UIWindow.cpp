/*
 * Keeps the list of live windows, the key window and the stacking order, and ties a root view
 * controller's view to its window. Windows enter the list in the constructor and leave it in the
 * destructor. Changes to the root, key or hidden state must come from the main thread, and showing
 * a window also renews its place in the order.
 */
#include "UIWindow.h"

#include "dispatch/MainThread.h"
#include "UIApplication.h"
#include "UIGestureEnvironment.h"
#include "UIScreen.h"
#include "UIViewController.h"

#include <algorithm>

namespace {

// Plain pointers that own nothing; the destructor must remove each one, or allWindows would touch
// a dead window.
std::vector<UIWindow*> s_windows;
UIWindow* s_keyWindow = nullptr;
std::uint64_t s_shownCounter = 0;

} // namespace

UIWindow::UIWindow()
    : UIWindow(UIScreen::mainScreen().bounds())
{
}

UIWindow::UIWindow(const CGRect& frame)
    : UIView(frame)
{
    m_window = this;
    layer()->setHidden(true);
    registerWindow();
}

UIWindow::~UIWindow()
{
    s_windows.erase(std::remove(s_windows.begin(), s_windows.end(), this), s_windows.end());
    if (s_keyWindow == this)
        s_keyWindow = nullptr;
}

void UIWindow::registerWindow()
{
    m_shownOrder = ++s_shownCounter;
    s_windows.push_back(this);
}

std::vector<std::shared_ptr<UIWindow>> UIWindow::allWindows()
{
    std::vector<UIWindow*> ordered = s_windows;
    std::stable_sort(ordered.begin(), ordered.end(), [](const UIWindow* a, const UIWindow* b) {
        if (a->m_windowLevel != b->m_windowLevel)
            return a->m_windowLevel < b->m_windowLevel;
        return a->m_shownOrder < b->m_shownOrder;
    });
    std::vector<std::shared_ptr<UIWindow>> windows;
    windows.reserve(ordered.size());
    // A window that no shared pointer owns at this moment, such as one under construction, fails
    // to lock and is left out.
    for (UIWindow* window : ordered)
        if (auto shared = std::static_pointer_cast<UIWindow>(window->weak_from_this().lock()))
            windows.push_back(std::move(shared));
    return windows;
}

UIWindow* UIWindow::keyWindow()
{
    return s_keyWindow;
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller)
{
    assertMainThread();
    if (m_rootViewController == controller)
        return;
    auto old = std::move(m_rootViewController);
    // The old view is removed only if it still sits in this window; it may have been moved
    // elsewhere since.
    if (old && old->isViewLoaded() && old->view()->superview() == this)
        old->view()->removeFromSuperview();
    m_rootViewController = std::move(controller);
    if (m_rootViewController) {
        auto view = m_rootViewController->view();
        view->setFrame(bounds());
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        addSubview(view);
    }
}

void UIWindow::makeKeyAndVisible()
{
    makeKeyWindow();
    setHidden(false);
}

void UIWindow::makeKeyWindow()
{
    assertMainThread();
    if (s_keyWindow == this)
        return;
    UIWindow* previous = s_keyWindow;
    // Switched before either callback, so isKeyWindow is already false in the old window's
    // resignKeyWindow and true in becomeKeyWindow.
    s_keyWindow = this;
    if (previous)
        previous->resignKeyWindow();
    becomeKeyWindow();
}

void UIWindow::setHidden(bool hidden)
{
    assertMainThread();
    if (hidden == isHidden())
        return;
    auto keep = weak_from_this().lock();
    // A copy, so the same controller gets both the will and the did call even if the root is
    // replaced in between.
    auto root = m_rootViewController;
    if (hidden) {
        if (root)
            root->windowVisibilityWillChange(false);
        UIView::setHidden(true);
        if (root)
            root->windowVisibilityDidChange();
        return;
    }
    // Showing again brings a window to the front of its level: with A at 1 and B at 2, hiding and
    // showing A gives it 3, above B.
    m_shownOrder = ++s_shownCounter;
    if (root)
        root->windowVisibilityWillChange(true);
    UIView::setHidden(false);
    if (root)
        root->windowVisibilityDidChange();
    setNeedsLayout();
}

UIEdgeInsets UIWindow::windowSafeAreaInsets() const
{
    return UIScreen::mainScreen().safeAreaInsets(UIApplication::sharedApplication().isStatusBarHidden());
}

void UIWindow::sendEvent(UIEvent& event)
{
    UIGestureEnvironment::shared().deliver(*this, event);
}

UIResponder* UIWindow::nextResponder() const
{
    return &UIApplication::sharedApplication();
}
