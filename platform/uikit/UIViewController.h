#pragma once

#include "UIApplication.h"
#include "UIRectEdge.h"
#include "UIResponder.h"
#include "UIView.h"
#include "UIViewControllerTransitionCoordinator.h"
#include "UIViewControllerTransitioningDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UINavigationController;
class UINavigationItem;
class UIPresentationController;
class UITabBarController;
class UIWindow;

enum class UIModalPresentationStyle {
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
    Custom = 4,
    OverFullScreen = 5,
    OverCurrentContext = 6,
    Popover = 7,
    None = -1,
    Automatic = -2,
};

enum class UIModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };

// Owns a view and answers for a screen: loads the view on first use, hears when it appears
// and disappears (in the platform's order for windows, containment, navigation and
// presentation), contains child controllers and presents others modally.
class UIViewController : public UIResponder {
public:
    using Completion = std::function<void()>;
    // Default length of the platform's own presentation and dismissal animation.
    static constexpr double kModalTransitionDuration = 0.3;

    static std::shared_ptr<UIViewController> make() { return std::make_shared<UIViewController>(); }
    UIViewController();
    ~UIViewController() override;

    // --- View ---
    // Loads the view on first access: loadView, then viewDidLoad.
    const std::shared_ptr<UIView>& view();
    std::shared_ptr<UIView> viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::shared_ptr<UIView> view);
    void loadViewIfNeeded();
    // Makes a plain view filling the screen; overrides set their own with setView.
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void didReceiveMemoryWarning() { }

    // --- Appearance ---
    virtual void viewWillAppear(bool) { }
    virtual void viewDidAppear(bool) { }
    virtual void viewWillDisappear(bool) { }
    virtual void viewDidDisappear(bool) { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }
    virtual void updateViewConstraints() { }
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    bool isAppearing() const { return m_appearance == Appearance::Appearing; }
    bool isVisible() const { return m_appearance == Appearance::Appeared; }
    bool isMovingToParentViewController() const { return m_movingToParent; }
    bool isMovingFromParentViewController() const { return m_movingFromParent; }
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }

    // --- Identity and bars ---
    const std::optional<std::string>& title() const { return m_title; }
    // Also titles the navigation item.
    void setTitle(std::optional<std::string> title);
    const std::shared_ptr<UINavigationItem>& navigationItem();
    // The nearest navigation controller (or tab bar controller) above this one.
    UINavigationController* navigationController() const;
    UITabBarController* tabBarController() const;
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }
    UIRectEdge edgesForExtendedLayout() const { return m_edgesForExtendedLayout; }
    void setEdgesForExtendedLayout(UIRectEdge edges);
    bool extendedLayoutIncludesOpaqueBars() const { return m_extendedLayoutIncludesOpaqueBars; }
    void setExtendedLayoutIncludesOpaqueBars(bool includes);
    bool automaticallyAdjustsScrollViewInsets() const { return m_automaticallyAdjustsScrollViewInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { m_automaticallyAdjustsScrollViewInsets = adjusts; }
    const CGSize& preferredContentSize() const { return m_preferredContentSize; }
    void setPreferredContentSize(const CGSize& size) { m_preferredContentSize = size; }
    // The bottom of the navigation bar over this controller's view, in window coordinates;
    // 0 without a visible bar.
    CGFloat topBarMaxYInWindow() const;

    // --- Status bar and orientation ---
    virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual UIViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
    virtual UIViewController* childViewControllerForStatusBarHidden() const { return nullptr; }
    // The controllers that answer for the status bar: follows the child hooks down.
    UIViewController* viewControllerForStatusBarStyle();
    UIViewController* viewControllerForStatusBarHidden();
    // Counted; tests read how often the bar was asked to update.
    void setNeedsStatusBarAppearanceUpdate();
    int statusBarAppearanceUpdateCount() const { return m_statusBarUpdates; }
    virtual bool shouldAutorotate() const { return true; }
    virtual UIInterfaceOrientationMask supportedInterfaceOrientations() const { return UIInterfaceOrientationMaskAllButUpsideDown; }
    virtual UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const { return UIInterfaceOrientation::Portrait; }
    virtual void viewWillTransitionToSize(CGSize, UIViewControllerTransitionCoordinator*) { }

    // --- Children ---
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return m_children; }
    UIViewController* parentViewController() const { return m_parent; }
    // Calls willMoveToParentViewController; the caller adds the view and calls
    // didMoveToParentViewController.
    virtual void addChildViewController(const std::shared_ptr<UIViewController>& child);
    // Calls didMoveToParentViewController(nullptr); the caller has called
    // willMoveToParentViewController(nullptr) and removed the view.
    virtual void removeFromParentViewController();
    virtual void willMoveToParentViewController(UIViewController*) { }
    virtual void didMoveToParentViewController(UIViewController*) { }
    // Swaps the views of two children of this controller in from's place, with appearance
    // callbacks; animations runs inside an animation block of the given duration.
    void transitionFromViewController(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to,
        double duration, UIViewAnimationOptions options, UIView::Animations animations, UIView::Completion completion);

    // --- Presentation ---
    // Presents over this controller's root ancestor. While a transition of that ancestor is
    // running it is brought to its end first, so the new one is never lost.
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated, Completion completion);
    // Dismisses what this controller (or its root ancestor) presented, everything above it
    // included; on a presented controller with nothing presented, dismisses itself.
    void dismissViewControllerAnimated(bool animated, Completion completion);
    UIViewController* presentedViewController() const;
    UIViewController* presentingViewController() const;
    UIModalPresentationStyle modalPresentationStyle() const { return m_modalPresentationStyle; }
    void setModalPresentationStyle(UIModalPresentationStyle style) { m_modalPresentationStyle = style; }
    UIModalTransitionStyle modalTransitionStyle() const { return m_modalTransitionStyle; }
    void setModalTransitionStyle(UIModalTransitionStyle style) { m_modalTransitionStyle = style; }
    // Held weakly, as the platform does: the caller keeps it alive.
    std::shared_ptr<UIViewControllerTransitioningDelegate> transitioningDelegate() const { return m_transitioningDelegate.lock(); }
    void setTransitioningDelegate(const std::shared_ptr<UIViewControllerTransitioningDelegate>& delegate) { m_transitioningDelegate = delegate; }
    UIPresentationController* presentationController() const { return m_presentationController.get(); }
    bool definesPresentationContext() const { return m_definesPresentationContext; }
    void setDefinesPresentationContext(bool defines) { m_definesPresentationContext = defines; }
    // The running transition this controller (or an ancestor) takes part in, if any.
    UIViewControllerTransitionCoordinator* transitionCoordinator() const;

    UIResponder* nextResponder() const override;

    // --- The view tree's side ---
    void viewWillMoveToWindow(UIWindow* window);
    void viewDidMoveToWindow();
    void windowVisibilityWillChange(bool visible);
    void windowVisibilityDidChange();
    // Containers bring a transition they run to its end at once.
    virtual void finishRunningTransition();
    // Containers mark the controllers they add or remove for the appearance callbacks.
    void setMovingToParent(bool moving) { m_movingToParent = moving; }
    void setMovingFromParent(bool moving) { m_movingFromParent = moving; }

