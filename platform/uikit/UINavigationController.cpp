/*
 * Keeps a stack of child controllers and shows the last one's view beneath a navigation bar.
 * Pushes, pops and whole-stack replacements follow one path: finish any running transition, change
 * the stack, copy its navigation items to the bar, then hand the old and new top to a shared
 * transition routine. That routine runs the appearance callbacks, slides the views if asked, and
 * does the clean-up in a completion callback. Until the view is loaded, only the stack and parent
 * links change. While a transition or a bar slide runs, layout leaves the frames involved to the
 * animation.
 */
#include "UINavigationController.h"

#include "dispatch/MainThread.h"
#include "UINavigationBar.h"
#include "UINavigationItem.h"
#include "UILayoutContainerView.h"
#include "UIScreen.h"
#include "UIScreenEdgePanGestureRecognizer.h"
#include "UITabBarController.h"
#include "UIWindow.h"

#include <algorithm>

namespace {

// The handler is allocated on first use and never freed, so it stays usable even while other
// statics are being destroyed at exit.
UINavigationController::ShouldPopItemOverride& shouldPopItemOverride()
{
    static UINavigationController::ShouldPopItemOverride* handler = new UINavigationController::ShouldPopItemOverride;
    return *handler;
}

} // namespace

// The push happens before a view is loaded, so it only records the child and links it to its
// parent. A null root is rejected by the push and leaves an empty stack.
std::shared_ptr<UINavigationController> UINavigationController::initWithRootViewController(const std::shared_ptr<UIViewController>& root)
{
    auto navigation = make();
    navigation->pushViewController(root, false);
    return navigation;
}

void UINavigationController::setNavigationBarShouldPopItemOverride(ShouldPopItemOverride handler)
{
    shouldPopItemOverride() = std::move(handler);
}

// Creates the bar on first request. The member must be assigned before syncBarItems, which returns
// early without a bar; that call then picks up whatever was pushed earlier. The delegate step is
// skipped when no shared_ptr owns the controller, for instance during construction.
const std::shared_ptr<UINavigationBar>& UINavigationController::navigationBar()
{
    if (!m_navigationBar) {
        m_navigationBar = UINavigationBar::make(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, UINavigationBar::kHeight));
        if (auto self = std::static_pointer_cast<UINavigationController>(weak_from_this().lock()))
            m_navigationBar->setDelegate(self);
        syncBarItems();
    }
    return m_navigationBar;
}

// Needs a controller owned by a shared_ptr, because shared_from_this throws otherwise; loadView
// checks for an owner before calling this.
UIGestureRecognizer* UINavigationController::interactivePopGestureRecognizer()
{
    if (!m_interactivePopGestureRecognizer) {
        auto self = std::static_pointer_cast<UINavigationController>(shared_from_this());
        m_interactivePopGestureRecognizer = UIScreenEdgePanGestureRecognizer::initWithTarget(self, &UINavigationController::handleInteractivePop);
        m_interactivePopGestureRecognizer->setEdges(UIRectEdgeLeft);
        m_interactivePopGestureRecognizer->setDelegate(self);
        if (isViewLoaded())
            view()->addGestureRecognizer(m_interactivePopGestureRecognizer);
    }
    return m_interactivePopGestureRecognizer.get();
}

void UINavigationController::loadView()
{
    // The layout callback holds the controller weakly, since the controller owns this view and a
    // strong capture would form a cycle that keeps both alive.
    std::weak_ptr<UINavigationController> weakSelf = std::static_pointer_cast<UINavigationController>(weak_from_this().lock());
    auto container = UILayoutContainerView::make(UIScreen::mainScreen().bounds(), [weakSelf] {
        if (auto self = weakSelf.lock())
            self->layoutChildren();
    });
    container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The order matters: frameForChild falls back to the screen bounds until the view is set and
    // ignores the bar until it exists, and the child's view is inserted relative to the bar.
    setView(container);
    container->addSubview(navigationBar());
    if (auto top = m_stack.empty() ? nullptr : m_stack.back()) {
        top->view()->setFrame(frameForChild(*top));
        container->insertSubviewBelowSubview(top->view(), m_navigationBar.get());
    }
    if (!weakSelf.expired())
        container->addGestureRecognizer(std::static_pointer_cast<UIGestureRecognizer>(interactivePopGestureRecognizer()->shared_from_this()));
}

