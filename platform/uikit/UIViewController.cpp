/*
 * Drives a view controller's life through one four-step appearance state, which windows,
 * containment and modal presentation all share. Each begin call moves the state to Appearing or
 * Disappearing and each end call settles it, so a view entering or leaving a window during such a
 * transition does not fire the callbacks twice. Presentation and dismissal are routed to the root
 * of the parent chain, which holds the presented controller and the running transition. Both build
 * a context whose completion block does the clean-up, whether the animation ends by itself or is
 * brought to its end early. New transitions first finish the running one, then check the state
 * again.
 */
#include "UIViewController.h"

#include "dispatch/MainThread.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIPresentationController.h"
#include "UIScreen.h"
#include "UITabBarController.h"
#include "UIViewControllerAnimatedTransitioning.h"
#include "UIWindow.h"

#include <algorithm>

UIViewController::UIViewController() = default;

UIViewController::~UIViewController()
{
    // The view is shared and can outlive its controller, so its plain back pointer is cleared
    // here. The children's parent pointers below are cleared for the same reason.
    if (m_view)
        m_view->setViewController(nullptr);
    for (auto& child : m_children)
        child->m_parent = nullptr;
}

// --- View ---

const std::shared_ptr<UIView>& UIViewController::view()
{
    // An override of loadView may leave the view unset; the plain version then fills in, so this
    // never returns null. m_view is set before viewDidLoad runs, which lets viewDidLoad call
    // view() without loading again. An override of loadView must call setView before it reads
    // view(), or the load starts over.
    if (!m_view) {
        loadView();
        if (!m_view)
            UIViewController::loadView();
        viewDidLoad();
    }
    return m_view;
}

void UIViewController::setView(std::shared_ptr<UIView> view)
{
    if (m_view == view)
        return;
    // The old view is detached before the new one is attached, so a replaced view no longer
    // reports window changes to this controller.
    if (m_view)
        m_view->setViewController(nullptr);
    m_view = std::move(view);
    if (m_view)
        m_view->setViewController(this);
}

void UIViewController::loadViewIfNeeded()
{
    view();
}

void UIViewController::loadView()
{
    auto view = UIView::make(UIScreen::mainScreen().bounds());
    // The view starts at screen size and then follows its superview's size.
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setView(std::move(view));
}

// --- Appearance ---

std::vector<UIViewController*> UIViewController::childViewControllersForAppearance() const
{
    // Reads m_view directly rather than view(), so asking for the list never loads a child's view.
    // A child whose view is not loaded, or sits outside this controller's view, gets no callbacks
    // from here.
    std::vector<UIViewController*> children;
    for (const auto& child : m_children)
        if (child->m_view && m_view && child->m_view->isDescendantOfView(m_view.get()))
            children.push_back(child.get());
    return children;
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    // The callbacks below run overridden code that may drop the last reference to this controller.
    // Locking the weak pointer gives null, rather than throwing, when no shared pointer owns the
    // object.
    auto keep = weak_from_this().lock();
    // A second begin in the same direction does nothing. The opposite direction is accepted
    // halfway: Appearing can turn into Disappearing, and viewDidAppear is then not called for the
    // interrupted appearance.
    if (isAppearing) {
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        // Loading comes before the state change, so viewDidLoad runs while the controller still
        // counts as disappeared, and ahead of viewWillAppear.
        view();
        m_appearance = Appearance::Appearing;
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
            return;
        m_appearance = Appearance::Disappearing;
    }
    m_appearanceAnimated = animated;
    if (isAppearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    // The parent hears first, then its children. The list is built after the parent's callback, so
    // a child whose view was added in viewWillAppear is included.
    for (UIViewController* child : childViewControllersForAppearance())
        child->beginAppearanceTransition(isAppearing, animated);
}

void UIViewController::endAppearanceTransition()
{
    auto keep = weak_from_this().lock();
    // The state settles before the callback, so isVisible() is already true inside viewDidAppear.
    // In a settled state neither branch runs, which makes an unmatched end call harmless.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
        // A child that is not in the same phase is skipped, for instance one whose view was added
        // during viewDidAppear and never got a begin call.
        for (UIViewController* child : childViewControllersForAppearance())
            if (child->m_appearance == Appearance::Appearing)
                child->endAppearanceTransition();
        // Cleared last, so viewDidAppear and the children's callbacks can still ask whether the
        // controller is being added to its parent.
        m_movingToParent = false;
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
        for (UIViewController* child : childViewControllersForAppearance())
            if (child->m_appearance == Appearance::Disappearing)
                child->endAppearanceTransition();
        m_movingFromParent = false;
    }
}

