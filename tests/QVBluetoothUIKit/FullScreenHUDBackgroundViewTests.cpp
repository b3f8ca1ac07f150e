/*
 * Shows a full-screen blurred backdrop on a host view in a key window and checks its layering,
 * fades, closing and effect on the status bar. Each test builds its own window and host, then
 * drives show and hide while a virtual clock moves only when told to, so a fade can be examined
 * halfway. Model values such as alpha() already hold the end of an animation, and the presentation
 * layer tells what is on screen at the clock's present moment. The status bar state belongs to the
 * shared application object and outlives a test, so the setup resets it.
 */
#include "QVBluetoothUIKit/BaseView/QVWFullScreenHUDBackgroundView.h"

#include "graphics/UIColor.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBlurEffect.h"
#include "uikit/UIButton.h"
#include "uikit/UIScreen.h"
#include "uikit/UIVisualEffectView.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class BackdropTest : public testing::Test {
protected:
    void SetUp() override
    {
        // AShowDuringTheFadeOutStaysShown, for one, ends with the bar hidden; without this reset
        // the next test would inherit that.
        UIApplication::sharedApplication().setStatusBarHidden(false);
        // Must come before the window is made, which copies its size from here, as does a backdrop
        // made without a frame.
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 667));
        window = UIWindow::make(UIScreen::mainScreen().bounds());
        host = UIView::make(window->bounds());
        host->setBackgroundColor(UIColor::whiteColor());
        window->addSubview(host);
        window->makeKeyAndVisible();
        clock.advance(0);
    }

    static long count(const UIView& parent, const UIView* child)
    {
        // Compares addresses, so the result is how often this very view is in the list, not how
        // many views look like it.
        return std::count_if(parent.subviews().begin(), parent.subviews().end(), [child](auto& v) { return v.get() == child; });
    }

    // During a fade this lies between 0 and 1, while the view's own alpha() has already jumped to
    // the final value.
    static double presentedAlpha(const UIView& view) { return view.layer()->presentationLayer()->opacity(); }

    // Declared first, so it is destroyed last, after the views whose animations it times.
    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> host;
};

} // namespace

TEST_F(BackdropTest, BlurStyleZeroIsDarkAndAnyOtherExtraLight)
{
    // The first two rows give no style and expect dark; 1 and 7 both expect extra light, so the
    // choice is not tied to the value 1.
    struct Case {
        std::shared_ptr<QVWFullScreenHUDBackgroundView> backdrop;
        UIBlurEffectStyle style;
    } cases[] = {
        { QVWFullScreenHUDBackgroundView::make(), UIBlurEffectStyle::Dark },
        { QVWFullScreenHUDBackgroundView::initWithFrame(CGRectMake(0, 0, 100, 100)), UIBlurEffectStyle::Dark },
        { QVWFullScreenHUDBackgroundView::initWithBlurStyle(1), UIBlurEffectStyle::ExtraLight },
        { QVWFullScreenHUDBackgroundView::initWithBlurStyle(7), UIBlurEffectStyle::ExtraLight },
    };
    for (auto& c : cases) {
        auto& b = *c.backdrop;
        ASSERT_NE(b.visualEffectView(), nullptr);
        // effect() is typed as the general effect, so the style can be read only after this cast;
        // a null result ends the test before it is dereferenced.
        auto blur = std::dynamic_pointer_cast<UIBlurEffect>(b.visualEffectView()->effect());
        ASSERT_NE(blur, nullptr);
        EXPECT_EQ(blur->style(), c.style);
        EXPECT_TRUE(b.blurView()->backgroundColor()->isEqual(*UIColor::clearColor()));
        EXPECT_EQ(b.alpha(), 0);
        EXPECT_FALSE(b.isShowing());
        EXPECT_TRUE(b.animateContentView());
        // Back to front: the blur, then the content with the cancel button at its back.
        ASSERT_EQ(b.subviews().size(), 2u);
        EXPECT_EQ(b.subviews()[0], b.blurView());
        EXPECT_EQ(b.subviews()[1], b.contentView());
        ASSERT_FALSE(b.contentView()->subviews().empty());
        // With the button at the back, whatever a subclass adds to the content lies above it and
        // gets its taps first.
        EXPECT_EQ(b.contentView()->subviews()[0], b.backgroundCancleButton());
    }
    EXPECT_EQ(QVWFullScreenHUDBackgroundView::make()->frame(), UIScreen::mainScreen().bounds());
}