// Only the top controller takes part in appearance callbacks; those below it are covered and count
// as not visible.
std::vector<UIViewController*> UINavigationController::childViewControllersForAppearance() const
{
    if (m_stack.empty())
        return {};
    return { m_stack.back().get() };
}

UIViewController* UINavigationController::visibleViewController() const
{
    if (UIViewController* presented = presentedViewController())
        return presented;
    return topViewController();
}

// Replaces the bar's whole item list, one item per controller in stack order. It has to run after
// each change to m_stack, because navigationBarShouldPopItem compares the two counts.
void UINavigationController::syncBarItems()
{
    if (!m_navigationBar)
        return;
    std::vector<std::shared_ptr<UINavigationItem>> items;
    items.reserve(m_stack.size());
    for (const auto& controller : m_stack)
        items.push_back(controller->navigationItem());
    m_navigationBar->setItems(std::move(items));
}

// With bounds of 390 by 844 and a bar at y 47 with height 44, a child kept below the bar starts at
// 91 and is 753 high. A child that extends to the top edge gets the full 844 if the bar is
// translucent or it accepts opaque bars. The height is clamped at zero for containers shorter than
// the bar's bottom.
CGRect UINavigationController::frameForChild(const UIViewController& controller) const
{
    if (!isViewLoaded())
        return UIScreen::mainScreen().bounds();
    CGRect bounds = viewIfLoaded()->bounds();
    CGFloat top = 0;
    if (!m_navigationBarHidden && m_navigationBar) {
        bool underBar = (controller.edgesForExtendedLayout() & UIRectEdgeTop)
            && (m_navigationBar->isTranslucent() || controller.extendedLayoutIncludesOpaqueBars());
        if (!underBar)
            top = m_navigationBar->frame().maxY();
    }
    return CGRectMake(bounds.origin.x, bounds.origin.y + top, bounds.size.width, std::max<CGFloat>(0, bounds.size.height - top));
}

void UINavigationController::layoutChildren()
{
    auto container = viewIfLoaded();
    if (!container)
        return;
    auto& bar = navigationBar();
    // Outside a window the container's own insets are not used; the screen's insets for the
    // current status bar state stand in.
    CGFloat barTop = container->window() ? container->safeAreaInsets().top
                                         : UIScreen::mainScreen().safeAreaInsets(UIApplication::sharedApplication().isStatusBarHidden()).top;
    if (!m_animatingBar) {
        // The bar's background reaches up to the window's top from wherever the bar stands.
        if (bar->frame().origin.y != barTop)
            bar->setNeedsLayout();
        bar->setFrame(CGRectMake(0, barTop, container->bounds().size.width, UINavigationBar::kHeight));
        bar->setHidden(m_navigationBarHidden);
    }
    // The transition owns the child frames while it runs. Its completion requests another layout,
    // which then gets past this point.
    if (m_transition)
        return;
    // The superview check skips a top view that is loaded but not yet placed in this container.
    if (auto top = m_stack.empty() ? nullptr : m_stack.back(); top && top->isViewLoaded() && top->view()->superview() == container.get())
        top->view()->setFrame(frameForChild(*top));
}

CGFloat UINavigationController::navigationBarMaxYInWindow() const
{
    if (m_navigationBarHidden || !m_navigationBar || !isViewLoaded() || !viewIfLoaded()->window())
        return 0;
    return m_navigationBar->convertRectToView(m_navigationBar->bounds(), nullptr).maxY();
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    assertMainThread();
    if (hidden == m_navigationBarHidden)
        return;
    m_navigationBarHidden = hidden;
    auto container = viewIfLoaded();
    if (!container)
        return;
    // Without an animation, layoutChildren does all the work, as it reads the flag set above for
    // both the bar and the child.
    if (!animated || !container->window()) {
        layoutChildren();
        return;
    }
    auto& bar = navigationBar();
    CGRect shown = CGRectMake(0, container->safeAreaInsets().top, container->bounds().size.width, UINavigationBar::kHeight);
    // Moving up by its own bottom edge puts the bar just above the container: from y 47 with
    // height 44 it shifts by 91 to y -44.
    CGRect offscreen = CGRectOffset(shown, 0, -shown.maxY());
    m_animatingBar = true;
    // The bar is unhidden for both directions, since a hidden bar could not be seen sliding out.
    // When hiding, layoutChildren sets the hidden flag again at the end.
    UIView::performWithoutAnimation([&] {
        bar->setHidden(false);
        bar->setFrame(hidden ? shown : offscreen);
    });
    auto top = m_stack.empty() ? nullptr : m_stack.back();
    std::weak_ptr<UINavigationController> weakSelf = std::static_pointer_cast<UINavigationController>(shared_from_this());
    // The bar's frame is set before the child's because frameForChild reads it when the bar is
    // being shown. When hiding, the flag is already set, so the child grows to the full height.
    UIView::animateWithDuration(kHideShowBarDuration, 0, 0, [&] {
        bar->setFrame(hidden ? offscreen : shown);
        if (top && top->isViewLoaded() && !m_transition)
            top->view()->setFrame(frameForChild(*top));
    }, [weakSelf](bool) {
        if (auto self = weakSelf.lock()) {
            self->m_animatingBar = false;
            self->layoutChildren();
        }
    });
}