void UIViewController::viewWillMoveToWindow(UIWindow* window)
{
    // Acts just on the settled states. If a container or a presentation has already begun a
    // transition, the state is Appearing or Disappearing, the flag stays unset, and
    // viewDidMoveToWindow leaves the ending to whoever began it. Entering a hidden window starts
    // nothing; windowVisibilityWillChange takes over when that window is shown.
    if (window && !window->isHidden()) {
        if (m_appearance == Appearance::Disappeared) {
            m_appearanceDrivenByView = true;
            beginAppearanceTransition(true, false);
        }
    } else if (!window && m_appearance == Appearance::Appeared) {
        m_appearanceDrivenByView = true;
        beginAppearanceTransition(false, false);
    }
}

void UIViewController::viewDidMoveToWindow()
{
    if (!m_appearanceDrivenByView)
        return;
    // The flag is dropped before the callbacks run, so a window move they cause can set it afresh
    // for its own begin and end pair.
    m_appearanceDrivenByView = false;
    endAppearanceTransition();
}

void UIViewController::windowVisibilityWillChange(bool visible)
{
    // The view stays in its window here while the window itself is shown or hidden, so a view
    // outside any window has nothing to report.
    if (!m_view || !m_view->window())
        return;
    if (visible && m_appearance == Appearance::Disappeared) {
        m_appearanceDrivenByView = true;
        beginAppearanceTransition(true, false);
    } else if (!visible && m_appearance == Appearance::Appeared) {
        m_appearanceDrivenByView = true;
        beginAppearanceTransition(false, false);
    }
}

void UIViewController::windowVisibilityDidChange()
{
    // The ending is the same as for a window move: it runs only if the matching "will" call began
    // a transition.
    viewDidMoveToWindow();
}

// --- Identity and bars ---

void UIViewController::setTitle(std::optional<std::string> title)
{
    m_title = std::move(title);
    // Overwrites a title set directly on the navigation item. The copy goes one way; a title set
    // on the item does not come back to m_title.
    navigationItem()->setTitle(m_title);
}

