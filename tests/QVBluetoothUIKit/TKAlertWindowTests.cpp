/*
 * Checks the full-screen windows that carry alerts: their frame and level, how they take key
 * status from the window in use and give it back, and when their dimming view fades. The fixture
 * makes a host window key first, so that makeKeyAndVisible() has a window to remember and dim, and
 * revertKeyWindowAndHidden() has one to restore. Separate tests look up the controllers that
 * decide rotation and the status bar, and check the blur view.
 */
#include "QVBluetoothUIKit/TKAlert/TKAlertOverlayWindow.h"
#include "QVBluetoothUIKit/TKAlert/TKBlurView.h"
#include "QVBluetoothUIKit/TKAlert/TKFullScreenWindow.h"
#include "QVBluetoothUIKit/TKAlert/TKFullScreenWindowBackground.h"
#include "QVBluetoothUIKit/TKAlert/UIWindow+Alert.h"
#include "graphics/UIColor.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBlurEffect.h"
#include "uikit/UIScreen.h"
#include "uikit/UIViewController.h"
#include "uikit/UIVisualEffectView.h"

#include <gtest/gtest.h>

namespace {

class FullScreenWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        host = UIWindow::make();
        // Set explicitly so that tests can tell the change to Dimmed, and the return to this mode,
        // from an inherited value.
        host->setTintAdjustmentMode(UIViewTintAdjustmentMode::Normal);
        host->makeKeyAndVisible();
        // Created but not shown, so the host stays key until a test calls makeKeyAndVisible().
        window = std::make_shared<TKFullScreenWindow>();
    }

    std::shared_ptr<UIWindow> host;
    std::shared_ptr<TKFullScreenWindow> window;
};

} // namespace

TEST_F(FullScreenWindowTest, TakesThePortraitScreenWhateverFrameItIsGiven)
{
    // The screen is landscape while the window is made, yet the frame must come out as 375 by 667.
    // The portrait bounds are put back right after, for the rest of the test and those that
    // follow.
    UIScreen::mainScreen().setBounds({ 0, 0, 667, 375 });
    auto other = std::make_shared<TKFullScreenWindow>(CGRectMake(10, 20, 30, 40));
    UIScreen::mainScreen().setBounds({ 0, 0, 375, 667 });
    EXPECT_EQ(other->frame(), CGRectMake(0, 0, 375, 667));
    // A new window is hidden and takes no touches until it is made key and visible.
    EXPECT_TRUE(other->isHidden());
    EXPECT_FALSE(other->isUserInteractionEnabled());
    EXPECT_EQ(other->windowLevel(), UIWindowLevelNormal);
    ASSERT_EQ(other->subviews().size(), 1u);
    EXPECT_EQ(other->subviews().front(), other->backgroundView());
    EXPECT_EQ(other->backgroundView()->frame(), other->bounds());
    EXPECT_NEAR(other->backgroundView()->backgroundColor()->alpha(), 0.5, 1e-9);

    auto overlay = std::make_shared<TKAlertOverlayWindow>(CGRectMake(1, 2, 3, 4));
    // 2000 is UIKit's value for UIWindowLevelAlert, which puts the overlay above windows at the
    // normal level.
    EXPECT_EQ(overlay->windowLevel(), 2000);
    EXPECT_EQ(overlay->frame(), CGRectMake(0, 0, 375, 667));
}

TEST_F(FullScreenWindowTest, TheOverlayHasItsOwnSharedWindow)
{
    const auto& base = TKFullScreenWindow::defaultWindow();
    const auto& overlay = TKAlertOverlayWindow::defaultWindow();
    // The casts give both pointers a common type to compare. The two classes must not share one
    // static window, as their levels differ.
    EXPECT_NE(static_cast<UIWindow*>(base.get()), static_cast<UIWindow*>(overlay.get()));
    EXPECT_EQ(base, TKFullScreenWindow::defaultWindow());
    EXPECT_EQ(overlay, TKAlertOverlayWindow::defaultWindow());
    EXPECT_EQ(base->windowLevel(), UIWindowLevelNormal);
    EXPECT_EQ(overlay->windowLevel(), UIWindowLevelAlert);
}

TEST_F(FullScreenWindowTest, BecomingKeyDimsThePreviousWindowAndRevertingGivesEverythingBack)
{
    // Leaves the dimming as it would be after a fade, to show that making the window key brings it
    // back to full.
    window->backgroundView()->setAlpha(0);
    window->makeKeyAndVisible();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_FALSE(window->isHidden());
    EXPECT_TRUE(window->isUserInteractionEnabled());
    EXPECT_EQ(window->backgroundView()->alpha(), 1);
    EXPECT_EQ(window->previousKeyWindow(), host);
    EXPECT_EQ(host->tintAdjustmentMode(), UIViewTintAdjustmentMode::Dimmed);

    // Already key: the previous window stays what it was.
    window->makeKeyWindow();
    // Recording the key window again here would store the window as its own predecessor and lose
    // the host.
    EXPECT_EQ(window->previousKeyWindow(), host);

    window->revertKeyWindowAndHidden();
    EXPECT_TRUE(window->isHidden());
    EXPECT_TRUE(host->isKeyWindow());
    EXPECT_EQ(host->tintAdjustmentMode(), UIViewTintAdjustmentMode::Normal);
    // The reference to the host is dropped after the handover, so a later show starts by recording
    // afresh.
    EXPECT_EQ(window->previousKeyWindow(), nullptr);
}

