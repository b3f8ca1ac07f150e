/*
 * Drives alert view controllers from outside: each test builds an alert with one of the factory
 * overloads, shows it, lets the clock run out with settle() and then reads frames, layers,
 * delegate logs or touch blocking. Reads taken before settle() look at the start of an animation,
 * reads after it at the resting state. The screen, the application's orientation and touch
 * blocking, the overlay window and the alert stack are shared by the whole process, so tests that
 * loop over cases dismiss or cancel their alerts before going on. Expected numbers assume a 375 by
 * 667 screen unless a test sets other bounds. The last test compares no pictures; it writes them
 * to a folder for a person to look at.
 */
#include "AlertTestSupport.h"

#include "QVBluetoothUIKit/TKAlert/TKFullScreenWindowBackground.h"
#include "graphics/UIColor.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "uikit/CALayer.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIMotionEffect.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIWindow.h"

#include <cmath>
#include <filesystem>
#include <functional>

using Log = std::vector<std::string>;

// A folder of the build, for the pictures.
const char* alertRenderDirectory();

namespace {

// Long enough to wrap over several lines yet fit on one screen, as the picture test checks;
// repeated twelve times it overflows the tallest card allowed.
const std::string kLongMessage = "Keep the wristband close to the phone while the new firmware is installed. The upgrade takes a few "
                                 "minutes; the wristband restarts when it is done and shows the time again. Do not take it off the charger "
                                 "and do not close the application until the progress reaches one hundred percent.";

// The card takes its width from the body view, so the width is the one thing that varies here.
std::shared_ptr<TKAlertViewController> alertWithBody(CGFloat width)
{
    return TKAlertViewController::initWithTitle(std::string("Title"), UIView::make({ 0, 0, width, 40 }));
}

// Titles count from 0, matching the indexes given to buttonForIndex(). Passing std::nullopt as the
// message builds an alert without a body.
std::shared_ptr<TKAlertViewController> alertWithButtons(int count, std::optional<std::string> message = std::string("Message"))
{
    auto alert = TKAlertViewController::initWithTitle(std::string("Title"), std::move(message));
    for (int i = 0; i < count; ++i)
        alert->addButtonWithTitle("Button " + std::to_string(i), nullptr);
    return alert;
}

// While an animation runs, the view already holds its end values; the presentation layer holds
// what is on screen at that moment. Position is the card's centre, so it compares with midY() of a
// frame.
CGPoint presentedCenter(const TKAlertViewController& alert) { return alert.containerView()->layer()->presentationLayer()->position(); }

bool ignoringTouches() { return UIApplication::sharedApplication().isIgnoringInteractionEvents(); }

} // namespace

// --- Layout ---

TEST_F(AlertTest, TheCardIsAsWideAsItsBodyWithinLimits)
{
    struct Case {
        const char* name;
        std::shared_ptr<TKAlertViewController> alert;
        CGFloat width;
    };
    // The margins add 70 to the body: 100 gives 170. A body of 10 would give 80 and is raised to
    // the least width of 150; one of 1000 is cut to the screen's 375. Without a body view the card
    // is 305 wide, with or without a message.
    const Case cases[] = {
        { "a 100-wide body and the margins", alertWithBody(100), 170 },
        { "a narrow body", alertWithBody(10), 150 },
        { "a body wider than the screen", alertWithBody(1000), 375 },
        { "a message", alertWithButtons(1), 305 },
        { "no body", alertWithButtons(1, std::nullopt), 305 },
    };
    for (const auto& c : cases) {
        c.alert->show();
        settle();
        EXPECT_EQ(c.alert->containerView()->frame().size.width, c.width) << c.name;
        // The origin is rounded down to whole points: a card of 170 has 102.5 on either side and
        // starts at 102.
        EXPECT_EQ(c.alert->containerView()->frame().origin.x, std::floor((375 - c.width) / 2)) << c.name;
        // Without animation the alert is gone at once, so the next case does not open on top of
        // it.
        c.alert->dismissAnimated(false);
    }
}

