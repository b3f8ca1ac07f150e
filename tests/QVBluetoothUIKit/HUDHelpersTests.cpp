/*
 * Calls the helpers that put progress HUDs on a controller or a view, and checks which HUD
 * appears, how it is set up and when it leaves. Timed hints leave by themselves after their
 * duration, while spinners stay until a hide call picks them. Hiding has two stages: hasFinished()
 * turns true at once, and the HUD leaves its superview only after the fade, so tests let the fade
 * run before they expect an empty view. Time passes only through the virtual clock.
 */
#include "QVBluetoothUIKit/HUD/UIView+QVWProgressHUD.h"
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"

#include "QVBluetoothUIKit/HUD/QVWHUDBackgroundView.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "QVBluetoothUIKitFoundation/UIImage/UIImage+ImageGenerator.h"
#include "graphics/UIColor.h"
#include "support/VirtualClock.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

class HUDHelpersTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The text hint takes its width limit from the screen, so the size is fixed here for the
        // sums in the last test.
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 667));
        window = UIWindow::make(UIScreen::mainScreen().bounds());
        controller = std::make_shared<UIViewController>();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        clock.advance(0);
    }

    // Returns the HUDs back to front, as subviews are ordered. One that is still fading out is
    // included, because it has not left the view yet.
    std::vector<std::shared_ptr<QVWProgressHUD>> hudsOn(const UIView& view) const
    {
        std::vector<std::shared_ptr<QVWProgressHUD>> huds;
        for (auto& subview : view.subviews())
            if (auto hud = std::dynamic_pointer_cast<QVWProgressHUD>(subview))
                huds.push_back(hud);
        return huds;
    }

    // Past the fade of a hide.
    void finishFade() { clock.advance(QVWProgressHUD::kAnimationDuration + 0.01); }

    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> controller;
};

} // namespace

TEST_F(HUDHelpersTest, ATextHintLeavesTheViewAfterItsDuration)
{
    auto hud = showHintMessage(*controller, "Saved", 2.0);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->mode(), QVWProgressHUDIndicatorMode::Text);
    EXPECT_EQ(hud->margin(), 15);
    EXPECT_EQ(hud->label()->text(), "Saved");
    EXPECT_EQ(hud->superview(), controller->view().get());
    EXPECT_EQ(hud->frame(), controller->view()->bounds());

    // Just short of the 2.0 s duration the hint is still fully opaque; the next 0.1 s reaches it
    // and starts the hide, whose fade must then run too.
    clock.advance(1.9);
    EXPECT_EQ(hud->alpha(), 1);
    clock.advance(0.1);
    finishFade();
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_TRUE(hudsOn(*controller->view()).empty());
}

TEST_F(HUDHelpersTest, HidingTakesTheTopmostHUDThatIsNotAlreadyLeaving)
{
    auto lower = showActivityIndicatorHUDWithMessage(*controller, "Binding");
    auto upper = showActivityIndicatorHUDWithMessage(*controller, "Syncing");
    EXPECT_EQ(lower->mode(), QVWProgressHUDIndicatorMode::Indeterminate);
    EXPECT_EQ(upper->label()->text(), "Syncing");

    hideActivityIndicatorHUD(*controller);
    // No time has passed, so this shows that the flag is set when the hide starts. The next hide
    // relies on it to skip this HUD and take the lower one.
    EXPECT_TRUE(upper->hasFinished());
    EXPECT_FALSE(lower->hasFinished());
    // Still fading: a second hide passes it by.
    hideActivityIndicatorHUD(*controller);
    EXPECT_TRUE(lower->hasFinished());
    finishFade();
    EXPECT_TRUE(hudsOn(*controller->view()).empty());
    hideActivityIndicatorHUD(*controller); // none left: nothing
}