protected:
    // The children that appear and disappear with this controller.
    virtual std::vector<UIViewController*> childViewControllersForAppearance() const;
    void setTransitionCoordinator(std::shared_ptr<UIViewControllerTransitionCoordinator> coordinator) { m_transitionCoordinator = std::move(coordinator); }
    UIViewController* rootAncestor();

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    void runPresentation(const std::shared_ptr<UIViewController>& controller, UIViewController& source, bool animated, Completion completion);
    void runDismissal(bool animated, Completion completion);

    std::shared_ptr<UIView> m_view;
    std::optional<std::string> m_title;
    std::shared_ptr<UINavigationItem> m_navigationItem;
    Appearance m_appearance { Appearance::Disappeared };
    bool m_appearanceAnimated { false };
    bool m_appearanceDrivenByView { false };
    bool m_movingToParent { false };
    bool m_movingFromParent { false };
    bool m_beingPresented { false };
    bool m_beingDismissed { false };
    bool m_hidesBottomBarWhenPushed { false };
    UIRectEdge m_edgesForExtendedLayout { UIRectEdgeAll };
    bool m_extendedLayoutIncludesOpaqueBars { false };
    bool m_automaticallyAdjustsScrollViewInsets { true };
    CGSize m_preferredContentSize;
    int m_statusBarUpdates { 0 };

    UIViewController* m_parent { nullptr };
    std::vector<std::shared_ptr<UIViewController>> m_children;

    UIModalPresentationStyle m_modalPresentationStyle { UIModalPresentationStyle::FullScreen };
    UIModalTransitionStyle m_modalTransitionStyle { UIModalTransitionStyle::CoverVertical };
    std::weak_ptr<UIViewControllerTransitioningDelegate> m_transitioningDelegate;
    std::shared_ptr<UIPresentationController> m_presentationController;
    bool m_definesPresentationContext { false };
    std::shared_ptr<UIViewController> m_presented;
    std::weak_ptr<UIViewController> m_presenting;
    std::shared_ptr<UIViewControllerTransitionCoordinator> m_transitionCoordinator;
    std::shared_ptr<UIViewControllerContextTransitioning> m_runningTransition;
    // Where a full-screen presentation took this controller's view from.
    std::weak_ptr<UIView> m_removedViewSuperview;
    std::size_t m_removedViewIndex { 0 };
};
