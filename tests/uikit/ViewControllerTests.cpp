/*
 * Runs a UIKit-style controller hierarchy on a virtual clock and checks callback order, parent and
 * presenter links, bar state and frames. Controllers write their appearance callbacks into a log,
 * so a test compares one ordered list instead of many flags. Animated transitions report their end
 * only once the clock has been advanced, while unanimated ones are checked straight after the
 * call. The fixture lets the first appearance settle and empties the log, so each list holds only
 * what the test itself set off.
 */
#include "GeometryPrinters.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UIGestureRecognizer.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIPresentationController.h"
#include "uikit/UITabBar.h"
#include "uikit/UITabBarController.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Holds the log by reference, so the log must outlive the controller. The name prefix lets several
// controllers share one log and still be told apart.
class LoggingController : public UIViewController {
public:
    LoggingController(Log& log, std::string name) : m_log(log), m_name(std::move(name)) { }
    void viewDidLoad() override { m_log.push_back(m_name + " viewDidLoad"); }
    void viewWillAppear(bool) override { m_log.push_back(m_name + " willAppear"); }
    void viewDidAppear(bool) override { m_log.push_back(m_name + " didAppear"); }
    // The parent-leaving flag is sampled inside the callback itself. A controller covered by a
    // push logs the plain text, while one being popped logs the "moving" form.
    void viewWillDisappear(bool) override { m_log.push_back(m_name + (isMovingFromParentViewController() ? " willDisappear moving" : " willDisappear")); }
    void viewDidDisappear(bool) override { m_log.push_back(m_name + (isMovingFromParentViewController() ? " didDisappear moving" : " didDisappear")); }

private:
    Log& m_log;
    std::string m_name;
};

class ControllerTest : public testing::Test {
protected:
    // Builds window, navigation controller and root controller "A", then shows them. A test
    // therefore starts with A already on screen and with no callback of A in the log.
    void SetUp() override
    {
        root = std::make_shared<LoggingController>(log, "A");
        navigation = UINavigationController::initWithRootViewController(root);
        window = UIWindow::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // Advancing by zero gives work that is already due its turn without moving time. It has to
        // come before the clear, or the setup's own callbacks could end up in a test's expected
        // list.
        clock.advance(0);
        log.clear();
    }

    std::shared_ptr<LoggingController> controller(const std::string& name) { return std::make_shared<LoggingController>(log, name); }

    // Members are destroyed in reverse order, so the window and controllers release their
    // references before the log they write to and the clock are gone.
    VirtualClock clock;
    Log log;
    std::shared_ptr<LoggingController> root;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIWindow> window;
};

// Fades a view in beside whatever transition brings the controller on screen.
class ItemTarget : public NSObject {
public:
    void close() { ++closes; }
    int closes { 0 };
};

// Sets its badge transparent first and opaque inside the coordinator's animation block, so the
// fade takes its timing from the transition.
class AlongsideController : public UIViewController {
public:
    void viewWillAppear(bool) override
    {
        badge = UIView::make();
        badge->setAlpha(0);
        // With no transition under way there is no coordinator. The badge then stays at alpha 0
        // and the completion count stays at 0. Both blocks capture a bare this, so the controller
        // must live until the transition ends.
        if (auto coordinator = transitionCoordinator())
            coordinator->animateAlongsideTransition([this](UIViewControllerTransitionCoordinator&) { badge->setAlpha(1); },
                [this](UIViewControllerTransitionCoordinator&) { ++completions; });
    }
    std::shared_ptr<UIView> badge;
    int completions { 0 };
};