TEST_F(AlertTest, TwoButtonsShareARowAndOthersStandInAColumn)
{
    // Thickness of a separator line, which also lies above the first row of buttons and so shifts
    // them down by half a point.
    const CGFloat p = 0.5;
    auto two = alertWithButtons(2);
    two->show();
    settle();
    // 305 / 2 is 152.5, rounded down to 152. The separator covers 152 to 152.5, and the second
    // button takes the remaining 152.5, so the row ends exactly at 305 with no gap.
    CGFloat W = 305, half = std::floor(W / 2);
    EXPECT_EQ(two->buttonForIndex(0)->frame(), CGRectMake(0, p, half, 50));
    EXPECT_EQ(two->buttonForIndex(1)->frame(), CGRectMake(half + p, p, W - half - p, 50));
    EXPECT_EQ(two->buttonContainerView()->frame().size.height, 50 + p);
    // The separator is recognised by its frame alone, so any subview standing exactly between the
    // two buttons counts.
    bool verticalSeparator = false;
    for (const auto& view : two->buttonContainerView()->subviews())
        verticalSeparator |= view->frame() == CGRectMake(half, p, p, 50);
    EXPECT_TRUE(verticalSeparator);
    two->dismissAnimated(false);

    auto three = alertWithButtons(3);
    three->show();
    settle();
    // Each row takes 50.5 points, line included, so the buttons start at 0.5, 51 and 101.5 and use
    // the full width of the card.
    for (long i = 0; i < 3; ++i)
        EXPECT_EQ(three->buttonForIndex(i)->frame(), CGRectMake(0, i * (50 + p) + p, W, 50)) << i;
    CGRect card = three->containerView()->frame();
    // The button area's frame is in the card's own coordinates, so its lower edge is compared with
    // the card's height and not with the card's lower edge on screen.
    EXPECT_EQ(three->buttonContainerView()->frame().origin.y + three->buttonContainerView()->frame().size.height, card.size.height);
}

TEST_F(AlertTest, AnEmptyAlertIsAMinimalCardWithoutButtonArea)
{
    // The spelled-out optional types choose the overload that takes a message; the same factory
    // name also accepts a body view.
    auto alert = TKAlertViewController::initWithTitle(std::optional<std::string>(), std::optional<std::string>());
    alert->show();
    settle();
    // With nothing to show, the card falls back to the default width and the least height, and the
    // scroll view fills all of it because no buttons take space at the bottom.
    EXPECT_EQ(alert->containerView()->frame().size, CGSizeMake(305, 150));
    EXPECT_TRUE(alert->buttonContainerView()->isHidden());
    EXPECT_EQ(alert->scrollView()->frame().size.height, 150);
}

TEST_F(AlertTest, ContentTallerThanTheScreenScrollsAboveButtonsThatStayVisible)
{
    struct Case {
        const char* name;
        std::shared_ptr<TKAlertViewController> alert;
        long visibleButtons;
    };
    // Twelve copies of the long message make the text overflow, while two buttons still need just
    // one row.
    std::string pages;
    for (int i = 0; i < 12; ++i)
        pages += kLongMessage + "\n";
    auto longMessage = alertWithButtons(2, pages);
    const Case cases[] = {
        { "a message of several screens", longMessage, 2 },
        // 661 points hold 13 rows of 50.5 points.
        { "twenty buttons", alertWithButtons(20), 13 },
    };
    for (const auto& c : cases) {
        c.alert->show();
        settle();
        CGRect card = c.alert->containerView()->frame();
        // The card stops 6 points short of the screen height, at 661, however much it holds.
        EXPECT_EQ(card.size.height, 667 - 6) << c.name;
        CGRect buttons = c.alert->buttonContainerView()->frame();
        EXPECT_EQ(buttons.origin.y + buttons.size.height, card.size.height) << c.name;
        EXPECT_LT(c.alert->scrollView()->frame().size.height, c.alert->scrollView()->contentSize().height) << c.name;
        // The scroll view ends where the buttons begin, so scrolled text never lies beneath them.
        EXPECT_EQ(c.alert->scrollView()->frame().size.height, buttons.origin.y) << c.name;
        long shown = 0;
        // The loop ends at the first index without a button, where the lookup gives null. Buttons
        // that found no room still exist but have no height: 13 rows take 656.5 points, and a
        // fourteenth would need 707.
        for (long i = 0; auto button = c.alert->buttonForIndex(i); ++i)
            shown += button->frame().size.height > 0;
        EXPECT_EQ(shown, c.visibleButtons) << c.name;
        c.alert->dismissAnimated(false);
    }
}

