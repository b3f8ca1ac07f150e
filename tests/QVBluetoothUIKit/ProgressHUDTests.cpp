/*
 * Drives the progress HUD, its rounded button and its bar and round indicators through their
 * public calls, then checks alphas, frames, superviews, callbacks and pixels. Time comes from a
 * virtual clock, so a test makes a delay or fade happen by advancing it and can stop just before
 * or after a deadline. The HUD tests share a fixture that owns the clock, a key window with one
 * host view, and counters fed by the HUD's completion block and delegate. The indicator tests need
 * no window: they draw a view into an image and read single pixels. Layout checks lay the window
 * out first, because frames are read straight afterwards.
 */
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"

#include "QVBluetoothUIKit/HUD/QVWHUDBackgroundView.h"
#include "QVBluetoothUIKit/HUD/QVWHUDBarProgressView.h"
#include "QVBluetoothUIKit/HUD/QVWHUDRoundProgressView.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUDRoundedButton.h"
#include "foundation/NSProgress.h"
#include "graphics/CGContext.h"
#include "graphics/CGImage.h"
#include "graphics/UIColor.h"
#include "support/VirtualClock.h"
#include "uikit/UIActivityIndicatorView.h"
#include "uikit/UIApplication.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

class CountingDelegate : public QVWProgressHUDDelegate {
public:
    void hudWasHidden(QVWProgressHUD&) override { ++hidden; }
    int hidden { 0 };
};

// Each test gets a fresh fixture, so the counters start at zero. Within one test they are shared
// by the HUDs that countedHUD makes, and a second HUD adds to the same totals.
class ProgressHUDTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = UIWindow::make(CGRectMake(0, 0, 375, 667));
        host = UIView::make(window->bounds());
        window->addSubview(host);
        window->makeKeyAndVisible();
        // An advance of zero adds no time, so the delays in a test are measured from its own first
        // advance.
        clock.advance(0);
    }

    // A HUD on the host that counts its completion and delegate calls.
    std::shared_ptr<QVWProgressHUD> countedHUD()
    {
        auto hud = QVWProgressHUD::initWithView(host.get());
        hud->setRemoveFromSuperViewOnHide(true);
        // The block captures the fixture itself, so a HUD made here must not finish after the
        // fixture is gone.
        hud->setCompletionBlock([this] { ++completions; });
        hud->setDelegate(delegate);
        host->addSubview(hud);
        return hud;
    }

    // Both alphas have to be above zero: a HUD whose bezel is still transparent counts as not
    // visible, and so does an opaque bezel in a transparent HUD.
    static bool visible(const QVWProgressHUD& hud) { return hud.alpha() > 0 && hud.bezelView()->alpha() > 0; }

    // Declared first and therefore destroyed last, so the window, the host and the views they hold
    // are released while the clock still exists.
    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> host;
    std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
    int completions { 0 };
};

} // namespace