// A bottom sheet with a dimming view behind it. The dimming view is made when the presentation
// begins and taken out as soon as the dismissal begins, so the dismissal hook relies on the
// presentation hook having run.
class SheetPresentation : public UIPresentationController {
public:
    using UIPresentationController::UIPresentationController;
    CGRect frameOfPresentedViewInContainerView() const override
    {
        // The sheet takes the container's full width and its lowest 230 points. In a container 375
        // wide and 667 high the frame is (0, 437, 375, 230).
        CGRect bounds = containerView()->bounds();
        return CGRectMake(0, bounds.size.height - 230, bounds.size.width, 230);
    }
    void presentationTransitionWillBegin() override
    {
        dimming = UIView::make(containerView()->bounds());
        dimming->setAlpha(0);
        // Index 0 puts the dimming view at the back of the container, so it cannot cover the
        // sheet.
        containerView()->insertSubview(dimming, 0);
        // Needs the transition coordinator to exist by the time this hook runs. Alpha was set to 0
        // outside the block and becomes 1 inside it, which gives the fade its two ends.
        presentedViewController()->transitionCoordinator()->animateAlongsideTransition(
            [this](UIViewControllerTransitionCoordinator&) { dimming->setAlpha(1); },
            [this](UIViewControllerTransitionCoordinator&) { alongsideCompleted = true; });
    }
    void dismissalTransitionWillBegin() override { dimming->removeFromSuperview(); }

    std::shared_ptr<UIView> dimming;
    bool alongsideCompleted { false };
};

// Keeps the presentation it hands out, so a test can look at the dimming view and the completion
// flag. A further request replaces the stored one.
class SheetTransitioning : public UIViewControllerTransitioningDelegate {
public:
    std::shared_ptr<UIPresentationController> presentationControllerForPresentedViewController(
        const std::shared_ptr<UIViewController>& presented, const std::shared_ptr<UIViewController>& presenting, UIViewController*) override
    {
        presentation = std::make_shared<SheetPresentation>(presented, presenting);
        return presentation;
    }
    std::shared_ptr<SheetPresentation> presentation;
};

} // namespace

// Setting the root of a window that is not yet shown loads the view but reports no appearance;
// that waits for the window to be shown. Hiding the window counts as a disappearance.
TEST_F(ControllerTest, TheWindowsRootAppearsWhenTheWindowIsShown)
{
    Log fresh;
    auto first = std::make_shared<LoggingController>(fresh, "R");
    auto other = UIWindow::make();
    other->setRootViewController(first);
    EXPECT_EQ(fresh, (Log { "R viewDidLoad" }));
    other->makeKeyAndVisible();
    EXPECT_EQ(fresh, (Log { "R viewDidLoad", "R willAppear", "R didAppear" }));
    other->setHidden(true);
    EXPECT_EQ(fresh.back(), "R didDisappear");
}

// The "will" callbacks run inside the push call and the "did" callbacks wait for the end of the
// transition. B's view is loaded before A is told that it will disappear.
TEST_F(ControllerTest, PushAndPopRunTheAppearanceCallbacksInOrderOverTheTransition)
{
    auto pushed = controller("B");
    navigation->pushViewController(pushed, true);
    EXPECT_EQ(log, (Log { "B viewDidLoad", "A willDisappear", "B willAppear" }));
    EXPECT_NE(navigation->transitionCoordinator(), nullptr);
    // Halfway through, the log must still hold just the three entries made by the push call.
    clock.advance(UINavigationController::kTransitionDuration / 2);
    EXPECT_EQ(log.size(), 3u);
    // A whole duration on top of the half already spent carries the clock past the end, so the
    // check does not depend on landing exactly on the last moment.
    clock.advance(UINavigationController::kTransitionDuration);
    EXPECT_EQ(log, (Log { "B viewDidLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear" }));
    EXPECT_EQ(navigation->topViewController(), pushed.get());
    EXPECT_EQ(pushed->navigationController(), navigation.get());
    // A covered controller stays on the stack, but its view is taken out of the view tree.
    EXPECT_EQ(root->viewIfLoaded()->superview(), nullptr);
    EXPECT_EQ(navigation->navigationBar()->items().size(), 2u);

    log.clear();
    auto popped = navigation->popViewControllerAnimated(true);
    EXPECT_EQ(popped, pushed);
    clock.advance(UINavigationController::kTransitionDuration);
    EXPECT_EQ(log, (Log { "B willDisappear moving", "A willAppear", "B didDisappear moving", "A didAppear" }));
    EXPECT_EQ(pushed->parentViewController(), nullptr);
    // The flag holds only while the pop is running. It was set in both of B's disappearance
    // callbacks and is cleared again once the pop is over.
    EXPECT_FALSE(pushed->isMovingFromParentViewController());
    EXPECT_EQ(navigation->navigationBar()->items().size(), 1u);
    // The root cannot be popped: with one controller left the call returns null.
    EXPECT_EQ(navigation->popViewControllerAnimated(true), nullptr);
}