void UINavigationController::finishRunningTransition()
{
    // The local copy keeps the context alive during the call, because its completion callback
    // resets m_transition.
    if (auto running = m_transition)
        running->completeTransition(true);
    UIViewController::finishRunningTransition();
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated)
{
    assertMainThread();
    // Null, the controller itself, a child that already has a parent and one already in the stack
    // are silently ignored, so a controller appears at most once.
    if (!controller || controller.get() == this || controller->parentViewController()
        || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    // An earlier slide is completed first, so its views and parent links are settled before the
    // new top is read.
    finishRunningTransition();
    auto from = m_stack.empty() ? nullptr : m_stack.back();
    addChildViewController(controller);
    m_stack.push_back(controller);
    syncBarItems();
    // With no view there is no transition whose completion could report the move, so it is
    // reported here.
    if (!isViewLoaded()) {
        controller->didMoveToParentViewController(this);
        return;
    }
    controller->setMovingToParent(true);
    transition(from, controller, true, animated, {});
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated)
{
    assertMainThread();
    finishRunningTransition();
    if (m_stack.size() < 2)
        return nullptr;
    auto popped = m_stack.back();
    m_stack.pop_back();
    // The child is told before it leaves, but the parent link is cut only when the transition
    // completes. Passing it in the leaving list is what triggers that removal.
    popped->willMoveToParentViewController(nullptr);
    popped->setMovingFromParent(true);
    syncBarItems();
    if (!isViewLoaded()) {
        popped->setMovingFromParent(false);
        popped->removeFromParentViewController();
        return popped;
    }
    transition(popped, m_stack.back(), false, animated, { popped });
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front().get(), animated);
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(const UIViewController* controller, bool animated)
{
    assertMainThread();
    finishRunningTransition();
    auto it = std::find_if(m_stack.begin(), m_stack.end(), [controller](const auto& c) { return c.get() == controller; });
    // Also returns nothing when the controller is already on top.
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    // For a stack A, B, C, D popped to B, this collects C and D in stack order. Only D slides away
    // to reveal B; C is removed with it at completion without ever appearing.
    std::vector<std::shared_ptr<UIViewController>> popped(it + 1, m_stack.end());
    m_stack.erase(it + 1, m_stack.end());
    for (auto& leaving : popped)
        leaving->willMoveToParentViewController(nullptr);
    popped.back()->setMovingFromParent(true);
    syncBarItems();
    if (!isViewLoaded()) {
        for (auto& leaving : popped)
            leaving->removeFromParentViewController();
        return popped;
    }
    transition(popped.back(), m_stack.back(), false, animated, popped);
    return popped;
}

void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated)
{
    assertMainThread();
    finishRunningTransition();
    // Keeps the first occurrence of each controller and drops nulls, this controller and children
    // of another parent.
    std::vector<std::shared_ptr<UIViewController>> unique;
    for (auto& controller : controllers)
        if (controller && controller.get() != this && std::find(unique.begin(), unique.end(), controller) == unique.end()
            && (!controller->parentViewController() || controller->parentViewController() == this))
            unique.push_back(controller);
    auto oldTop = m_stack.empty() ? nullptr : m_stack.back();
    auto newTop = unique.empty() ? nullptr : unique.back();
    // Both lists compare the old stack with the new one, so they must be built before m_stack is
    // replaced. Going from A, B, C to A, D gives B and C leaving and D arriving.
    std::vector<std::shared_ptr<UIViewController>> leaving, arriving;
    for (auto& controller : m_stack)
        if (std::find(unique.begin(), unique.end(), controller) == unique.end())
            leaving.push_back(controller);
    for (auto& controller : unique)
        if (std::find(m_stack.begin(), m_stack.end(), controller) == m_stack.end())
            arriving.push_back(controller);
    for (auto& controller : leaving)
        controller->willMoveToParentViewController(nullptr);
    for (auto& controller : arriving)
        addChildViewController(controller);
    m_stack = std::move(unique);
    syncBarItems();
    // A new top that will be shown gets this call from the transition's completion instead, so no
    // arriving controller is told twice.
    for (auto& controller : arriving)
        if (controller != newTop || !isViewLoaded())
            controller->didMoveToParentViewController(this);

    // With no view, an unchanged top or an empty result there is nothing to slide, so the leaving
    // controllers are detached at once.
    if (!isViewLoaded() || oldTop == newTop || !newTop) {
        for (auto& controller : leaving) {
            if (controller->isViewLoaded() && controller->viewIfLoaded()->superview() == viewIfLoaded().get())
                controller->viewIfLoaded()->removeFromSuperview();
            controller->removeFromParentViewController();
        }
        return;
    }
    // A top that was not in the old stack slides in as a push; one that was already there is
    // revealed as a pop.
    bool push = std::find(arriving.begin(), arriving.end(), newTop) != arriving.end();
    if (push)
        newTop->setMovingToParent(true);
    if (oldTop && std::find(leaving.begin(), leaving.end(), oldTop) != leaving.end())
        oldTop->setMovingFromParent(true);
    transition(oldTop, newTop, push, animated, leaving);
}