TEST_F(BackdropTest, AnimatedShowCoversTheHostOverItsSnapshotAndATapClosesIt)
{
    auto backdrop = QVWFullScreenHUDBackgroundView::make();
    // Covers y 467 to 667, the bottom 200 points, and leaves the area above it free for the
    // closing tap.
    auto panel = UIView::make(CGRectMake(0, 467, 375, 200));
    panel->setBackgroundColor(UIColor::whiteColor());
    backdrop->contentView()->addSubview(panel);

    backdrop->showInView(host, true);
    EXPECT_TRUE(backdrop->isShowing());
    EXPECT_EQ(backdrop->superview(), host.get());
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_EQ(UIApplication::sharedApplication().lastStatusBarAnimation(), UIStatusBarAnimation::Fade);
    ASSERT_NE(backdrop->snapshotView(), nullptr);
    // The snapshot joins the two permanent layers and goes behind the blur, so the blur has the
    // host's picture beneath it.
    ASSERT_EQ(backdrop->subviews().size(), 3u);
    EXPECT_EQ(backdrop->subviews()[0], backdrop->snapshotView());
    EXPECT_EQ(backdrop->alpha(), 1);

    // 0.1 s falls inside the fade-in, and the further 0.2 s takes the clock past its end.
    clock.advance(0.1);
    EXPECT_GT(presentedAlpha(*backdrop->blurView()), 0);
    EXPECT_LT(presentedAlpha(*backdrop->blurView()), 1);
    EXPECT_LT(presentedAlpha(*backdrop->contentView()), 1);
    clock.advance(0.2);
    EXPECT_EQ(presentedAlpha(*backdrop->blurView()), 1);
    EXPECT_EQ(presentedAlpha(*backdrop->contentView()), 1);

    // Runs the pending layout so that the frames read below are the settled ones.
    window->layoutIfNeeded();
    CGRect screen = UIScreen::mainScreen().bounds();
    EXPECT_EQ(backdrop->frame(), screen);
    EXPECT_EQ(backdrop->blurView()->frame(), screen);
    EXPECT_EQ(backdrop->visualEffectView()->frame(), screen);
    EXPECT_EQ(backdrop->contentView()->frame(), screen);
    EXPECT_EQ(backdrop->backgroundCancleButton()->frame(), screen);
    EXPECT_EQ(backdrop->snapshotView()->frame(), screen);

    // The panel takes its own taps; the empty area closes the backdrop.
    ASSERT_TRUE(TouchInjector::tapView(*panel));
    EXPECT_TRUE(backdrop->isShowing());
    // y 100 is well above the panel's top edge at 467, so the touch reaches the cancel button that
    // fills the screen.
    ASSERT_TRUE(TouchInjector::tapAtPoint(CGPointMake(187, 100)));
    EXPECT_FALSE(backdrop->isShowing());
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
    // isShowing() and the status bar change as soon as the hide starts, but the view stays
    // attached until its fade has run; 0.26 s is enough for that.
    EXPECT_EQ(backdrop->superview(), host.get());
    clock.advance(0.26);
    EXPECT_EQ(backdrop->superview(), nullptr);
    EXPECT_EQ(backdrop->snapshotView()->superview(), nullptr);
    EXPECT_EQ(backdrop->alpha(), 0);
}

TEST_F(BackdropTest, ASecondShowWhileShowingChangesNothing)
{
    auto backdrop = QVWFullScreenHUDBackgroundView::make();
    backdrop->showInView(host, false);
    auto firstSnapshot = backdrop->snapshotView();
    auto other = UIView::make(host->bounds());
    host->addSubview(other);

    backdrop->showInView(host, false);
    // Another host does not move a backdrop that is already up: it stays where the first call put
    // it, with its first snapshot.
    backdrop->showInView(other, false);
    EXPECT_EQ(backdrop->snapshotView(), firstSnapshot);
    EXPECT_EQ(backdrop->superview(), host.get());
    EXPECT_EQ(backdrop->subviews().size(), 3u);

    backdrop->hideAnimated(false);
    EXPECT_EQ(backdrop->superview(), nullptr);
    EXPECT_EQ(firstSnapshot->superview(), nullptr);

    // Shown again: a fresh snapshot, and still only one.
    backdrop->showInView(host, false);
    // firstSnapshot still holds the old view, so the new one cannot have the same address by
    // chance.
    EXPECT_NE(backdrop->snapshotView(), firstSnapshot);
    EXPECT_EQ(backdrop->subviews().size(), 3u);
    EXPECT_EQ(count(*host, backdrop.get()), 1);
}