const std::shared_ptr<UINavigationItem>& UIViewController::navigationItem()
{
    if (!m_navigationItem) {
        m_navigationItem = UINavigationItem::make();
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

UINavigationController* UIViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not find itself, and with
    // nested ones the nearest wins.
    for (UIViewController* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
        if (auto navigation = dynamic_cast<UINavigationController*>(ancestor))
            return navigation;
    return nullptr;
}

UITabBarController* UIViewController::tabBarController() const
{
    for (UIViewController* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
        if (auto tabs = dynamic_cast<UITabBarController*>(ancestor))
            return tabs;
    return nullptr;
}

void UIViewController::setEdgesForExtendedLayout(UIRectEdge edges)
{
    m_edgesForExtendedLayout = edges;
    // The parent's view is marked, not this one, because the parent lays out this controller's
    // view within its own. An unloaded parent view needs no mark.
    if (m_parent && m_parent->m_view)
        m_parent->m_view->setNeedsLayout();
}

void UIViewController::setExtendedLayoutIncludesOpaqueBars(bool includes)
{
    m_extendedLayoutIncludesOpaqueBars = includes;
    if (m_parent && m_parent->m_view)
        m_parent->m_view->setNeedsLayout();
}

CGFloat UIViewController::topBarMaxYInWindow() const
{
    if (auto navigation = navigationController())
        return navigation->navigationBarMaxYInWindow();
    return 0;
}

// --- Status bar ---

UIViewController* UIViewController::viewControllerForStatusBarStyle()
{
    UIViewController* controller = this;
    // Follows the hooks until one returns null. A hook must not return its own controller or one
    // that leads back to it, or the loop does not end.
    while (UIViewController* child = controller->childViewControllerForStatusBarStyle())
        controller = child;
    return controller;
}

UIViewController* UIViewController::viewControllerForStatusBarHidden()
{
    UIViewController* controller = this;
    while (UIViewController* child = controller->childViewControllerForStatusBarHidden())
        controller = child;
    return controller;
}

void UIViewController::setNeedsStatusBarAppearanceUpdate()
{
    ++m_statusBarUpdates;
}

// --- Children ---

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child)
{
    assertMainThread();
    if (!child || child.get() == this || child->m_parent == this)
        return;
    // A child has one parent at a time, so it leaves the old one first.
    // willMoveToParentViewController then runs while m_parent is still null.
    if (child->m_parent)
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    m_children.push_back(child);
    child->m_parent = this;
}

void UIViewController::removeFromParentViewController()
{
    assertMainThread();
    if (!m_parent)
        return;
    // The parent's list may hold the last reference, so this one keeps the object alive through
    // the erase and the callback after it.
    auto keep = std::static_pointer_cast<UIViewController>(shared_from_this());
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    m_parent = nullptr;
    didMoveToParentViewController(nullptr);
}

void UIViewController::transitionFromViewController(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to,
    double duration, UIViewAnimationOptions options, UIView::Animations animations, UIView::Completion completion)
{
    assertMainThread();
    // Both controllers must already be children of this one, and from's view must be in place,
    // since its superview is where the swap happens. Otherwise nothing runs, the completion
    // included.
    if (!from || !to || from->m_parent != this || to->m_parent != this || !from->m_view || !from->m_view->superview())
        return;
    auto container = std::static_pointer_cast<UIView>(from->m_view->superview()->shared_from_this());
    // Read once and captured below, so the begin and end calls stay paired even if the container
    // leaves its window during the animation.
    bool visible = container->window() != nullptr;
    bool animated = duration > 0;
    if (visible) {
        from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    // Inserted after the begin calls: to is then Appearing, and its view's entry into the window
    // does not start a second transition.
    container->insertSubviewAboveSubview(to->view(), from->m_view.get());
    UIView::animateWithDuration(duration, 0, options, std::move(animations), [from, to, visible, completion](bool finished) {
        // Removed while from is still Disappearing, so leaving the window starts nothing new; the
        // end calls then settle both controllers.
        from->m_view->removeFromSuperview();
        if (visible) {
            from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        if (completion)
            completion(finished);
    });
}

// --- Presentation ---

UIViewController* UIViewController::rootAncestor()
{
    UIViewController* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

UIViewController* UIViewController::presentedViewController() const
{
    // Presentations are stored on the root of the parent chain, so each controller in one tree
    // gives the same answer.
    const UIViewController* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root->m_presented.get();
}

UIViewController* UIViewController::presentingViewController() const
{
    // The link is on the presented controller itself, so its children find it by walking up.
    for (const UIViewController* controller = this; controller; controller = controller->m_parent)
        if (auto presenting = controller->m_presenting.lock())
            return presenting.get();
    return nullptr;
}

UIViewControllerTransitionCoordinator* UIViewController::transitionCoordinator() const
{
    // A finished coordinator is passed over and the search goes on to the parent.
    for (const UIViewController* controller = this; controller; controller = controller->m_parent)
        if (controller->m_transitionCoordinator && !controller->m_transitionCoordinator->isFinished())
            return controller->m_transitionCoordinator.get();
    return nullptr;
}

void UIViewController::finishRunningTransition()
{
    // The local copy keeps the context alive, because its completion resets m_runningTransition.
    if (auto running = m_runningTransition)
        running->completeTransition(true);
    // Iterates over a copy, since completions may add or remove children.
    for (auto& child : std::vector(m_children))
        child->finishRunningTransition();
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated, Completion completion)
{
    assertMainThread();
    // A controller that has a parent or is already presented cannot be presented, and the
    // completion is not called.
    if (!controller || controller.get() == this || controller->m_parent || !controller->m_presenting.expired())
        return;
    UIViewController* host = rootAncestor();
    auto keepHost = std::static_pointer_cast<UIViewController>(host->shared_from_this());
    // Finishing runs completions that can change everything, so the host is kept alive and checked
    // again afterwards. If a dismissal was running, m_presented is now empty and the new
    // presentation goes ahead. If a presentation was running, m_presented is still set and this
    // call ends here without its completion.
    host->finishRunningTransition();
    if (host->m_presented || !host->view()->window())
        return;
    host->runPresentation(controller, *this, animated, std::move(completion));
}

void UIViewController::runPresentation(const std::shared_ptr<UIViewController>& controller, UIViewController& source, bool animated, Completion completion)
{
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
    // Not null: presentViewController has checked that the view is in a window.
    UIWindow* window = m_view->window();
    auto delegate = controller->transitioningDelegate();

    std::shared_ptr<UIPresentationController> presentation;
    // The delegate is asked for a presentation controller just for the Custom style. For other
    // styles, or when it returns null, the default one is used.
    if (controller->m_modalPresentationStyle == UIModalPresentationStyle::Custom && delegate)
        presentation = delegate->presentationControllerForPresentedViewController(controller, self, &source);
    if (!presentation)
        presentation = std::make_shared<UIPresentationController>(controller, self);
    auto container = UIView::make(window->bounds());
    container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    window->addSubview(container);
    presentation->setContainerView(container);

    // The links are made before the animator is asked for, so the delegate sees both controllers
    // already connected. The presenter owns the presented controller, which points back weakly to
    // avoid a reference cycle.
    controller->m_presentationController = presentation;
    m_presented = controller;
    controller->m_presenting = self;
    controller->m_beingPresented = true;

    auto animator = delegate ? delegate->animationControllerForPresentedController(*controller, *this, source) : nullptr;
    bool removesPresenter = presentation->shouldRemovePresentersView();
    std::weak_ptr<UIViewController> weakSelf = self;
    std::shared_ptr<UIViewControllerTransitionCoordinator> coordinator;
    // The completion may run long after this method returns, so it takes the presenter weakly and
    // skips the presenter's part if it is gone.
    auto context = std::make_shared<UIViewControllerContextTransitioning>(container, self, controller, animated,
        [weakSelf, controller, presentation, animator, removesPresenter, completion](bool) {
            auto self = weakSelf.lock();
            presentation->presentationTransitionDidEnd(true);
            // The place of the presenter's view is recorded so that runDismissal can put it back.
            // With subviews [other, presenter, container] the stored index is 1. The view goes
            // while the presenter is still Disappearing, so the window change does not trigger
            // callbacks of its own.
            if (self && removesPresenter && self->m_view && self->m_view->superview()) {
                UIView* superview = self->m_view->superview();
                const auto& siblings = superview->subviews();
                auto it = std::find(siblings.begin(), siblings.end(), self->m_view);
                self->m_removedViewIndex = static_cast<std::size_t>(it - siblings.begin());
                self->m_removedViewSuperview = std::static_pointer_cast<UIView>(superview->shared_from_this());
                self->m_view->removeFromSuperview();
            }
            controller->endAppearanceTransition();
            if (self && removesPresenter)
                self->endAppearanceTransition();
            controller->m_beingPresented = false;
            // All transition state is cleared before the coordinator, animator and caller are
            // told, so code they run can start another presentation or dismissal at once. The
            // local copy keeps the coordinator alive for its finish call.
            auto coordinator = controller->m_transitionCoordinator;
            controller->m_transitionCoordinator.reset();
            if (self) {
                self->m_transitionCoordinator.reset();
                self->m_runningTransition.reset();
            }
            if (coordinator)
                coordinator->finish();
            if (animator)
                animator->animationEnded(true);
            if (completion)
                completion();
        });
    CGRect finalFrame = presentation->frameOfPresentedViewInContainerView();
    context->setFinalFrame(controller.get(), finalFrame);
    // The default start is one container height below the end. With a final frame of (0, 0, 320,
    // 480) in a container 480 high, it is (0, 480, 320, 480). The presenter's two frames are equal
    // because it does not move.
    context->setInitialFrame(controller.get(), CGRectOffset(finalFrame, 0, container->bounds().size.height));
    context->setInitialFrame(this, m_view->frame());
    context->setFinalFrame(this, m_view->frame());
    double duration = animator ? animator->transitionDuration(context.get()) : kModalTransitionDuration;
    coordinator = std::make_shared<UIViewControllerTransitionCoordinator>(context, animated ? duration : 0);
    controller->m_transitionCoordinator = coordinator;
    m_transitionCoordinator = coordinator;
    // Stored before anything can animate, so a later call can finish this transition early through
    // finishRunningTransition.
    m_runningTransition = context;

    // Loaded ahead of the appearance calls, so the new controller's viewDidLoad comes before the
    // presenter's viewWillDisappear.
    controller->loadViewIfNeeded();
    // A presenter whose view stays on screen gets no disappearance callbacks and remains Appeared.
    if (removesPresenter)
        beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    presentation->presentationTransitionWillBegin();

    auto toView = controller->view();
    // An animator takes over: it puts the presented view in the container and must complete the
    // context, which nothing below does for it. The alongside animations run in a separate block
    // of the same duration.
    if (animator) {
        animator->animateTransition(*context);
        if (animated)
            UIView::animateWithDuration(duration, 0, UIViewAnimationOptionOverrideInheritedDuration, [&] { coordinator->startAlongsideAnimations(); }, nullptr);
        else
            UIView::performWithoutAnimation([&] { coordinator->startAlongsideAnimations(); });
        return;
    }
    container->addSubview(toView);
    // Without animation the completion block runs before this call returns.
    if (!animated) {
        toView->setFrame(finalFrame);
        UIView::performWithoutAnimation([&] { coordinator->startAlongsideAnimations(); });
        context->completeTransition(true);
        return;
    }
    // The start frame is set with animations off, so a caller presenting from inside its own
    // animation block does not animate this placement. The override options below likewise keep
    // this transition's duration and curve from being taken from such a block.
    UIView::performWithoutAnimation([&] { toView->setFrame(context->initialFrameForViewController(controller.get())); });
    UIView::animateWithDuration(duration, 0, UIViewAnimationOptionOverrideInheritedDuration | UIViewAnimationOptionOverrideInheritedCurve, [&] {
        toView->setFrame(finalFrame);
        coordinator->startAlongsideAnimations();
    }, [context](bool) { context->completeTransition(true); });
}

void UIViewController::dismissViewControllerAnimated(bool animated, Completion completion)
{
    assertMainThread();
    UIViewController* root = rootAncestor();
    std::shared_ptr<UIViewController> host;
    // If A presents B and B presents C, a call on A dismisses B and C, and a call on B dismisses
    // C. A call on C finds nothing presented above it, so B becomes the host and C is dismissed.
    if (root->m_presented)
        host = std::static_pointer_cast<UIViewController>(root->shared_from_this());
    else
        host = root->m_presenting.lock();
    if (!host)
        return;
    // If the transition just finished was itself a dismissal, nothing is presented any more and
    // the call ends without its completion.
    host->finishRunningTransition();
    if (!host->m_presented)
        return;
    host->runDismissal(animated, std::move(completion));
}

void UIViewController::runDismissal(bool animated, Completion completion)
{
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
    // Lists the presented controllers from the bottom up. With A as host and B and C above it, the
    // chain is [B, C], target is B and top is C. It cannot be empty, as the caller checked
    // m_presented. B supplies the delegate and decides whether A's view was removed, while C is
    // the one that visibly moves.
    std::vector<std::shared_ptr<UIViewController>> chain;
    for (auto controller = m_presented; controller; controller = controller->m_presented)
        chain.push_back(controller);
    auto target = chain.front();
    auto top = chain.back();
    auto presentation = target->m_presentationController;
    bool removesPresenter = presentation && presentation->shouldRemovePresentersView();
    auto delegate = target->transitioningDelegate();
    auto animator = delegate ? delegate->animationControllerForDismissedController(*top) : nullptr;
    auto topPresentation = top->m_presentationController;
    auto container = topPresentation ? topPresentation->containerViewRef() : nullptr;

    std::weak_ptr<UIViewController> weakSelf = self;
    auto context = std::make_shared<UIViewControllerContextTransitioning>(container, top, self, animated,
        [weakSelf, chain, removesPresenter, animator, completion](bool) {
            auto self = weakSelf.lock();
            // Views and containers are taken down from the top while their controllers are still
            // Disappearing, so leaving the window adds no callbacks.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                auto& controller = *it;
                if (auto presentation = controller->m_presentationController) {
                    presentation->dismissalTransitionDidEnd(true);
                    if (controller->m_view)
                        controller->m_view->removeFromSuperview();
                    if (auto container = presentation->containerViewRef())
                        container->removeFromSuperview();
                }
            }
            // The presenter's viewDidAppear comes before the viewDidDisappear of the dismissed
            // controllers.
            if (self && removesPresenter)
                self->endAppearanceTransition();
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                (*it)->endAppearanceTransition();
            std::shared_ptr<UIViewControllerTransitionCoordinator> coordinator;
            // The chain's shared pointers keep each controller alive while the links between them
            // are cut. The controllers share one coordinator, so whichever is found last is the
            // one to finish.
            for (auto& controller : chain) {
                controller->m_beingDismissed = false;
                controller->m_presenting.reset();
                controller->m_presented.reset();
                controller->m_presentationController.reset();
                if (controller->m_transitionCoordinator)
                    coordinator = controller->m_transitionCoordinator;
                controller->m_transitionCoordinator.reset();
            }
            if (self) {
                self->m_presented.reset();
                self->m_transitionCoordinator.reset();
                self->m_runningTransition.reset();
            }
            if (coordinator)
                coordinator->finish();
            if (animator)
                animator->animationEnded(true);
            if (completion)
                completion();
        });
    context->setMovingViews(true, false);
    if (top->m_view) {
        context->setInitialFrame(top.get(), top->m_view->frame());
        // Slides down by the container's height, or by the view's own height when there is no
        // container: a view at y = 0 in a container 480 high ends at y = 480.
        context->setFinalFrame(top.get(), CGRectOffset(top->m_view->frame(), 0, container ? container->bounds().size.height : top->m_view->frame().size.height));
    }
    double duration = animator ? animator->transitionDuration(context.get()) : kModalTransitionDuration;
    auto coordinator = std::make_shared<UIViewControllerTransitionCoordinator>(context, animated ? duration : 0);
    for (auto& controller : chain)
        controller->m_transitionCoordinator = coordinator;
    m_transitionCoordinator = coordinator;
    m_runningTransition = context;

    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->m_beingDismissed = true;
        (*it)->beginAppearanceTransition(false, animated);
    }
    if (removesPresenter) {
        // The presenter begins to appear before its view returns to the hierarchy, so entering the
        // window finds it Appearing and starts nothing. The view is put back just when its old
        // superview still exists and nobody has placed it elsewhere.
        beginAppearanceTransition(true, animated);
        if (auto superview = m_removedViewSuperview.lock(); superview && m_view && !m_view->superview())
            superview->insertSubview(m_view, m_removedViewIndex);
        m_removedViewSuperview.reset();
    }
    for (auto& controller : chain)
        if (controller->m_presentationController)
            controller->m_presentationController->dismissalTransitionWillBegin();

    // As in a presentation, the animator moves the views and must complete the context itself.
    if (animator) {
        animator->animateTransition(*context);
        if (animated)
            UIView::animateWithDuration(duration, 0, UIViewAnimationOptionOverrideInheritedDuration, [&] { coordinator->startAlongsideAnimations(); }, nullptr);
        else
            UIView::performWithoutAnimation([&] { coordinator->startAlongsideAnimations(); });
        return;
    }
    // With no animation, or no view to move, the clean-up runs before this call returns.
    if (!animated || !top->m_view) {
        UIView::performWithoutAnimation([&] { coordinator->startAlongsideAnimations(); });
        context->completeTransition(true);
        return;
    }
    auto topView = top->m_view;
    CGRect finalFrame = context->finalFrameForViewController(top.get());
    UIView::animateWithDuration(duration, 0, UIViewAnimationOptionOverrideInheritedDuration | UIViewAnimationOptionOverrideInheritedCurve, [&] {
        topView->setFrame(finalFrame);
        coordinator->startAlongsideAnimations();
    }, [context](bool) { context->completeTransition(true); });
}

UIResponder* UIViewController::nextResponder() const
{
    // A view in the hierarchy passes events to its superview, so for a presented controller they
    // go to the presentation's container. A controller whose view is unloaded or detached falls
    // back to its parent, which is null for a root.
    if (m_view && m_view->superview())
        return m_view->superview();
    return m_parent;
}