TEST_F(AlertTest, OffsetsShiftTheCardAndSwapTheirAxesInLandscape)
{
    auto alert = alertWithButtons(1);
    // The first offset is for portrait, the second for landscape.
    alert->showWithAnimationType(TKAlertViewAnimationType::Fade, { 10, 20 }, { 30, 40 });
    settle();
    CGRect card = alert->containerView()->frame();
    // A positive horizontal offset moves the card left, a positive vertical one moves it down: x
    // is 35 - 10 = 25.
    EXPECT_EQ(card.origin.x, std::floor((375 - 305) / 2.0) - 10);
    EXPECT_EQ(card.origin.y, std::floor((667 - card.size.height) / 2) + 20);
    alert->dismissAnimated(false);

    // Bounds and orientation are changed together, before the same alert is shown again: the
    // bounds give the new centre, the orientation picks the offset and swaps its axes.
    UIScreen::mainScreen().setBounds({ 0, 0, 667, 375 });
    UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientation::LandscapeRight);
    alert->showWithAnimationType(TKAlertViewAnimationType::Fade, { 10, 20 }, { 30, 40 });
    settle();
    card = alert->containerView()->frame();
    // The orientation is shared state, so it is put back as soon as the frame has been read.
    UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientation::Portrait);
    // In landscape the vertical part of { 30, 40 } moves the card left and the horizontal part
    // moves it down: x is 181 - 40 = 141.
    EXPECT_EQ(card.origin.x, std::floor((667 - 305) / 2.0) - 40);
    EXPECT_EQ(card.origin.y, std::floor((375 - card.size.height) / 2) + 30);
}

TEST_F(AlertTest, TheTitleWrapsAtTheWidthItIsLaidOutAt)
{
    // A body of 10 gives the narrowest card, 150, which leaves the title 80 points between the
    // margins and forces it to wrap.
    auto alert = TKAlertViewController::initWithTitle(std::string("A rather long title for a narrow card"), UIView::make({ 0, 0, 10, 10 }));
    alert->show();
    settle();
    CGRect title = alert->titleView()->frame();
    EXPECT_EQ(title.size.width, 150 - 70);
    EXPECT_EQ(title.origin.y, 15);
    // Every word fits in the width it has: the label is as tall as its text there.
    CGSize needed = alert->titleView()->sizeThatFits({ title.size.width, 1000 });
    EXPECT_NEAR(title.size.height, needed.height, 1);
    // Guards the check above, which a title left on a single line could also pass: the text must
    // really take more than three lines.
    EXPECT_GT(title.size.height, 3 * alert->titleView()->font()->lineHeight());
}