TEST_F(FullScreenWindowTest, RevertingAfterAnotherWindowTookKeyStatusOnlyHides)
{
    window->makeKeyAndVisible();
    auto other = UIWindow::make();
    other->makeKeyAndVisible();
    window->revertKeyWindowAndHidden();
    EXPECT_TRUE(window->isHidden());
    // Key status stays with the window that took it last; reverting hands it back only if this
    // window still holds it.
    EXPECT_TRUE(other->isKeyWindow());
    // The host did not become key again, but its tint is restored all the same, or it would stay
    // dimmed.
    EXPECT_EQ(host->tintAdjustmentMode(), UIViewTintAdjustmentMode::Normal);
}

TEST_F(FullScreenWindowTest, DimmingFadesOnlyWhenTheWindowHoldsAtMostOneOtherView)
{
    struct Case {
        const char* name;
        int extraViews;
        bool keepDimming;
        CGFloat expectedAlpha;
    };
    // What counts is the number of views besides the dimming view: up to one fades, two do not.
    // The second and last cases both hold two subviews but expect 0 and 1, so a plain count of
    // subviews would not be enough.
    const Case cases[] = {
        { "dimming alone", 0, true, 0 },
        { "dimming and the alert", 1, true, 0 },
        { "dimming and two views", 2, true, 1 },
        { "one view without dimming", 1, false, 0 },
        { "two views without dimming", 2, false, 1 },
    };
    for (const auto& c : cases) {
        auto subject = std::make_shared<TKFullScreenWindow>();
        subject->makeKeyAndVisible();
        if (!c.keepDimming)
            subject->backgroundView()->removeFromSuperview();
        for (int i = 0; i < c.extraViews; ++i)
            subject->addSubview(UIView::make({ 0, 0, 10, 10 }));
        subject->reduceAlphaIfEmpty();
        // backgroundView() still returns the dimming view after it has been removed, so its alpha
        // can be read in every case.
        EXPECT_EQ(subject->backgroundView()->alpha(), c.expectedAlpha) << c.name;
        // Touches are switched off together with the fade, so an invisible window does not block
        // what lies beneath.
        EXPECT_EQ(subject->isUserInteractionEnabled(), c.expectedAlpha != 0) << c.name;
        // Gives key status back to the host, so the next case starts from the same state.
        subject->revertKeyWindowAndHidden();
    }
}

TEST_F(FullScreenWindowTest, FindsTheControllersThatDecideRotationAndTheStatusBar)
{
    class Container : public UIViewController {
    public:
        // Redirects the status bar style only, so the lookup for hiding must stay with the
        // container itself while the one for style moves on to the child.
        UIViewController* childViewControllerForStatusBarStyle() const override { return child.get(); }
        std::shared_ptr<UIViewController> child;
    };
    auto root = std::make_shared<Container>();
    root->child = UIViewController::make();
    host->setRootViewController(root);
    EXPECT_EQ(currentViewController(*host), root.get());
    EXPECT_EQ(viewControllerForStatusBarStyle(*host), root->child.get());
    EXPECT_EQ(viewControllerForStatusBarHidden(*host), root.get());

    auto presented = UIViewController::make();
    root->presentViewController(presented, false, nullptr);
    // A presented controller covers the root, so it becomes the current one.
    EXPECT_EQ(currentViewController(*host), presented.get());
    // A window without a root controller gives null, which callers have to expect.
    EXPECT_EQ(currentViewController(*UIWindow::make()), nullptr);
}

TEST(TKBlurViewTest, BlursWithAnExtraLightEffectAndStaysClear)
{
    auto blur = TKBlurView::make({ 0, 0, 100, 50 });
    // The red must not stick, because a coloured background would tint the blur.
    blur->setBackgroundColor(UIColor::redColor());
    EXPECT_TRUE(blur->clipsToBounds());
    EXPECT_TRUE(blur->backgroundColor()->isEqual(*UIColor::clearColor()));
    auto effect = std::dynamic_pointer_cast<UIBlurEffect>(blur->effectView()->effect());
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->style(), UIBlurEffectStyle::ExtraLight);
    // The effect view has to follow a later resize, not just the frame given at creation.
    blur->setFrame({ 0, 0, 200, 80 });
    EXPECT_EQ(blur->effectView()->frame(), CGRectMake(0, 0, 200, 80));
}