// The hide comes at 0.2 s, before the 0.5 s grace time ends. There is nothing on screen to fade,
// so the callbacks and the removal are expected at once, with no clock step after an animated
// hide.
TEST_F(ProgressHUDTest, AHideWithinTheGraceTimeShowsNothingAndReportsOnce)
{
    auto hud = countedHUD();
    hud->setGraceTime(0.5);
    hud->showAnimated(true);
    clock.advance(0.2);
    EXPECT_FALSE(visible(*hud));
    hud->hideAnimated(true);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(delegate->hidden, 1);
    EXPECT_EQ(hud->superview(), nullptr);

    // This takes the clock to 1.2 s, past the moment at which the grace time would have ended. The
    // pending show must neither bring the HUD back nor cause a second report.
    clock.advance(1.0);
    EXPECT_FALSE(visible(*hud));
    EXPECT_EQ(hud->alpha(), 0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(delegate->hidden, 1);
}

// Brackets the 0.5 s limit from both sides: 0.49 s is too early, and 0.49 + 0.02 = 0.51 s is just
// past it. The show is not animated, so no fade blurs the edge.
TEST_F(ProgressHUDTest, AGraceTimeDelaysTheShow)
{
    auto hud = countedHUD();
    hud->setGraceTime(0.5);
    hud->showAnimated(false);
    clock.advance(0.49);
    EXPECT_FALSE(visible(*hud));
    clock.advance(0.02);
    EXPECT_TRUE(visible(*hud));
}

// A hide asked for at 0.3 s is held until 1.0 s after the show. Without animation the HUD goes
// right then; with it, the fade begins then and the removal comes one animation duration later.
TEST_F(ProgressHUDTest, AnEarlyHideWaitsForTheMinimumShowTime)
{
    struct Case {
        bool animated;
        double hiddenAt; // after the show
    } cases[] = { { false, 1.0 }, { true, 1.0 + QVWProgressHUD::kAnimationDuration } };
    for (auto c : cases) {
        SCOPED_TRACE(c.animated);
        // The counter belongs to the fixture, so without this reset the second case would start
        // from the first one's completion.
        completions = 0;
        auto hud = countedHUD();
        hud->setMinShowTime(1.0);
        hud->showAnimated(false);
        clock.advance(0.3);
        hud->hideAnimated(c.animated);
        // The HUD counts as finished from the moment of the hide call, although it stays on
        // screen. Lookup by view skips it from then on, so nobody picks up a HUD that is on its
        // way out.
        EXPECT_TRUE(hud->hasFinished());
        EXPECT_EQ(QVWProgressHUD::HUDForView(*host), nullptr);
        // 0.3 + 0.69 = 0.99 s, just short of the minimum show time, so nothing may have changed
        // yet.
        clock.advance(0.69);
        EXPECT_TRUE(visible(*hud));
        EXPECT_EQ(hud->superview(), host.get());
        EXPECT_EQ(completions, 0);
        // Goes from 0.99 s to 5 ms past the expected end. For the case without animation that is a
        // step of 0.015 s, to 1.005 s.
        clock.advance(c.hiddenAt - 0.99 + 0.005);
        EXPECT_EQ(hud->superview(), nullptr);
        EXPECT_EQ(hud->alpha(), 0);
        EXPECT_EQ(completions, 1);
    }
}

// There is one pending delayed hide per HUD. A new delayed hide replaces it, and a new show drops
// it.
TEST_F(ProgressHUDTest, TheLastDelayedHideWinsAndAShowCancelsIt)
{
    auto hud = countedHUD();
    hud->showAnimated(false);
    hud->hideAnimated(false, 1.0);
    clock.advance(0.5);
    // Asked for at 0.5 s with a delay of 2.0 s, so the hide is now due at 2.5 s and the earlier
    // one, due at 1.0 s, must not fire.
    hud->hideAnimated(false, 2.0);
    clock.advance(1.0); // 1.5 s: the first delay is over
    EXPECT_TRUE(visible(*hud));
    clock.advance(1.01); // 2.51 s
    EXPECT_FALSE(visible(*hud));
    EXPECT_EQ(completions, 1);

    auto again = countedHUD();
    again->showAnimated(false);
    again->hideAnimated(false, 1.0);
    clock.advance(0.5);
    // Comes halfway through the 1.0 s delay. At 2.5 s the HUD is still up, and the count is still
    // the 1 left by the first HUD.
    again->showAnimated(false);
    clock.advance(2.0);
    EXPECT_TRUE(visible(*again));
    EXPECT_EQ(completions, 1);
}

// Lookup goes from the top of the subviews down and passes over HUDs that are already hiding. With
// no HUD on the view it gives null, and the hide call returns false.
TEST_F(ProgressHUDTest, HUDForViewTakesTheTopmostThatIsNotFinishing)
{
    EXPECT_EQ(QVWProgressHUD::HUDForView(*host), nullptr);
    EXPECT_FALSE(QVWProgressHUD::hideHUDForView(*host, true));

    auto lower = QVWProgressHUD::showHUDAddedTo(*host, false);
    auto upper = QVWProgressHUD::showHUDAddedTo(*host, false);
    EXPECT_TRUE(upper->removeFromSuperViewOnHide());
    EXPECT_EQ(host->subviews().back(), upper);
    EXPECT_EQ(QVWProgressHUD::HUDForView(*host), upper);

    // Acts on the upper HUD. It stays a subview during its fade, yet the next lookup already
    // returns the lower one, so a second hide call would reach that.
    EXPECT_TRUE(QVWProgressHUD::hideHUDForView(*host, true));
    EXPECT_EQ(upper->superview(), host.get()); // still fading out
    EXPECT_EQ(QVWProgressHUD::HUDForView(*host), lower);
    clock.advance(QVWProgressHUD::kAnimationDuration + 0.01);
    EXPECT_EQ(upper->superview(), nullptr);
    EXPECT_EQ(lower->superview(), host.get());
}

// The bezel grows from half size to full size on show and shrinks back towards half on hide. The
// bounds are loose on purpose, as the test fixes the direction and range, not the curve.
TEST_F(ProgressHUDTest, ZoomGrowsTheBezelInAndShrinksItOut)
{
    auto hud = countedHUD();
    hud->setAnimationType(QVWProgressHUDAnimationType::Zoom);
    hud->showAnimated(true);
    // Reads the presentation layer, which holds the value in flight; the layer itself already
    // carries the end value of an animation. The a component of the transform is the horizontal
    // scale.
    auto scale = [&] { return hud->bezelView()->layer()->presentationLayer()->affineTransform().a; };
    clock.advance(0.02);
    EXPECT_LT(scale(), 1);
    EXPECT_GE(scale(), 0.5);
    clock.advance(0.3);
    EXPECT_DOUBLE_EQ(scale(), 1);
    hud->hideAnimated(true);
    clock.advance(0.05);
    EXPECT_LT(scale(), 1);
    EXPECT_GT(scale(), 0.5);
    clock.advance(0.3);
    EXPECT_EQ(hud->superview(), nullptr);
}

// Walks one HUD through the modes in turn, so each check also depends on the mode before it. A
// replaced indicator must leave the bezel, or two would be on screen together.
TEST_F(ProgressHUDTest, EachModeGetsItsIndicatorAndTheRoundViewIsReused)
{
    auto hud = countedHUD();
    EXPECT_NE(std::dynamic_pointer_cast<UIActivityIndicatorView>(hud->indicator()), nullptr);
    EXPECT_TRUE(std::static_pointer_cast<UIActivityIndicatorView>(hud->indicator())->isAnimating());

    hud->setMode(QVWProgressHUDIndicatorMode::AnnularDeterminate);
    auto round = std::dynamic_pointer_cast<QVWHUDRoundProgressView>(hud->indicator());
    ASSERT_NE(round, nullptr);
    EXPECT_TRUE(round->isAnnular());
    // Both round modes are served by one view object, so the switch keeps the same pointer. The
    // annular flag set by the earlier mode stays on.
    hud->setMode(QVWProgressHUDIndicatorMode::Determinate);
    EXPECT_EQ(hud->indicator(), round);
    EXPECT_TRUE(round->isAnnular());

    hud->setMode(QVWProgressHUDIndicatorMode::DeterminateHorizontalBar);
    EXPECT_NE(std::dynamic_pointer_cast<QVWHUDBarProgressView>(hud->indicator()), nullptr);
    EXPECT_EQ(round->superview(), nullptr);

    auto custom = UIView::make(CGRectMake(0, 0, 30, 20));
    hud->setCustomView(custom);
    EXPECT_NE(hud->indicator(), custom); // only the custom mode shows it
    hud->setMode(QVWProgressHUDIndicatorMode::CustomView);
    EXPECT_EQ(hud->indicator(), custom);
    EXPECT_EQ(custom->superview(), hud->bezelView().get());
    auto other = UIView::make(CGRectMake(0, 0, 10, 10));
    // In custom mode a new view takes effect at once, without another mode change, and the old one
    // is taken out of the bezel.
    hud->setCustomView(other);
    EXPECT_EQ(hud->indicator(), other);
    EXPECT_EQ(custom->superview(), nullptr);

    hud->setMode(QVWProgressHUDIndicatorMode::Text);
    EXPECT_EQ(hud->indicator(), nullptr);
    EXPECT_EQ(other->superview(), nullptr);
}

// Stacks different sets of views and checks that a hidden one takes neither height nor padding.
// With a spinner, a title and a button there are two gaps, not three, because the empty details
// label adds none.
TEST_F(ProgressHUDTest, GapsOpenOnlyBetweenViewsThatShow)
{
    struct Case {
        const char* name;
        QVWProgressHUDIndicatorMode mode;
        std::optional<std::string> title;
        std::optional<std::string> details;
        bool button;
    } cases[] = {
        { "title only", QVWProgressHUDIndicatorMode::Text, "Saved", std::nullopt, false },
        { "spinner only", QVWProgressHUDIndicatorMode::Indeterminate, std::nullopt, std::nullopt, false },
        { "spinner and title", QVWProgressHUDIndicatorMode::Indeterminate, "Loading", std::nullopt, false },
        { "details only", QVWProgressHUDIndicatorMode::Text, std::nullopt, "Please wait", false },
        { "title and details", QVWProgressHUDIndicatorMode::Text, "Loading", "Please wait", false },
        { "spinner, title and button", QVWProgressHUDIndicatorMode::Indeterminate, "Loading", std::nullopt, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto hud = QVWProgressHUD::showHUDAddedTo(*host, false);
        hud->setMode(c.mode);
        hud->label()->setText(c.title);
        hud->detailsLabel()->setText(c.details);
        auto target = UIView::make();
        // The button needs both a title and a target before it takes any room, so the case sets
        // the two together.
        if (c.button) {
            hud->button()->addTarget(target, &UIView::setNeedsLayout, UIControlEventTouchUpInside);
            hud->button()->setTitle("Cancel", UIControlStateNormal);
        }
        window->layoutIfNeeded();

        // Top to bottom, the views that show, each with the gap above it.
        std::vector<UIView*> shown;
        for (UIView* v : { hud->indicator().get(), static_cast<UIView*>(hud->label().get()), static_cast<UIView*>(hud->detailsLabel().get()),
                 static_cast<UIView*>(hud->button().get()) }) {
            // A view without content is laid out with no height, which is how it is told apart
            // from one that shows. Text mode has no indicator, hence the null check.
            if (v && v->frame().size.height > 0)
                shown.push_back(v);
        }
        ASSERT_FALSE(shown.empty());
        CGRect bezel = hud->bezelView()->frame();
        // The views' frames are in the bezel's coordinates, so the first one starts one margin
        // below zero and the last one ends one margin above the bezel's height.
        EXPECT_NEAR(shown.front()->frame().origin.y, hud->margin(), 0.01);
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_NEAR(shown[i]->frame().origin.y - CGRectGetMaxY(shown[i - 1]->frame()), QVWProgressHUD::kDefaultPadding, 0.01);
        EXPECT_NEAR(bezel.size.height - CGRectGetMaxY(shown.back()->frame()), hud->margin(), 0.01);
        EXPECT_NEAR(CGRectGetMidX(bezel), CGRectGetMidX(host->bounds()), 0.01);
        EXPECT_NEAR(CGRectGetMidY(bezel), CGRectGetMidY(host->bounds()), 0.01);
        // The HUDs all go on the same host, so each is removed before the next case adds its own.
        hud->removeFromSuperview();
    }
}

// One HUD goes through the rules in turn, and each setting is put back before the next is tried,
// so that a rule is seen by itself.
TEST_F(ProgressHUDTest, SizeRulesOfTheBezel)
{
    auto hud = QVWProgressHUD::showHUDAddedTo(*host, false);
    hud->setMode(QVWProgressHUDIndicatorMode::Text);
    hud->label()->setText("OK");
    window->layoutIfNeeded();
    CGSize natural = hud->bezelView()->frame().size;
    // A precondition for the next step: the bezel must be narrower than 100 by nature, or the
    // minimum size would have nothing to widen.
    EXPECT_LT(natural.width, 100);

    hud->setMinSize(CGSizeMake(100, 100));
    window->layoutIfNeeded();
    EXPECT_GE(hud->bezelView()->frame().size.width, 100 - 0.01);
    EXPECT_GE(hud->bezelView()->frame().size.height, 100 - 0.01);

    // The minimum goes first, since a bezel held at 100 by 100 could be square without the square
    // rule. The longer title makes the text wider than it is high, so the rule has work to do.
    hud->setMinSize(CGSizeZero);
    hud->setSquare(true);
    hud->label()->setText("A longer title");
    window->layoutIfNeeded();
    CGSize square = hud->bezelView()->frame().size;
    EXPECT_NEAR(square.width, square.height, 0.01);

    hud->setSquare(false);
    // The offset is counted from the centred position, with y growing downwards, so the middle of
    // the bezel ends up 100 points below the middle of the host.
    hud->setOffset(CGPointMake(0, 100));
    window->layoutIfNeeded();
    EXPECT_NEAR(CGRectGetMidY(hud->bezelView()->frame()), CGRectGetMidY(host->bounds()) + 100, 0.01);

    // A title too long for the screen is kept inside the margins.
    hud->setOffset(CGPointZero);
    hud->label()->setText(std::string(200, 'W'));
    window->layoutIfNeeded();
    CGRect bezel = hud->bezelView()->frame();
    EXPECT_GE(bezel.origin.x, hud->margin() - 0.01);
    EXPECT_LE(CGRectGetMaxX(bezel), host->bounds().size.width - hud->margin() + 0.01);
}

// While shown, the HUD copies the fraction from its progress object and passes it to the
// indicator. Here 50 of 200 units gives 0.25.
TEST_F(ProgressHUDTest, ProgressFollowsItsObjectWhileShown)
{
    auto progress = NSProgress::progressWithTotalUnitCount(200);
    auto hud = countedHUD();
    hud->setMode(QVWProgressHUDIndicatorMode::Determinate);
    hud->setProgressObject(progress);
    hud->showAnimated(false);
    auto round = std::dynamic_pointer_cast<QVWHUDRoundProgressView>(hud->indicator());
    ASSERT_NE(round, nullptr);

    progress->setCompletedUnitCount(50);
    // The new fraction is read after a short clock step, not straight after the count is set.
    clock.advance(0.05);
    EXPECT_FLOAT_EQ(hud->progress(), 0.25f);
    EXPECT_FLOAT_EQ(round->progress(), 0.25f);

    // A mode change hands the current progress to the new indicator.
    hud->setMode(QVWProgressHUDIndicatorMode::DeterminateHorizontalBar);
    auto bar = std::dynamic_pointer_cast<QVWHUDBarProgressView>(hud->indicator());
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->progress(), 0.25f);

    // Hiding ends the link to the object. The count then goes to 150 of 200, which would be 0.75,
    // but the HUD must keep the 0.25 it had.
    hud->hideAnimated(false);
    progress->setCompletedUnitCount(150);
    clock.advance(0.05);
    EXPECT_FLOAT_EQ(hud->progress(), 0.25f);
}

// The colour must reach the views that exist when it is set as well as the indicators that later
// mode changes bring in, so it is set once and the modes are switched afterwards.
TEST_F(ProgressHUDTest, TheContentColourReachesTextsAndIndicators)
{
    auto hud = countedHUD();
    auto red = UIColor::redColor();
    hud->setContentColor(red);
    EXPECT_TRUE(hud->label()->textColor()->isEqual(*red));
    EXPECT_TRUE(hud->detailsLabel()->textColor()->isEqual(*red));
    EXPECT_TRUE(hud->button()->titleColorForState(UIControlStateNormal)->isEqual(*red));
    EXPECT_TRUE(std::static_pointer_cast<UIActivityIndicatorView>(hud->indicator())->color()->isEqual(*red));

    hud->setMode(QVWProgressHUDIndicatorMode::Determinate);
    auto round = std::static_pointer_cast<QVWHUDRoundProgressView>(hud->indicator());
    EXPECT_TRUE(round->progressTintColor()->isEqual(*red));
    // The round view uses the same colour at a tenth of its opacity behind the progress, so the
    // done part stands out.
    EXPECT_TRUE(round->backgroundTintColor()->isEqual(*red->colorWithAlphaComponent(0.1)));
    hud->setMode(QVWProgressHUDIndicatorMode::DeterminateHorizontalBar);
    auto bar = std::static_pointer_cast<QVWHUDBarProgressView>(hud->indicator());
    EXPECT_TRUE(bar->progressColor()->isEqual(*red));
    EXPECT_TRUE(bar->lineColor()->isEqual(*red));
    auto custom = UIView::make(CGRectMake(0, 0, 10, 10));
    hud->setCustomView(custom);
    hud->setMode(QVWProgressHUDIndicatorMode::CustomView);
    EXPECT_TRUE(custom->tintColor()->isEqual(*red));
}

// Shows that the HUD takes its superview's bounds when the status bar orientation changes, without
// help from autoresizing.
TEST_F(ProgressHUDTest, TheHUDFollowsItsSuperviewOnRotation)
{
    auto hud = QVWProgressHUD::showHUDAddedTo(*host, false);
    EXPECT_EQ(hud->frame(), host->bounds());
    // With autoresizing on, the host would resize the HUD itself and the orientation change would
    // prove nothing. The inequality below confirms that the HUD is still at its old size.
    host->setAutoresizesSubviews(false);
    host->setFrame(CGRectMake(0, 0, 667, 375));
    EXPECT_NE(hud->frame(), host->bounds());
    UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(hud->frame(), host->bounds());
    // The application object is shared by the whole process, so the orientation is put back for
    // the tests that follow.
    UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientation::Portrait);
}