TEST_F(AlertTest, TheIconAlertShowsItsPictureAboveTheTitle)
{
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    auto alert = TKAlertViewController::initWithTitle(std::string("Pair again"), std::string("Message"), "no_such_picture", delegate, std::string("OK"),
        std::vector<std::string> {});
    // The nine line breaks are part of the title itself; they push its words down to leave room
    // for the picture, and title() returns them too.
    EXPECT_EQ(alert->title(), std::string(9, '\n') + "Pair again");
    alert->show();
    settle();
    overlay().layoutIfNeeded();
    std::shared_ptr<UIImageView> icon;
    // The picture has no accessor used here, so it is looked up by type among the card's direct
    // subviews; if there were several, the last would be taken.
    for (const auto& view : alert->containerView()->subviews())
        if (auto imageView = std::dynamic_pointer_cast<UIImageView>(view))
            icon = imageView;
    ASSERT_TRUE(icon);
    CGRect card = alert->containerView()->bounds();
    // Centred across the card and 40 from its top: on a card 305 wide, x is 70, and the picture
    // ends at y 205.
    EXPECT_EQ(icon->frame(), CGRectMake((card.size.width - 165) / 2, 40, 165, 165));
}

// --- Animations ---

TEST_F(AlertTest, EveryAnimationTypeStartsOffItsPlaceEndsInItAndBlocksTouchesMeanwhile)
{
    struct Case {
        TKAlertViewAnimationType type;
        // Checks the card at the start of the show, given where the layout put it.
        std::function<void(const TKAlertViewController&, CGRect laidOut, CGFloat area)> atStart;
        // True if the card comes to rest where the layout put it, offset included; false if the
        // animation ends in the exact middle of the area and drops the offset.
        bool keepsOffset;
        // Looks at the values the hide leaves on the card, since these are what the next show of
        // the same alert starts from.
        std::function<void(const TKAlertViewController&, CGFloat area)> afterHide;
    };
    // The card's top edge lies on the lower edge of the area, so the card is just out of sight.
    auto offBelow = [](const TKAlertViewController& alert, CGFloat area) {
        EXPECT_EQ(alert.containerView()->center().y, area + alert.containerView()->bounds().size.height / 2);
    };
    const Case cases[] = {
        { TKAlertViewAnimationType::Bounce,
            [](const TKAlertViewController& alert, CGRect, CGFloat) {
                // The card grows from a tenth of its size; the scale is read from the presentation
                // layer because the view's own transform does not show the running animation.
                EXPECT_NEAR(alert.containerView()->layer()->presentationLayer()->transform().m11, 0.1, 1e-6);
            },
            true,
            [](const TKAlertViewController& alert, CGFloat) {
                // The card is opaque again once hidden, while the background stays faded out.
                EXPECT_EQ(alert.containerView()->alpha(), 1);
                EXPECT_EQ(TKAlertOverlayWindow::defaultWindow()->backgroundView()->alpha(), 0);
            } },
        { TKAlertViewAnimationType::FromTop,
            [](const TKAlertViewController& alert, CGRect laidOut, CGFloat area) {
                // The start is measured from the laid-out place, not from the screen edge, so the
                // offset of 30 is part of it as well.
                EXPECT_NEAR(presentedCenter(alert).y, laidOut.midY() - (area / 2 + laidOut.size.height / 2), 1e-6);
            },
            true,
            [](const TKAlertViewController& alert, CGFloat) {
                EXPECT_EQ(alert.containerView()->center().y, -alert.containerView()->bounds().size.height / 2);
            } },
        { TKAlertViewAnimationType::FromBottom,
            [](const TKAlertViewController& alert, CGRect laidOut, CGFloat area) {
                EXPECT_NEAR(presentedCenter(alert).y, laidOut.midY() + (area / 2 + laidOut.size.height / 2), 1e-6);
            },
            true, offBelow },
        { TKAlertViewAnimationType::Fade,
            [](const TKAlertViewController& alert, CGRect laidOut, CGFloat) {
                EXPECT_NEAR(alert.containerView()->layer()->presentationLayer()->opacity(), 0, 1e-6);
                EXPECT_EQ(presentedCenter(alert).y, laidOut.midY());
            },
            true, [](const TKAlertViewController& alert, CGFloat) { EXPECT_EQ(alert.containerView()->alpha(), 0); } },
        { TKAlertViewAnimationType::DropDown,
            [](const TKAlertViewController& alert, CGRect laidOut, CGFloat) {
                // Unlike FromTop, the start ignores the offset: the card's lower edge lies exactly
                // on the top of the area.
                EXPECT_NEAR(presentedCenter(alert).y, -laidOut.size.height / 2, 1e-6);
            },
            false, offBelow },
        { TKAlertViewAnimationType::PathStyle,
            [](const TKAlertViewController& alert, CGRect laidOut, CGFloat area) {
                EXPECT_NEAR(presentedCenter(alert).y, laidOut.midY() - (area / 2 + laidOut.size.height / 2), 1e-6);
            },
            false,
            [](const TKAlertViewController& alert, CGFloat area) {
                // The resting place of a fall is not a fixed number, so the test asks just for a
                // card below the middle and for the animator to be gone.
                EXPECT_GT(alert.containerView()->center().y, area / 2) << "it falls";
                EXPECT_EQ(alert.animator(), nullptr);
            } },
    };
    const UIOffset offset { 0, 30 };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto alert = alertWithButtons(2);
        // An unknown type shows at once: that is where the layout puts the card.
        alert->showWithAnimationType(static_cast<TKAlertViewAnimationType>(99), offset, offset);
        EXPECT_FALSE(ignoringTouches());
        EXPECT_FALSE(alert->isAnimating());
        // Taken while the card stands still, as the reference for both the start and the end of
        // the animated show below.
        CGRect laidOut = alert->containerView()->frame();
        CGFloat area = alert->wapperView()->bounds().size.height;
        alert->dismissAnimated(true);
        EXPECT_FALSE(alert->isVisible()) << "hidden at once too";

        alert->showWithAnimationType(c.type, offset, offset);
        EXPECT_TRUE(ignoringTouches());
        EXPECT_TRUE(alert->isAnimating());
        c.atStart(*alert, laidOut, area);
        // The point is the middle of the screen, where the card belongs; during the animation a
        // tap there must reach nothing.
        EXPECT_FALSE(TouchInjector::tapAtPoint({ 187, 333 }));
        settle();
        EXPECT_FALSE(ignoringTouches());
        EXPECT_FALSE(alert->isAnimating());
        // Without the offset the centre is not rounded either: a card 200 high in an area of 667
        // ends at 233.5.
        CGRect expected = laidOut;
        if (!c.keepsOffset)
            expected.origin.y = (area - laidOut.size.height) / 2;
        CGRect end = alert->containerView()->frame();
        // Animated positions may end a rounding error away from the target, so they get a
        // tolerance; the size is not animated at the end and must match exactly.
        EXPECT_NEAR(end.origin.x, expected.origin.x, 1e-6);
        EXPECT_NEAR(end.origin.y, expected.origin.y, 1e-6);
        EXPECT_EQ(end.size, expected.size);
        EXPECT_TRUE(CGAffineTransformIsIdentity(alert->containerView()->transform()));
        // The effects belong to a card at rest on screen; after the hide they must be gone, or
        // showing the alert again would pile them up.
        EXPECT_EQ(alert->containerView()->motionEffects().size(), 2u) << "parallax";

        alert->dismissAnimated(true);
        EXPECT_TRUE(ignoringTouches());
        EXPECT_TRUE(alert->isAnimating());
        settle();
        EXPECT_FALSE(ignoringTouches());
        EXPECT_FALSE(alert->isAnimating());
        EXPECT_FALSE(alert->isVisible());
        c.afterHide(*alert, area);
        EXPECT_TRUE(alert->containerView()->motionEffects().empty());
        EXPECT_TRUE(TouchInjector::tapAtPoint({ 187, 333 })) << "touches reach the host again";
    }
}

