/*
 * Swaps the views of child controllers inside one container and keeps the tab bar on top of them.
 * Changes of the list or the index end in showSelected, which exchanges the views and sends
 * appearance events, then asks for layout; layoutChildren places the bar and decides whether it is
 * hidden. Before the view is loaded only the list and index change, and loadView later picks up
 * the selection.
 */
#include "UITabBarController.h"

#include "dispatch/MainThread.h"
#include "UILayoutContainerView.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UITabBar.h"

#include <algorithm>

const std::shared_ptr<UITabBar>& UITabBarController::tabBar()
{
    if (!m_tabBar)
        m_tabBar = UITabBar::make();
    return m_tabBar;
}

void UITabBarController::loadView()
{
    // The controller owns the container and the container owns this callback, so a strong pointer
    // here would keep both alive for good.
    std::weak_ptr<UITabBarController> weakSelf = std::static_pointer_cast<UITabBarController>(weak_from_this().lock());
    auto container = UILayoutContainerView::make(UIScreen::mainScreen().bounds(), [weakSelf] {
        if (auto self = weakSelf.lock())
            self->layoutChildren();
    });
    container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setView(container);
    container->addSubview(tabBar());
    // Goes below the bar, so the bar stays visible over content that fills the container.
    if (auto selected = selectedViewController())
        container->insertSubviewBelowSubview(selected->view(), m_tabBar.get());
}

void UITabBarController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers)
{
    assertMainThread();
    UIViewController* previous = selectedViewController();
    // Holds the old selection alive as a raw pointer to it is still used after m_controllers is
    // replaced.
    auto keepPrevious = previous ? std::static_pointer_cast<UIViewController>(previous->shared_from_this()) : nullptr;
    std::erase(controllers, nullptr);
    for (auto& old : m_controllers)
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
            old->willMoveToParentViewController(nullptr);
            // The selected controller stays a child until showSelected has taken its view away and
            // sent its disappearance events; it is removed at the end.
            if (old.get() != previous)
                old->removeFromParentViewController();
        }
    for (auto& controller : controllers)
        if (controller->parentViewController() != this) {
            addChildViewController(controller);
            controller->didMoveToParentViewController(this);
        }
    m_controllers = std::move(controllers);
    // The selection returns to the first controller even if the old one is still listed: with B
    // selected, changing A, B to A, B, C shows A.
    m_selectedIndex = 0;
    showSelected(previous);
    if (previous && previous->parentViewController() == this
        && std::find_if(m_controllers.begin(), m_controllers.end(), [previous](const auto& c) { return c.get() == previous; }) == m_controllers.end())
        previous->removeFromParentViewController();
}

UIViewController* UITabBarController::selectedViewController() const
{
    // The range check also covers an empty list, where index 0 selects nothing.
    return m_selectedIndex < m_controllers.size() ? m_controllers[m_selectedIndex].get() : nullptr;
}

void UITabBarController::setSelectedViewController(const UIViewController* controller)
{
    auto it = std::find_if(m_controllers.begin(), m_controllers.end(), [controller](const auto& c) { return c.get() == controller; });
    if (it != m_controllers.end())
        setSelectedIndex(static_cast<std::size_t>(it - m_controllers.begin()));
}

void UITabBarController::setSelectedIndex(std::size_t index)
{
    assertMainThread();
    if (index >= m_controllers.size() || index == m_selectedIndex)
        return;
    UIViewController* previous = selectedViewController();
    m_selectedIndex = index;
    showSelected(previous);
}

void UITabBarController::showSelected(UIViewController* previous)
{
    UIViewController* selected = selectedViewController();
    auto container = viewIfLoaded();
    // With no view loaded there is nothing to swap, and an unchanged selection must not send
    // appearance events.
    if (!container || previous == selected)
        return;
    // Appearance events are sent only while the container is in a window. Both begin calls come
    // before the views change and both end calls after, so each child sees a full transition
    // around the swap.
    bool onScreen = container->window() != nullptr;
    if (onScreen && previous)
        previous->beginAppearanceTransition(false, false);
    if (onScreen && selected)
        selected->beginAppearanceTransition(true, false);
    // Takes the old view out only if it is still in this container, since it may have been moved
    // elsewhere.
    if (previous && previous->isViewLoaded() && previous->viewIfLoaded()->superview() == container.get())
        previous->viewIfLoaded()->removeFromSuperview();
    if (selected) {
        selected->view()->setFrame(container->bounds());
        container->insertSubviewBelowSubview(selected->view(), tabBar().get());
    }
    if (onScreen && previous)
        previous->endAppearanceTransition();
    if (onScreen && selected)
        selected->endAppearanceTransition();
    // The new selection may want the bar hidden or shown, which layoutChildren settles.
    container->setNeedsLayout();
}

std::vector<UIViewController*> UITabBarController::childViewControllersForAppearance() const
{
    // Limits forwarded appearance events to the child that is showing.
    if (UIViewController* selected = selectedViewController())
        return { selected };
    return {};
}

bool UITabBarController::isTabBarHidden() const
{
    auto navigation = dynamic_cast<UINavigationController*>(selectedViewController());
    if (!navigation)
        return false;
    const auto& stack = navigation->viewControllers();
    // The whole stack counts, not just its top: a controller pushed above one that hides the bar
    // keeps it hidden.
    return std::any_of(stack.begin(), stack.end(), [](const auto& controller) { return controller->hidesBottomBarWhenPushed(); });
}

void UITabBarController::layoutChildren()
{
    auto container = viewIfLoaded();
    if (!container)
        return;
    CGRect bounds = container->bounds();
    CGSize barSize = tabBar()->sizeThatFits({ bounds.size.width, 0 });
    // In a container 800 high, a bar 83 high sits at y = 717.
    m_tabBar->setFrame(CGRectMake(0, bounds.maxY() - barSize.height, bounds.size.width, barSize.height));
    m_tabBar->setHidden(isTabBarHidden());
    // The selected view gets the full bounds and so reaches under the bar. A view not loaded yet
    // is left alone rather than loaded by layout.
    if (UIViewController* selected = selectedViewController(); selected && selected->isViewLoaded())
        selected->viewIfLoaded()->setFrame(bounds);
}