// Without a target the button reports zero size even though it has a title, which lets a HUD with
// an unused button close up around its other views.
TEST(HUDRoundedButtonTest, TakesRoomOnlyWithATitleAndATarget)
{
    auto button = QVWProgressHUDRoundedButton::make();
    button->setTitle("Cancel", UIControlStateNormal);
    EXPECT_EQ(button->intrinsicContentSize(), CGSizeZero);
    auto target = UIView::make();
    button->addTarget(target, &UIView::setNeedsLayout, UIControlEventTouchUpInside);
    CGSize size = button->intrinsicContentSize();
    // The width is that of a plain button plus 20 points. The qualified call skips the override to
    // get the plain size.
    EXPECT_EQ(size.width, button->UIButton::intrinsicContentSize().width + 20);

    button->setFrame(CGRectMake(0, 0, 80, 25));
    button->layoutIfNeeded();
    // The radius is half the height, rounded up: 25 / 2 = 12.5 becomes 13.
    EXPECT_EQ(button->layer()->cornerRadius(), 13);

    // The title colour also drives the border, and the highlighted background at a tenth of its
    // opacity. Releasing the highlight must bring back the clear background.
    button->setTitleColor(UIColor::blueColor(), UIControlStateNormal);
    EXPECT_TRUE(UIColor::colorWithCGColor(button->layer()->borderColor())->isEqual(*UIColor::blueColor()));
    button->setHighlighted(true);
    EXPECT_TRUE(button->backgroundColor()->isEqual(*UIColor::blueColor()->colorWithAlphaComponent(0.1)));
    button->setHighlighted(false);
    EXPECT_TRUE(button->backgroundColor()->isEqual(*UIColor::clearColor()));
}