TEST_F(AlertTest, AHideTakingOverAPathStyleShowStillEndsTheBlockOfTouches)
{
    auto alert = alertWithButtons(1);
    alert->showWithAnimationType(TKAlertViewAnimationType::PathStyle);
    // Short enough that the show is still running when the hide begins. The show has blocked
    // touches by then, and if being cut off kept it from lifting that block, the application would
    // stay deaf after the alert had gone.
    clock.advance(0.05);
    alert->dismissAnimated(true);
    settle();
    EXPECT_FALSE(ignoringTouches());
    EXPECT_FALSE(alert->isVisible());
    EXPECT_FALSE(alert->isAnimating());
}

// --- Swipe ---

TEST_F(AlertTest, AFastSwipeDownDismissesThePathStyleAlert)
{
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    auto alert = TKAlertViewController::initWithTitle(std::string("Title"), std::string("Message"), delegate, std::string("OK"), {});
    alert->showWithAnimationType(TKAlertViewAnimationType::PathStyle);
    settle();
    EXPECT_TRUE(alert->dismissBySwipe());
    // Drops what the show itself logged, so the comparison below covers the swipe alone.
    delegate->log.clear();
    CGPoint start = TouchInjector::screenPointOfView(*alert->scrollView());
    // 120 points in a tenth of a second is 1200 points a second, fast enough to throw the card off
    // although the distance is short.
    ASSERT_TRUE(TouchInjector::panAlongPath({ start, { start.x, start.y + 120 } }, 0.1));
    settle();
    // A swipe presses no button, which the delegate sees as index -1.
    EXPECT_EQ(delegate->log, (Log { "willDismiss:-1", "didDismiss:-1" }));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(TKAlertManager::alertSheetStack().empty());
}