// Expects the stack and bar to be updated already and no other transition to be running. The
// completion callback, not this function's end, finishes the swap, and without animation it runs
// before this returns.
void UINavigationController::transition(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to,
    bool push, bool animated, std::vector<std::shared_ptr<UIViewController>> leaving)
{
    auto container = view();
    auto self = std::static_pointer_cast<UINavigationController>(shared_from_this());
    // Read once and captured, so the begin and end appearance calls stay paired even if the
    // container leaves its window midway.
    bool onScreen = container->window() != nullptr;
    // An animation needs a view to move away from, so the first controller shown appears at once.
    // It also means from is not null on the animated path below.
    animated = animated && onScreen && from && UIView::areAnimationsEnabled();
    to->loadViewIfNeeded();
    std::weak_ptr<UINavigationController> weakSelf = self;
    std::shared_ptr<UIViewControllerTransitionCoordinator> coordinator;
    auto context = std::make_shared<UIViewControllerContextTransitioning>(container, from, to, animated,
        [weakSelf, from, to, push, onScreen, leaving](bool) {
            auto self = weakSelf.lock();
            if (from && from->isViewLoaded() && from != to) {
                auto fromView = from->viewIfLoaded();
                if (self && fromView->superview() == self->viewIfLoaded().get())
                    fromView->removeFromSuperview();
                // A push leaves the old view shifted to the left; its resting frame is restored
                // here because that controller is still in the stack and may be shown again.
                if (self)
                    UIView::performWithoutAnimation([&] { fromView->setFrame(self->frameForChild(*from)); });
            }
            if (onScreen) {
                if (from)
                    from->endAppearanceTransition();
                to->endAppearanceTransition();
            }
            if (push && self)
                to->didMoveToParentViewController(self.get());
            for (auto& controller : leaving) {
                controller->setMovingFromParent(false);
                if (self && controller->parentViewController() == self.get())
                    controller->removeFromParentViewController();
            }
            to->setMovingToParent(false);
            if (self) {
                // The transition and coordinator are cleared before finish runs, so its callbacks
                // find no transition in progress. The extra reference keeps the coordinator alive
                // after it is detached.
                auto coordinator = self->transitionCoordinator();
                self->m_transition.reset();
                if (coordinator) {
                    auto keep = std::static_pointer_cast<UIViewControllerTransitionCoordinator>(coordinator->shared_from_this());
                    self->setTransitionCoordinator(nullptr);
                    keep->finish();
                }
                if (auto container = self->viewIfLoaded())
                    container->setNeedsLayout();
            }
        });
    CGFloat width = container->bounds().size.width;
    CGRect toFinal = frameForChild(*to);
    context->setFinalFrame(to.get(), toFinal);
    context->setMovingViews(from != nullptr, true);
    coordinator = std::make_shared<UIViewControllerTransitionCoordinator>(context, animated ? kTransitionDuration : 0);
    setTransitionCoordinator(coordinator);
    m_transition = context;

    // The coordinator exists before the appearance callbacks, so that they can animate
    // alongside the transition.
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    auto toView = to->view();
    UIView::performWithoutAnimation([&] {
        toView->setFrame(frameForChild(*to));
        // On a pop the revealed view goes beneath the one sliding off; on a push the new view goes
        // above the old one. In both cases the bar stays on top.
        if (!push && from && from->isViewLoaded() && from->viewIfLoaded()->superview() == container.get())
            container->insertSubviewBelowSubview(toView, from->viewIfLoaded().get());
        else
            container->insertSubviewBelowSubview(toView, navigationBar().get());
    });
    if (auto tabs = tabBarController(); tabs && tabs->isViewLoaded())
        tabs->viewIfLoaded()->setNeedsLayout();

    // Alongside animations still run, only without motion, so work attached by the appearance
    // callbacks is not lost.
    if (!animated) {
        UIView::performWithoutAnimation([&] { coordinator->startAlongsideAnimations(); });
        context->completeTransition(true);
        return;
    }
    auto fromView = from->viewIfLoaded();
    CGRect fromStart = fromView ? fromView->frame() : CGRectZero;
    // The lower view moves 0.3 of the width while the upper one crosses it fully. At width 390, a
    // push brings the new view from 390 to 0 and sends the old one to -117; a pop brings the lower
    // view from -117 and sends the top one to 390.
    UIView::performWithoutAnimation([&] { toView->setFrame(CGRectOffset(toFinal, push ? width : -width * 0.3, 0)); });
    // The override options keep the duration and curve independent of an enclosing animation
    // block, so the slide matches the duration given to the coordinator.
    UIView::animateWithDuration(kTransitionDuration, 0, UIViewAnimationOptionOverrideInheritedDuration | UIViewAnimationOptionOverrideInheritedCurve, [&] {
        toView->setFrame(toFinal);
        if (fromView)
            fromView->setFrame(CGRectOffset(fromStart, push ? -width * 0.3 : width, 0));
        coordinator->startAlongsideAnimations();
    }, [context](bool) { context->completeTransition(true); });
}