namespace {

// Straight red, green, blue and alpha of a pixel drawn by a view into an image of its size.
struct Rgba {
    int r, g, b, a;
};

CGImageRef drawn(UIView& view)
{
    // At scale 1 a point is one pixel, so the coordinates in the tests can be used as pixel
    // positions. The context is not opaque, so undrawn pixels keep an alpha of 0.
    auto context = CGContext::createImageContext(view.bounds().size, false, 1);
    view.drawRect(*context, view.bounds());
    return context->makeImage();
}

Rgba pixel(const CGImage& image, int x, int y)
{
    std::uint32_t p = image.pixelAt(x, y);
    int a = p >> 24;
    // Undoes the premultiplied alpha: a stored 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha
    // 0 would divide by zero and gives 0 instead, and the cap keeps rounding from going above 255.
    auto straight = [a](int c) { return a ? std::min(255, c * 255 / a) : 0; };
    return { straight(p >> 16 & 0xFF), straight(p >> 8 & 0xFF), straight(p & 0xFF), a };
}

// The margins accept slight blending but reject a pixel that is half covered at an edge.
bool isRed(Rgba p) { return p.a > 200 && p.r > 200 && p.g < 60 && p.b < 60; }

} // namespace

TEST(HUDBarProgressViewTest, TheFillEndsWhereTheProgressDoes)
{
    // 120 x 20: outline radius 8, fill radius 6; the straight band runs from x 10 to 110.
    struct Case {
        // The fill ends at the progress times the full width of 120, so 0.5 gives x 60 and 0.95
        // gives x 114.
        float progress;
        // Columns sampled at y 10, the middle of the bar, on either side of the expected end. The
        // one at 115 is empty at 0.95 and filled at 1, which shows that the cut follows the
        // progress.
        std::vector<int> filled;
        std::vector<int> empty;
    } cases[] = {
        { 0, {}, { 6, 20, 60, 112 } },
        { 0.05f, { 6, 9 }, { 12, 60 } },            // x = 6: only the left end
        { 0.5f, { 6, 30, 58 }, { 62, 100, 112 } },  // x = 60
        { 0.95f, { 60, 108, 113 }, { 115 } },        // x = 114: the right end cut
        { 1, { 60, 115 }, {} },
    };
    auto bar = QVWHUDBarProgressView::make();
    EXPECT_EQ(bar->frame().size, CGSizeMake(120, 20));
    EXPECT_EQ(bar->intrinsicContentSize(), CGSizeMake(120, 10));
    bar->setProgressColor(UIColor::redColor());
    bar->setLineColor(UIColor::blueColor());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        bar->setProgress(c.progress);
        auto image = drawn(*bar);
        for (int x : c.filled)
            EXPECT_TRUE(isRed(pixel(*image, x, 10))) << "x " << x;
        for (int x : c.empty)
            EXPECT_FALSE(isRed(pixel(*image, x, 10))) << "x " << x;
        // The outline is there whatever the progress.
        Rgba outline = pixel(*image, 60, 2);
        // With a radius of 8 around the middle at y 10, the top line of the outline lies at y 2,
        // outside the fill.
        EXPECT_GT(outline.b, 200);
    }
}