TEST_F(HUDHelpersTest, AHintAboveASpinnerIsHiddenFirst)
{
    auto spinner = showActivityIndicatorHUDWithMessage(*controller, "Loading");
    auto hint = showHintMessage(*controller, "No network", 5.0);
    // The choice goes by position, not by kind: the text hint lies above the spinner and is taken
    // although the call speaks of an activity indicator.
    hideActivityIndicatorView(*controller);
    EXPECT_TRUE(hint->hasFinished());
    EXPECT_FALSE(spinner->hasFinished());
    finishFade();
    EXPECT_EQ(hudsOn(*controller->view()), std::vector { spinner });
}

TEST_F(HUDHelpersTest, TheIconHintNeedsTextAndIconAndDefaultsItsMargin)
{
    auto icon = imageWithColor(UIColor::greenColor(), CGSizeMake(40, 30));
    // With either the icon or the text missing, the call returns null and adds nothing to the
    // view.
    EXPECT_EQ(showHintMessage(*controller, "Done", nullptr, 2.0), nullptr);
    EXPECT_EQ(showHintMessage(*controller, std::nullopt, icon, 2.0), nullptr);
    EXPECT_TRUE(hudsOn(*controller->view()).empty());

    // A margin of 0 stands for the default of 20; 8 is used as given.
    struct Case {
        float margin;
        CGFloat expected;
    } cases[] = { { 0, 20 }, { 8, 8 } };
    for (auto c : cases) {
        // No time passes between the rounds, so the second hint arrives while the first is still
        // up and must still end with its own margin.
        auto hud = showHintMessage(*controller, "Done", icon, 2.0, c.margin, CGSizeMake(120, 90));
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->margin(), c.expected);
        EXPECT_EQ(hud->minSize(), CGSizeMake(120, 90));
        EXPECT_EQ(hud->mode(), QVWProgressHUDIndicatorMode::CustomView);
    }

    auto hud = showHintMessage(*controller, "Done", icon, 2.0);
    // The icon sits in a container 6.5 taller at each end.
    auto container = hud->customView();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->frame().size, CGSizeMake(40, 43));
    ASSERT_EQ(container->subviews().size(), 1u);
    // The container is 30 + 13 = 43 high and as wide as the icon. The icon sits at its top left,
    // so all the spare 13 points are below it.
    EXPECT_EQ(container->subviews()[0]->frame(), CGRectMake(0, 0, 40, 30));
    window->layoutIfNeeded();
    // Layout could stretch or squeeze the container, so its size is checked again after a pass. It
    // must also end above the label.
    EXPECT_NEAR(container->frame().size.width, 40, 0.01);
    EXPECT_NEAR(container->frame().size.height, 43, 0.01);
    EXPECT_LT(CGRectGetMaxY(container->frame()), hud->label()->frame().origin.y);
}