TEST_F(AlertTest, ASlowShortSwipeSpringsBack)
{
    auto alert = alertWithButtons(1);
    alert->showWithAnimationType(TKAlertViewAnimationType::PathStyle);
    settle();
    CGPoint rest = alert->containerView()->center();
    CGPoint start = TouchInjector::screenPointOfView(*alert->scrollView());
    auto touch = TouchInjector::touchDown(start);
    ASSERT_TRUE(touch);
    // Ten moves of 8 points, 0.05 seconds apart, make 80 points at 160 points a second. The
    // sideways 100 comes with the first move and then stays.
    for (int step = 1; step <= 10; ++step) {
        clock.advance(0.05);
        TouchInjector::touchMove(touch, { start.x + 100, start.y + 8.0 * step });
    }
    // Below the middle, the card follows the finger, turns and lets the dimming lighten.
    EXPECT_NEAR(alert->containerView()->center().y, rest.y + 80, 1e-6);
    EXPECT_FALSE(CGAffineTransformIsIdentity(alert->containerView()->transform()));
    // The dimming at rest has an alpha of 0.5 and lightens as the card is dragged down.
    EXPECT_LT(overlay().backgroundView()->backgroundColor()->alpha(), 0.5);
    // The finger rests before it lifts, so the release carries no speed that could count as a
    // throw.
    clock.advance(0.2);
    TouchInjector::touchUp(touch);
    settle();
    EXPECT_TRUE(alert->isVisible());
    // The card must return exactly, not nearly: a small remainder would add up over repeated
    // swipes.
    EXPECT_EQ(alert->containerView()->center(), rest);
    EXPECT_TRUE(CGAffineTransformIsIdentity(alert->containerView()->transform()));
    EXPECT_NEAR(overlay().backgroundView()->backgroundColor()->alpha(), 0.5, 1e-9);
}

TEST_F(AlertTest, ASwipeOnAnotherAnimationTypeDoesNothing)
{
    auto alert = alertWithButtons(1);
    alert->showWithAnimationType(TKAlertViewAnimationType::DropDown);
    settle();
    CGPoint rest = alert->containerView()->center();
    CGPoint start = TouchInjector::screenPointOfView(*alert->scrollView());
    // Farther and faster than the swipe that dismisses a PathStyle alert, so it is the animation
    // type that makes the difference.
    ASSERT_TRUE(TouchInjector::panAlongPath({ start, { start.x, start.y + 200 } }, 0.1));
    settle();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->containerView()->center(), rest);
}