// Samples the middle of three quadrants at a progress of one quarter. As y grows downwards, angles
// grow clockwise on screen: the top is at minus a quarter turn, so the done part runs from there
// to angle 0.
TEST(HUDRoundProgressViewTest, TheArcRunsClockwiseFromTheTop)
{
    auto round = QVWHUDRoundProgressView::make();
    round->setProgressTintColor(UIColor::redColor());
    round->setBackgroundTintColor(UIColor::blueColor());
    round->setProgress(0.25f);
    // Points on the arc's circle, by angle from the right, y down.
    auto at = [](double angle, double radius) {
        double c = QVWHUDRoundProgressView::kSize / 2;
        // The cast drops the fraction, which picks the pixel that contains the point.
        return std::pair { static_cast<int>(c + radius * std::cos(angle)), static_cast<int>(c + radius * std::sin(angle)) };
    };
    constexpr double kPi = std::numbers::pi;
    for (bool annular : { false, true }) {
        SCOPED_TRACE(annular);
        round->setAnnular(annular);
        // The ring is a stroke near the rim, so it is sampled further out than the filled shape,
        // whose samples may lie inside it.
        double radius = annular ? 17.5 : 15.5;
        auto image = drawn(*round);
        auto [x1, y1] = at(-kPi / 4, radius); // a quarter: top right is done
        EXPECT_TRUE(isRed(pixel(*image, x1, y1)));
        auto [x2, y2] = at(kPi / 4, radius); // bottom right is not
        EXPECT_FALSE(isRed(pixel(*image, x2, y2)));
        auto [x3, y3] = at(3 * kPi / 4, radius);
        EXPECT_FALSE(isRed(pixel(*image, x3, y3)));
    }
}