TEST_F(BackdropTest, WithoutAnimationEverythingHappensAtOnce)
{
    // The clock is never advanced in this test, so whatever is checked must have happened inside
    // the calls themselves.
    auto backdrop = QVWFullScreenHUDBackgroundView::make();
    backdrop->showInView(host, false);
    EXPECT_EQ(UIApplication::sharedApplication().lastStatusBarAnimation(), UIStatusBarAnimation::None);
    EXPECT_EQ(presentedAlpha(*backdrop->blurView()), 1);
    EXPECT_EQ(presentedAlpha(*backdrop->contentView()), 1);

    auto snapshot = backdrop->snapshotView();
    backdrop->hideAnimated(false);
    EXPECT_EQ(backdrop->superview(), nullptr);
    EXPECT_EQ(snapshot->superview(), nullptr);
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
}

TEST_F(BackdropTest, ADisabledCancelButtonLeavesClosingToTheSubclass)
{
    auto backdrop = QVWFullScreenHUDBackgroundView::make();
    // Closing by tap hangs on this button alone; once it is disabled, a tap on the empty area has
    // no effect.
    backdrop->backgroundCancleButton()->setEnabled(false);
    backdrop->showInView(host, true);
    clock.advance(0.3);
    TouchInjector::tapAtPoint(CGPointMake(187, 300));
    // Long enough for a fade-out to finish, so a hide set off by the tap would have detached the
    // backdrop by now.
    clock.advance(0.3);
    EXPECT_TRUE(backdrop->isShowing());
    EXPECT_EQ(backdrop->superview(), host.get());
}

TEST_F(BackdropTest, WithoutContentAnimationOnlyTheBlurFades)
{
    auto backdrop = QVWFullScreenHUDBackgroundView::make();
    backdrop->setAnimateContentView(false);
    backdrop->showInView(host, true);
    clock.advance(0.1);
    EXPECT_LT(presentedAlpha(*backdrop->blurView()), 1);
    EXPECT_EQ(presentedAlpha(*backdrop->contentView()), 1);
    clock.advance(0.2);

    backdrop->hideAnimated(true);
    clock.advance(0.1);
    EXPECT_LT(presentedAlpha(*backdrop->blurView()), 1);
    // The whole backdrop must stay opaque here: its opacity applies to everything inside it, so
    // fading it would fade the content too.
    EXPECT_EQ(presentedAlpha(*backdrop), 1);
    EXPECT_EQ(presentedAlpha(*backdrop->contentView()), 1);
    EXPECT_EQ(backdrop->superview(), host.get());
    clock.advance(0.2);
    EXPECT_EQ(backdrop->superview(), nullptr);
}

TEST_F(BackdropTest, ANullHostOrAHideWhileHiddenDoesNothingVisible)
{
    auto backdrop = QVWFullScreenHUDBackgroundView::make();
    backdrop->showInView(nullptr, true);
    EXPECT_FALSE(backdrop->isShowing());
    EXPECT_EQ(backdrop->snapshotView(), nullptr);
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());

    // Hidden by hand so that the next call has something to change: a hide brings the bar back
    // even when the backdrop was not showing.
    UIApplication::sharedApplication().setStatusBarHidden(true);
    backdrop->hideAnimated(true);
    clock.advance(0.3);
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_EQ(backdrop->superview(), nullptr);
}

TEST_F(BackdropTest, AShowDuringTheFadeOutStaysShown)
{
    auto backdrop = QVWFullScreenHUDBackgroundView::make();
    backdrop->showInView(host, false);
    auto oldSnapshot = backdrop->snapshotView();
    backdrop->hideAnimated(true);
    clock.advance(0.1);
    backdrop->showInView(host, true);
    // The clock now stands 0.4 s after the hide, past the point where its fade would have ended.
    // Had its ending still run, the backdrop would be detached here.
    clock.advance(0.3);
    EXPECT_TRUE(backdrop->isShowing());
    EXPECT_EQ(backdrop->superview(), host.get());
    EXPECT_EQ(backdrop->alpha(), 1);
    EXPECT_EQ(oldSnapshot->superview(), nullptr);
    EXPECT_EQ(backdrop->snapshotView()->superview(), backdrop.get());
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
}