TEST_F(AlertTest, TheTouchPointAcrossTheScreenRunsFromMinusOneToOne)
{
    auto alert = alertWithButtons(1);
    alert->show();
    settle();
    struct Case {
        CGFloat x;
        CGFloat expected;
    };
    // The scale is not linear. In the right half it is 2 - 375 / x, which gives 0 in the middle,
    // about 0.667 at three quarters and 1 at the edge. At the left edge the divisor is 374 rather
    // than 375, so the result is about -0.997 and not quite -1.
    for (const auto& c : { Case { 0, 375.0 / 374 - 2 }, Case { 187.5, 0 }, Case { 375, 1 }, Case { 281.25, 2 - 375 / 281.25 } })
        EXPECT_NEAR(alert->tapPointXPercentage(c.x), c.expected, 1e-9) << c.x;
}

// --- Pictures ---

namespace {

// The screen as it shows: every visible window, back to front.
void writeScreen(const std::string& name)
{
    CGSize size = UIScreen::mainScreen().bounds().size;
    // Opaque, and with scale 0, which stands for the scale of the main screen.
    UIGraphicsBeginImageContextWithOptions(size, true, 0);
    for (const auto& window : UIWindow::allWindows())
        if (!window->isHidden())
            window->drawViewHierarchyInRect(window->frame(), true);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    std::filesystem::path folder = alertRenderDirectory();
    std::filesystem::create_directories(folder);
    auto png = UIImagePNGRepresentation(image);
    // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(png);
    ASSERT_TRUE(png->writeToFile((folder / name).string()));
}

} // namespace

TEST_F(AlertTest, RendersAlertsOnBothPhoneSizes)
{
    for (CGFloat height : { 667.0, 812.0 }) {
        UIScreen::mainScreen().setBounds({ 0, 0, 375, height });
        // A host window with some content, so the pictures show how the dimming looks over a real
        // screen. The local pointer keeps it alive for the whole pass.
        auto screen = UIWindow::make();
        auto content = UIViewController::make();
        content->view()->setBackgroundColor(UIColor::whiteColor());
        auto label = UILabel::make({ 20, 100, 335, 50 });
        label->setText("My devices");
        label->setFont(UIFont::boldSystemFontOfSize(28));
        content->view()->addSubview(label);
        auto bar = UIView::make({ 0, 0, 375, 88 });
        bar->setBackgroundColor(UIColor::colorWithRed(0, 172.0 / 255, 1, 1));
        content->view()->addSubview(bar);
        screen->setRootViewController(content);
        screen->makeKeyAndVisible();
        std::string suffix = "-375x" + std::to_string(static_cast<int>(height)) + ".png";

        auto delegate = std::make_shared<RecordingAlertDelegate>();
        auto alert = TKAlertViewController::initWithTitle(std::string("Firmware upgrade"), kLongMessage, delegate, std::string("Cancel"),
            { "Upgrade now", "Remind me tomorrow" });
        alert->show();
        settle();
        EXPECT_EQ(alert->containerView()->frame().size.width, 305);
        // A card below the greatest height was not cut off, so the text needs no scrolling: the
        // limit is 661 on the small screen and 806 on the tall one.
        EXPECT_LT(alert->containerView()->frame().size.height, height - 6) << "the whole message fits";
        writeScreen("alert-three-buttons" + suffix);

        auto newer = TKAlertViewController::initWithTitle(std::string("Bluetooth is off"), std::string("Turn Bluetooth on to find the wristband."),
            delegate, std::string("Cancel"), { "Settings" });
        newer->show();
        settle();
        writeScreen("alert-stacked-newer" + suffix);
        // Closing the newer alert through its button brings the older one back, which the next
        // picture records.
        ASSERT_TRUE(tapButton(*newer, 0));
        settle();
        EXPECT_TRUE(alert->isVisible());
        writeScreen("alert-stacked-older-back" + suffix);
        // Clears the stack at once, so the second screen size does not start with the older alert
        // still open.
        TKAlertManager::cancelAllAlertsAnimated(false);
    }
}