TEST_F(HUDHelpersTest, IconHintsReuseOneHUDAndRestartItsDelay)
{
    auto icon = imageWithColor(UIColor::greenColor(), CGSizeMake(24, 24));
    auto first = showHintMessage(*controller, "Paired", icon, 2.0);
    clock.advance(1.0);
    // Asked for at 1.0 s, so the hint is now due to leave at 3.0 s instead of 2.0 s.
    auto second = showHintMessage(*controller, "Paired again", icon, 2.0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(hudsOn(*controller->view()).size(), 1u);
    EXPECT_EQ(second->label()->text(), "Paired again");

    clock.advance(1.5); // 2.5 s: the first delay would be over
    EXPECT_EQ(second->superview(), controller->view().get());
    EXPECT_EQ(second->alpha(), 1);
    // Brings the clock to 3.0 s, when the restarted delay ends.
    clock.advance(0.5);
    finishFade();
    EXPECT_EQ(second->superview(), nullptr);

    // Removed by its hide, the same HUD comes back on the next hint.
    auto third = showHintMessage(*controller, "Once more", icon, 1.0);
    // first keeps the HUD alive, so equal pointers mean the same object and not a new one at a
    // reused address.
    EXPECT_EQ(third, first);
    EXPECT_EQ(third->superview(), controller->view().get());
}

TEST_F(HUDHelpersTest, TheViewSpinnerSlotHoldsOneAtATime)
{
    // The two views split the 667-point screen into 300 and 367, so each can carry a HUD of its
    // own.
    auto a = UIView::make(CGRectMake(0, 0, 375, 300));
    auto b = UIView::make(CGRectMake(0, 300, 375, 367));
    controller->view()->addSubview(a);
    controller->view()->addSubview(b);

    auto onA = showActivityIndicatorViewWithTitle(*a, "Loading page");
    EXPECT_EQ(onA->superview(), a.get());
    EXPECT_EQ(onA->margin(), 15);
    // Showing a spinner on one view starts the hide of the one on the other, since both share a
    // single slot.
    auto onB = showActivityIndicatorViewWithTitle(*b, "Loading data");
    EXPECT_TRUE(onA->hasFinished());
    EXPECT_FALSE(onB->hasFinished());
    EXPECT_EQ(onB->label()->text(), "Loading data");

    // The slot does not depend on the view passed in: here it is the parent of both, which has no
    // HUD itself.
    hideActivityIndicatorView(*controller->view()); // any view hides B's
    EXPECT_TRUE(onB->hasFinished());
    finishFade();
    EXPECT_TRUE(hudsOn(*a).empty());
    EXPECT_TRUE(hudsOn(*b).empty());
    hideActivityIndicatorView(*a); // the slot's HUD is gone already: nothing visible
    EXPECT_TRUE(hudsOn(*b).empty());
}

TEST_F(HUDHelpersTest, TheViewTextHintIsMeasuredWithinTheScreen)
{
    // The last title has no space to break at, so it must wrap inside the word, and its height
    // must still stay within the limit.
    struct Case {
        std::string title;
        bool wraps;
    } cases[] = { { "Saved", false }, { "Bluetooth is off: turn it on in the settings and try again", true },
        { std::string(600, 'x'), true } };
    // 375 - 90 = 285 points, the widest a label may be.
    CGFloat maxWidth = UIScreen::mainScreen().bounds().size.width - 90;
    for (const auto& c : cases) {
        auto view = controller->view();
        auto hud = showWithTime(*view, 1.5, c.title);
        auto label = std::dynamic_pointer_cast<UILabel>(hud->customView());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(hud->mode(), QVWProgressHUDIndicatorMode::CustomView);
        EXPECT_EQ(label->text(), c.title);
        EXPECT_EQ(label->numberOfLines(), 0);
        EXPECT_TRUE(label->textColor()->isEqual(*UIColor::whiteColor()));
        // The white text sits on a dark panel.
        EXPECT_EQ(hud->bezelView()->style(), QVWHUDBackgroundViewStyle::SolidColor);
        EXPECT_LT(hud->bezelView()->color()->rgba().red, 0.3);
        EXPECT_GT(hud->bezelView()->color()->rgba().alpha, 0.5);
        // Taken before layout, so this is the size the helper measured; the checks after the
        // layout pass make sure it is kept.
        CGSize size = label->bounds().size;
        EXPECT_LE(size.width, maxWidth);
        EXPECT_LE(size.height, 100);
        // More than one and a half line heights means at least two lines, without tying the test
        // to exact font measures.
        if (c.wraps)
            EXPECT_GT(size.height, label->font()->lineHeight() * 1.5);
        else
            EXPECT_LT(size.width, maxWidth / 2);
        window->layoutIfNeeded();
        EXPECT_NEAR(label->frame().size.width, size.width, 0.01);
        EXPECT_NEAR(label->frame().size.height, size.height, 0.01);

        // Lets this hint leave before the next title is shown, so the rounds do not overlap.
        clock.advance(1.5);
        finishFade();
        EXPECT_EQ(hud->superview(), nullptr);
    }
}