// With the stack A, B, C, going back to A removes two controllers, yet B gets no callbacks because
// C was covering it. Being unanimated, the whole sequence is logged before the call returns.
TEST_F(ControllerTest, PoppingToRootTellsOnlyTheTopAndTheRoot)
{
    auto b = controller("B"), c = controller("C");
    navigation->pushViewController(b, false);
    navigation->pushViewController(c, false);
    log.clear();
    auto popped = navigation->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped.size(), 2u);
    EXPECT_EQ(log, (Log { "C willDisappear moving", "A willAppear", "C didDisappear moving", "A didAppear" }));
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// Replacing A, B, C by A, C leaves C on top, so no appearance callback may run. B still loses its
// parent, and the bar's back item changes from B's to A's.
TEST_F(ControllerTest, SettingTheStackWithTheSameTopChangesNothingOnScreen)
{
    auto b = controller("B"), c = controller("C");
    navigation->pushViewController(b, false);
    navigation->pushViewController(c, false);
    log.clear();
    navigation->setViewControllers({ root, c }, false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(navigation->navigationBar()->backItem(), root->navigationItem().get());
}

// X is covered by Y before the navigation controller has been on screen, so X's view is never
// loaded. Even an animated push logs nothing here; Y loads and appears when the navigation
// controller is presented.
TEST_F(ControllerTest, APushToANavigationOffScreenAppearsOnlyWithIt)
{
    Log offLog;
    auto first = std::make_shared<LoggingController>(offLog, "X");
    auto offscreen = UINavigationController::initWithRootViewController(first);
    offscreen->pushViewController(std::make_shared<LoggingController>(offLog, "Y"), true);
    EXPECT_TRUE(offLog.empty());
    root->presentViewController(offscreen, false, nullptr);
    EXPECT_EQ(offLog, (Log { "Y viewDidLoad", "Y willAppear", "Y didAppear" }));
}

// Unlike a push, a modal transition reports the arriving controller's "did" callback before the
// leaving one's, and it does so in both directions.
TEST_F(ControllerTest, FullScreenPresentationAndDismissalFollowThePlatformOrder)
{
    auto sheet = controller("M");
    bool presented = false;
    root->presentViewController(sheet, true, [&] { presented = true; });
    EXPECT_EQ(log, (Log { "M viewDidLoad", "A willDisappear", "M willAppear" }));
    // The request was made on A, but the presenter is the navigation controller that contains it.
    // A still reports the sheet as its presented controller.
    EXPECT_EQ(sheet->presentingViewController(), navigation.get());
    EXPECT_EQ(root->presentedViewController(), sheet.get());
    EXPECT_TRUE(sheet->isBeingPresented());
    clock.advance(UIViewController::kModalTransitionDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(log, (Log { "M viewDidLoad", "A willDisappear", "M willAppear", "M didAppear", "A didDisappear" }));
    // A full screen presentation takes the presenter's view out of the window once the transition
    // is over.
    EXPECT_EQ(navigation->viewIfLoaded()->window(), nullptr);
    EXPECT_EQ(sheet->viewIfLoaded()->window(), window.get());

    log.clear();
    bool dismissed = false;
    sheet->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    EXPECT_EQ(log, (Log { "M willDisappear", "A willAppear" }));
    // The presenter's view is back in the window as soon as the dismissal starts, before the clock
    // moves, so there is something to see behind the leaving sheet.
    EXPECT_EQ(navigation->viewIfLoaded()->superview(), window.get());
    clock.advance(UIViewController::kModalTransitionDuration);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(log, (Log { "M willDisappear", "A willAppear", "A didAppear", "M didDisappear" }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->presentingViewController(), nullptr);
    EXPECT_EQ(sheet->viewIfLoaded()->window(), nullptr);
    // One subview is left, so nothing of the presentation stays behind in the window.
    EXPECT_EQ(window->subviews().size(), 1u);
}

// The presenter remains visible around the sheet, so A must not log any callback, in contrast to
// the full screen case.
TEST_F(ControllerTest, CustomPresentationKeepsThePresenterAndRunsAlongside)
{
    auto sheet = controller("S");
    auto transitioning = std::make_shared<SheetTransitioning>();
    sheet->setModalPresentationStyle(UIModalPresentationStyle::Custom);
    sheet->setTransitioningDelegate(transitioning);
    root->presentViewController(sheet, true, nullptr);
    // A strong reference of the test's own, so the dimming view can still be examined after the
    // dismissal.
    auto presentation = transitioning->presentation;
    ASSERT_TRUE(presentation);
    EXPECT_EQ(sheet->presentationController(), presentation.get());
    clock.advance(UIViewController::kModalTransitionDuration / 2);
    // The presentation layer gives the value on screen during the animation, whereas the view's
    // own alpha holds the final value. The bounds are loose so that the timing curve does not
    // matter.
    double halfway = presentation->dimming->layer()->presentationLayer()->opacity();
    EXPECT_GT(halfway, 0.0);
    EXPECT_LT(halfway, 1.0);
    clock.advance(UIViewController::kModalTransitionDuration);
    EXPECT_TRUE(presentation->alongsideCompleted);
    EXPECT_EQ(log, (Log { "S viewDidLoad", "S willAppear", "S didAppear" }));
    EXPECT_EQ(sheet->viewIfLoaded()->frame(), CGRectMake(0, 667 - 230, 375, 230));
    EXPECT_EQ(navigation->viewIfLoaded()->window(), window.get());

    log.clear();
    // Dismissing is asked of the presenting side here, not of the sheet, and must close the sheet
    // all the same. Without animation both callbacks are logged within the call.
    root->dismissViewControllerAnimated(false, nullptr);
    EXPECT_EQ(log, (Log { "S willDisappear", "S didDisappear" }));
    EXPECT_EQ(presentation->dimming->superview(), nullptr);
}

// N is presented while M's animated dismissal is still running. M has to be detached before any
// time passes, and N's completion must still run later.
TEST_F(ControllerTest, APresentationDuringADismissalWaitsForNothingAndIsNotLost)
{
    auto first = controller("M");
    root->presentViewController(first, false, nullptr);
    first->dismissViewControllerAnimated(true, nullptr);
    auto second = controller("N");
    bool shown = false;
    root->presentViewController(second, true, [&] { shown = true; });
    EXPECT_EQ(first->presentingViewController(), nullptr);
    clock.advance(1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(navigation->presentedViewController(), second.get());
}

// While M is up, a second request changes nothing: N gets no presenter and its completion block is
// not called, so a caller cannot count on that block running.
TEST_F(ControllerTest, PresentingTwiceFromTheSameControllerIsRefused)
{
    root->presentViewController(controller("M"), false, nullptr);
    auto second = controller("N");
    bool called = false;
    root->presentViewController(second, false, [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(second->presentingViewController(), nullptr);
}

TEST_F(ControllerTest, TheBackButtonPopsAndTheProcessWideOverrideCanRefuse)
{
    auto pushed = controller("B");
    pushed->setTitle("Second");
    navigation->pushViewController(pushed, false);
    // Layout runs first so that the back button is in place before it is looked at and tapped.
    navigation->viewIfLoaded()->layoutIfNeeded();
    auto back = navigation->navigationBar()->backButton();
    ASSERT_FALSE(back->isHidden());
    // A has no title of its own, so the button falls back to the generic word. B's title plays no
    // part, because the button names where it leads.
    EXPECT_EQ(back->titleForState(UIControlStateNormal), "Back");

    // The override belongs to the whole process and captures this local counter by reference. It
    // must be cleared before the test ends, or later tests would call into a dead variable.
    int asked = 0;
    UINavigationController::setNavigationBarShouldPopItemOverride([&](UINavigationController&, UINavigationBar&, UINavigationItem&) {
        ++asked;
        return false;
    });
    // The tap counts as delivered even though the pop is refused, so the return value says nothing
    // about the stack.
    EXPECT_TRUE(TouchInjector::tapView(*back));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(navigation->topViewController(), pushed.get());

    UINavigationController::setNavigationBarShouldPopItemOverride(nullptr);
    EXPECT_TRUE(TouchInjector::tapView(*back));
    clock.advance(1);
    EXPECT_EQ(navigation->topViewController(), root.get());
    EXPECT_EQ(navigation->navigationBar()->items().size(), 1u);
}

// The bar sits below a 20 point strip and is 44 high, so it ends at y = 64. By default A's view
// starts at 0 and runs beneath the bar.
TEST_F(ControllerTest, ChildrenBelowAnOpaqueBarStartUnderIt)
{
    navigation->viewIfLoaded()->layoutIfNeeded();
    EXPECT_EQ(navigation->navigationBar()->frame(), CGRectMake(0, 20, 375, 44));
    EXPECT_EQ(root->viewIfLoaded()->frame().origin.y, 0);
    // With no extended edges the view begins at the bar's lower end: y = 64 and height 667 - 64 =
    // 603.
    root->setEdgesForExtendedLayout(UIRectEdgeNone);
    navigation->viewIfLoaded()->layoutIfNeeded();
    EXPECT_EQ(root->viewIfLoaded()->frame(), CGRectMake(0, 64, 375, 603));
    // Hiding the bar without animation moves the child inside the call, so no layout request is
    // needed before reading the frame. The child gets the full 667 points back.
    navigation->setNavigationBarHidden(true, false);
    EXPECT_EQ(root->viewIfLoaded()->frame(), CGRectMake(0, 0, 375, 667));
    EXPECT_TRUE(navigation->navigationBar()->isHidden());
}

// The same swipe, from x = 5 to x = 300, is made three times, so only the recognizer's state and
// the depth of the stack differ between the outcomes.
TEST_F(ControllerTest, AnEdgeSwipePopsUnlessItsRecognizerIsDisabled)
{
    auto pushed = controller("B");
    navigation->pushViewController(pushed, false);
    navigation->interactivePopGestureRecognizer()->setEnabled(false);
    TouchInjector::panAlongPath({ { 5, 300 }, { 300, 300 } }, 0.3);
    clock.advance(1);
    EXPECT_EQ(navigation->topViewController(), pushed.get());

    navigation->interactivePopGestureRecognizer()->setEnabled(true);
    TouchInjector::panAlongPath({ { 5, 300 }, { 300, 300 } }, 0.3);
    clock.advance(1);
    EXPECT_EQ(navigation->topViewController(), root.get());

    // With A alone on the stack the swipe has nothing to pop and must leave the root in place.
    TouchInjector::panAlongPath({ { 5, 300 }, { 300, 300 } }, 0.3);
    clock.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(ControllerTest, TheTabBarHidesUnderAControllerThatAsksAndSelectionSwapsAppearance)
{
    Log tabLog;
    auto first = std::make_shared<LoggingController>(tabLog, "T1");
    auto second = std::make_shared<LoggingController>(tabLog, "T2");
    auto stack = UINavigationController::initWithRootViewController(first);
    auto tabs = UITabBarController::make();
    tabs->setViewControllers({ stack, second });
    auto tabWindow = UIWindow::make();
    tabWindow->setRootViewController(tabs);
    tabWindow->makeKeyAndVisible();
    tabs->viewIfLoaded()->layoutIfNeeded();
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    // The bar takes the lowest 49 points, so it starts at y = 618.
    EXPECT_EQ(tabs->tabBar()->frame(), CGRectMake(0, 667 - 49, 375, 49));

    auto detail = std::make_shared<LoggingController>(tabLog, "D");
    detail->setHidesBottomBarWhenPushed(true);
    stack->pushViewController(detail, false);
    // The tab bar controller is found through the navigation controller in between, not just from
    // a direct child.
    EXPECT_EQ(detail->tabBarController(), tabs.get());
    // The bar's visibility is read after a layout pass, both here and after the pop that brings
    // the bar back.
    tabs->viewIfLoaded()->layoutIfNeeded();
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    stack->popViewControllerAnimated(false);
    tabs->viewIfLoaded()->layoutIfNeeded();
    EXPECT_FALSE(tabs->tabBar()->isHidden());

    tabLog.clear();
    tabs->setSelectedIndex(1);
    EXPECT_EQ(tabs->selectedViewController(), second.get());
    // T2's view is loaded only on selection, after T1 has been told it will disappear; a push
    // loads first. The callbacks reach T1 through its navigation controller and finish without the
    // clock moving.
    EXPECT_EQ(tabLog, (Log { "T1 willDisappear", "T2 viewDidLoad", "T2 willAppear", "T1 didDisappear", "T2 didAppear" }));
}

TEST_F(ControllerTest, ViewWillAppearCanAnimateAlongsideAPush)
{
    auto pushed = std::make_shared<AlongsideController>();
    navigation->pushViewController(pushed, true);
    ASSERT_TRUE(pushed->badge);
    // The alpha already holds its final value when the push returns; only the layer's on-screen
    // opacity is still on its way there.
    EXPECT_EQ(pushed->badge->alpha(), 1);
    clock.advance(UINavigationController::kTransitionDuration / 2);
    double halfway = pushed->badge->layer()->presentationLayer()->opacity();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1);
    clock.advance(UINavigationController::kTransitionDuration);
    EXPECT_EQ(pushed->completions, 1);
    // The coordinator lives no longer than its transition, so it has to be fetched anew for each
    // one.
    EXPECT_EQ(pushed->transitionCoordinator(), nullptr);
}

TEST_F(ControllerTest, TheBarShowsTheTopItemsButtonsAndTheirActionsReachTheTarget)
{
    auto pushed = controller("B");
    navigation->pushViewController(pushed, false);
    auto target = std::make_shared<ItemTarget>();
    auto close = UIBarButtonItem::initWithTitle("Close", UIBarButtonItemStyle::Plain, target, &ItemTarget::close);
    auto custom = UIView::make(CGRectMake(0, 0, 30, 30));
    auto item = pushed->navigationItem();
    item->setTitle("Settings");
    // Right items are placed from the edge inwards: the first, "Close", ends up outermost and the
    // custom view to its left.
    item->setRightBarButtonItems({ close, UIBarButtonItem::initWithCustomView(custom) });
    auto& bar = navigation->navigationBar();
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->titleLabel()->text(), "Settings");
    EXPECT_EQ(custom->superview(), bar.get());
    auto closeView = bar->viewForItem(close.get());
    ASSERT_TRUE(closeView);
    EXPECT_LT(custom->frame().maxX(), closeView->frame().minX());
    EXPECT_FALSE(bar->backButton()->isHidden());

    TouchInjector::tapView(*closeView);
    EXPECT_EQ(target->closes, 1);
    close->setEnabled(false);
    bar->layoutIfNeeded();
    // The item's view is looked up again after the layout instead of reusing the earlier one,
    // since the bar may have replaced it. A disabled item must not call its target, so the count
    // stays at 1.
    TouchInjector::tapView(*bar->viewForItem(close.get()));
    EXPECT_EQ(target->closes, 1);

    // A left item displaces the back button, the supplement flag brings it back beside the item,
    // and hiding it explicitly wins over both.
    item->setLeftBarButtonItem(UIBarButtonItem::initWithTitle("Left", UIBarButtonItemStyle::Plain));
    EXPECT_TRUE(bar->backButton()->isHidden());
    item->setLeftItemsSupplementBackButton(true);
    EXPECT_FALSE(bar->backButton()->isHidden());
    item->setHidesBackButton(true);
    EXPECT_TRUE(bar->backButton()->isHidden());
    // A custom title view takes the place of the text label, which is hidden although the item
    // still has its title.
    auto titleView = UIView::make(CGRectMake(0, 0, 100, 30));
    item->setTitleView(titleView);
    EXPECT_EQ(titleView->superview(), bar.get());
    EXPECT_TRUE(bar->titleLabel()->isHidden());
}
