#pragma once

#include "UIGestureRecognizerDelegate.h"
#include "UINavigationBarDelegate.h"
#include "UIViewController.h"

#include <functional>
#include <memory>
#include <vector>

class UIGestureRecognizer;
class UINavigationBar;
class UINavigationItem;
class UIScreenEdgePanGestureRecognizer;

// A stack of controllers under a navigation bar. Pushes and pops run the platform's
// appearance callbacks and slide the views on the run loop's clock; the bar follows the
// stack's navigation items.
class UINavigationController : public UIViewController, public UINavigationBarDelegate, public UIGestureRecognizerDelegate {
public:
    static constexpr double kTransitionDuration = 0.35;
    static constexpr double kHideShowBarDuration = 0.2;
    using ShouldPopItemOverride = std::function<bool(UINavigationController&, UINavigationBar&, UINavigationItem&)>;

    static std::shared_ptr<UINavigationController> make() { return std::make_shared<UINavigationController>(); }
    static std::shared_ptr<UINavigationController> initWithRootViewController(const std::shared_ptr<UIViewController>& root);
    UINavigationController() = default;

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return m_stack; }
    // Controllers that stay keep their state; only a change of the top controller appears.
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated = false);
    UIViewController* topViewController() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    // What is on screen: what the top controller presented, else the top controller.
    UIViewController* visibleViewController() const;

    virtual void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    // Null with one controller or none.
    virtual std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);
    // Empty when the controller is not in the stack.
    std::vector<std::shared_ptr<UIViewController>> popToViewController(const UIViewController* controller, bool animated);

    const std::shared_ptr<UINavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden) { setNavigationBarHidden(hidden, false); }
    void setNavigationBarHidden(bool hidden, bool animated);
    // Swiping from the left edge pops the top controller; enabled by default.
    UIGestureRecognizer* interactivePopGestureRecognizer();
    // The bar's bottom in window coordinates; 0 while hidden or off-window.
    CGFloat navigationBarMaxYInWindow() const;
    // The frame a child's view gets: below the bar unless it extends under a translucent one.
    CGRect frameForChild(const UIViewController& controller) const;

    // A process-wide replacement for the bar delegate's pop question, as a category of the
    // app may install; null restores the platform's answer.
    static void setNavigationBarShouldPopItemOverride(ShouldPopItemOverride handler);

    // UINavigationBarDelegate: a back tap pops the top controller.
    bool navigationBarShouldPopItem(UINavigationBar& bar, UINavigationItem& item) override;
    // UIGestureRecognizerDelegate: the edge swipe starts only with something to pop.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

    void loadView() override;
    void finishRunningTransition() override;
    UIViewController* childViewControllerForStatusBarStyle() const override { return topViewController(); }
    UIViewController* childViewControllerForStatusBarHidden() const override { return topViewController(); }

protected:
    std::vector<UIViewController*> childViewControllersForAppearance() const override;

private:
    void layoutChildren();
    void syncBarItems();
    // Swaps the visible top controller; pushing slides the new one in from the right.
    void transition(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to, bool push, bool animated,
        std::vector<std::shared_ptr<UIViewController>> leaving);
    void handleInteractivePop(UIScreenEdgePanGestureRecognizer* recognizer);

    std::vector<std::shared_ptr<UIViewController>> m_stack;
    std::shared_ptr<UINavigationBar> m_navigationBar;
    bool m_navigationBarHidden { false };
    bool m_animatingBar { false };
    std::shared_ptr<UIScreenEdgePanGestureRecognizer> m_interactivePopGestureRecognizer;
    std::shared_ptr<UIViewControllerContextTransitioning> m_transition;
};