// An installed override decides alone, and this method then pops nothing. Otherwise the counts
// tell the cases apart: two controllers against three items means the stack has already popped, so
// the bar may follow. With equal counts the controller pops and syncs the bar, and false stops the
// bar from removing a second item.
bool UINavigationController::navigationBarShouldPopItem(UINavigationBar& bar, UINavigationItem& item)
{
    if (auto& handler = shouldPopItemOverride())
        return handler(*this, bar, item);
    if (m_stack.size() < bar.items().size())
        return true;
    // A back tap: the controller pops, which updates the bar itself.
    popViewControllerAnimated(true);
    return false;
}

bool UINavigationController::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer)
{
    // The swipe is refused on the root controller and while a slide is running; other recognizers
    // are not restricted.
    if (&recognizer == m_interactivePopGestureRecognizer.get())
        return m_stack.size() > 1 && !m_transition;
    return true;
}

void UINavigationController::handleInteractivePop(UIScreenEdgePanGestureRecognizer* recognizer)
{
    // The views do not follow the finger: the decision is made once, when the swipe ends, and a
    // cancelled swipe does nothing.
    if (!recognizer || recognizer->state() != UIGestureRecognizerState::Ended || !isViewLoaded())
        return;
    CGFloat width = viewIfLoaded()->bounds().size.width;
    // Either distance or speed is enough. At width 390, a drag of 131 pops, and so does a drag of
    // 60 at speed 600, while 100 at speed 200 does not.
    if (recognizer->translationInView(viewIfLoaded().get()).x > width / 3 || recognizer->velocityInView(viewIfLoaded().get()).x > 500)
        popViewControllerAnimated(true);
}
