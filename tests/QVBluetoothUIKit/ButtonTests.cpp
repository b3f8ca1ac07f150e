/*
 * Checks the styled button, the corner button and the gradient view through the colours and
 * geometry of their layers. A style decides the fill, border, title colours and corner radius, and
 * pressing, disabling or greying the button then swaps colours on top of that. Layout runs before
 * sizes are read, because radius and gradient size follow the frame. The colour helpers return
 * assertion results, so a failure prints the colour it found.
 */
#include "QVBluetoothUIKit/BaseView/CornerButton.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/BaseView/QVWGradientView.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "support/VirtualClock.h"
#include "uikit/CAAnimation.h"
#include "uikit/CAGradientLayer.h"
#include "uikit/CAMediaTimingFunction.h"
#include "uikit/TouchInjector.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

::testing::AssertionResult isHex(const CGColorRef& color, const char* hex, double alpha = 1)
{
    // A missing colour becomes a readable failure instead of a null access.
    if (!color)
        return ::testing::AssertionFailure() << "no colour, expected " << hex;
    CGColorRGBA expected = colorWithHex(hex, alpha)->rgba();
    CGColorRGBA got = color->rgba();
    // The tolerance is half of one 8-bit step, so rounding passes while a channel that is one step
    // off, such as 254 for 255, fails.
    auto near = [](CGFloat a, CGFloat b) { return std::abs(a - b) < 0.5 / 255; };
    if (near(got.red, expected.red) && near(got.green, expected.green) && near(got.blue, expected.blue) && near(got.alpha, expected.alpha))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got rgba(" << got.red * 255 << "," << got.green * 255 << "," << got.blue * 255 << ","
                                         << got.alpha << "), expected " << hex;
}

::testing::AssertionResult isHex(const std::shared_ptr<UIColor>& color, const char* hex, double alpha = 1)
{
    // A null UIColor is passed on as an empty CGColorRef, which the overload above reports as
    // missing.
    return isHex(color ? color->CGColor() : CGColorRef(), hex, alpha);
}

::testing::AssertionResult showsColours(const QVWButton& button, const char* from, const char* to)
{
    const auto& colors = button.backGradientLayer()->colors();
    // Checked before indexing, since the code below reads exactly two colours.
    if (colors.size() != 2)
        return ::testing::AssertionFailure() << colors.size() << " colours";
    if (auto first = isHex(colors[0], from); !first)
        return first;
    return isHex(colors[1], to);
}

} // namespace

TEST(QVWButton, EveryStyleOnTopOfTheFirst)
{
    // Styles 2 to 7 hide the gradient, but its layer keeps the colours of style 0, which is why
    // they repeat in the table. Style 1 shows a gradient from white to white, and style 8 gives
    // the same values as style 0. The radius is half the height, 44 / 2 = 22, except for styles 6
    // and 7, where it is 6.
    struct Case {
        int style;
        bool gradientShown;
        const char* gradientFrom;     // normal gradient colours
        const char* gradientTo;
        std::optional<const char*> background;
        std::optional<const char*> border;
        const char* titleNormal;
        const char* titleHighlighted;
        const char* titleDisabled;
        CGFloat cornerRadius;          // at 300 x 44
    } cases[] = {
        { 0, true, "2EBAFF", "2479FF", std::nullopt, std::nullopt, "FFFFFF", "FFFFFF", "FFFFFF", 22 },
        { 1, true, "FFFFFF", "FFFFFF", std::nullopt, std::nullopt, "0093CB", "46B4DD", "0093CB", 22 },
        { 2, false, "2EBAFF", "2479FF", "FFFFFF", "9B9B9B", "414141", "B6B6B6", "FFFFFF", 22 },
        { 3, false, "2EBAFF", "2479FF", "FFFFFF", "1EABE1", "1EABE1", "B6B6B6", "FFFFFF", 22 },
        { 4, false, "2EBAFF", "2479FF", std::nullopt, "FFFFFF", "FFFFFF", "B6B6B6", "FFFFFF", 22 },
        { 5, false, "2EBAFF", "2479FF", std::nullopt, "9B9B9B", "9B9B9B", "B6B6B6", "FFFFFF", 22 },
        { 6, false, "2EBAFF", "2479FF", "5D8DE4", std::nullopt, "FFFFFF", "FFFFFF", "FFFFFF", 6 },
        { 7, false, "2EBAFF", "2479FF", std::nullopt, "5D8DE4", "5D8DE4", "FFFFFF", "FFFFFF", 6 },
        { 8, true, "2EBAFF", "2479FF", std::nullopt, std::nullopt, "FFFFFF", "FFFFFF", "FFFFFF", 22 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        auto button = QVWButton::initWithButtonStyle(static_cast<QVWButtonStyle>(c.style));
        button->setFrame(CGRectMake(0, 0, 300, 44));
        button->layoutIfNeeded();
        EXPECT_EQ(static_cast<int>(button->style()), c.style);
        EXPECT_EQ(button->backGradientLayer()->isHidden(), !c.gradientShown);
        EXPECT_TRUE(showsColours(*button, c.gradientFrom, c.gradientTo));
        if (c.background) {
            EXPECT_TRUE(isHex(button->backgroundColor(), *c.background));
        } else if (c.style >= 4 && c.style != 6 && c.style != 8) {
            EXPECT_EQ(button->backgroundColor()->alpha(), 0);
        }
        if (c.border) {
            EXPECT_EQ(button->layer()->borderWidth(), 1);
            EXPECT_TRUE(isHex(button->layer()->borderColor(), *c.border));
        } else {
            EXPECT_EQ(button->layer()->borderWidth(), 0);
        }
        EXPECT_TRUE(isHex(button->titleColorForState(UIControlStateNormal), c.titleNormal));
        EXPECT_TRUE(isHex(button->titleColorForState(UIControlStateHighlighted), c.titleHighlighted));
        EXPECT_TRUE(isHex(button->titleColorForState(UIControlStateDisabled), c.titleDisabled));
        EXPECT_EQ(button->layer()->cornerRadius(), c.cornerRadius);
        EXPECT_EQ(button->titleLabel()->font()->pointSize(), 16);
    }
}

TEST(QVWButton, GradientIsASquareClippedToTheCapsule)
{
    auto button = QVWButton::make(CGRectMake(0, 0, 300, 44));
    button->layoutIfNeeded();
    // The side of the square is the button's width, 300, and the layer mask cuts it down to the
    // visible height of 44.
    EXPECT_EQ(button->backGradientLayer()->frame(), CGRectMake(0, 0, 300, 300));
    EXPECT_TRUE(button->layer()->masksToBounds());
    EXPECT_EQ(button->layer()->cornerRadius(), 22);
    // The gradient must be the first sublayer, at the bottom, or it would cover the title.
    EXPECT_EQ(button->layer()->sublayers().front(), button->backGradientLayer());

    button->setEnabled(false);
    // Disabling swaps in a paler pair of colours, and enabling restores the normal pair.
    EXPECT_TRUE(showsColours(*button, "90DEFF", "87ACFF"));
    button->setEnabled(true);
    EXPECT_TRUE(showsColours(*button, "2EBAFF", "2479FF"));

    // A radius of its own survives later layouts.
    auto solid = QVWButton::initWithButtonStyle(QVWButtonStyle::SolidBlue);
    solid->setFrame(CGRectMake(0, 0, 200, 60));
    solid->layoutIfNeeded();
    // Half of the height would be 30, so this shows that the style's fixed radius wins.
    EXPECT_EQ(solid->layer()->cornerRadius(), 6);
    solid->setCornerRediu(10);
    solid->setFrame(CGRectMake(0, 0, 200, 80));
    solid->layoutIfNeeded();
    // The second layout, at height 80, must not replace the 10 with the style's 6 or with half the
    // height, 40.
    EXPECT_EQ(solid->layer()->cornerRadius(), 10);
}

TEST(QVWButton, PressingChangesTheFillAndTheGreyOneStaysGrey)
{
    VirtualClock clock;
    auto window = UIWindow::make();
    window->makeKeyAndVisible();
    auto button = QVWButton::make(CGRectMake(20, 100, 300, 44));
    auto outlined = QVWButton::initWithButtonStyle(QVWButtonStyle::WhiteGrayBorder);
    outlined->setFrame(CGRectMake(20, 200, 300, 44));
    window->addSubview(button);
    window->addSubview(outlined);
    // The buttons need their final place in the window before a touch can be aimed at them.
    window->layoutIfNeeded();

    auto touch = TouchInjector::touchDown(TouchInjector::screenPointOfView(*button));
    ASSERT_TRUE(touch);
    EXPECT_TRUE(button->isHighlighted());
    // While pressed, both ends of the gradient get the same colour, so the fill looks flat.
    EXPECT_TRUE(showsColours(*button, "1D6CE2", "1D6CE2"));
    TouchInjector::touchUp(touch);
    EXPECT_TRUE(showsColours(*button, "2EBAFF", "2479FF"));

    // The button takes on the disabled colours but stays enabled, so it still receives touches.
    // Pressing and releasing must then leave the fill alone, and switching the flag off brings the
    // normal colours back.
    button->setGrayEnble(true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(showsColours(*button, "90DEFF", "87ACFF"));
    touch = TouchInjector::touchDown(TouchInjector::screenPointOfView(*button));
    EXPECT_TRUE(showsColours(*button, "90DEFF", "87ACFF"));
    TouchInjector::touchUp(touch);
    EXPECT_TRUE(showsColours(*button, "90DEFF", "87ACFF"));
    button->setGrayEnble(false);
    EXPECT_TRUE(showsColours(*button, "2EBAFF", "2479FF"));

    touch = TouchInjector::touchDown(TouchInjector::screenPointOfView(*outlined));
    // An outlined button has no visible gradient, so the press shows in the border and title,
    // which change to the same grey.
    EXPECT_TRUE(isHex(outlined->layer()->borderColor(), "B6B6B6"));
    EXPECT_TRUE(isHex(outlined->currentTitleColor(), "B6B6B6"));
    TouchInjector::touchUp(touch);
    EXPECT_TRUE(isHex(outlined->layer()->borderColor(), "9B9B9B"));
}

TEST(CornerButton, TakesItsColourFromTheSetUpAndFadesWhileDisabled)
{
    auto button = CornerButton::make(CGRectMake(0, 0, 120, 40));
    button->setBackgroundColor(UIColor::redColor());
    // Called by hand because no nib loads this button. The background is set first, as a nib would
    // do it, and this red is what comes back when the button is enabled again.
    button->awakeFromNib();
    EXPECT_EQ(button->layer()->cornerRadius(), 20);

    button->setEnabled(false);
    CGColorRGBA disabled = button->backgroundColor()->rgba();
    // The disabled colour is fixed and not derived from the red. Its channels are 25, 204 and 249
    // divided by 256, not 255, so a hex colour with the same bytes would miss the tolerance of
    // 1e-6.
    EXPECT_NEAR(disabled.red, 0.09765625, 1e-6);
    EXPECT_NEAR(disabled.green, 0.796875, 1e-6);
    EXPECT_NEAR(disabled.blue, 0.97265625, 1e-6);
    EXPECT_NEAR(disabled.alpha, 0.5, 1e-6);
    button->setEnabled(true);
    EXPECT_TRUE(UIColorIsEqual(button->backgroundColor(), UIColor::redColor()));
}

TEST(QVWGradientView, TopToBottomAndAnimatedColourChanges)
{
    VirtualClock clock;
    auto view = QVWGradientView::make(CGRectMake(0, 0, 100, 200));
    // Start and end differ in y alone, so the colours run from top to bottom.
    EXPECT_EQ(view->gradientLayer().startPoint(), CGPointMake(1, 0));
    EXPECT_EQ(view->gradientLayer().endPoint(), CGPointMake(1, 1));
    EXPECT_FALSE(view->locations());
    // The gradient is the view's own layer and not a sublayer, so it follows the view's frame
    // without extra layout code.
    EXPECT_EQ(&view->gradientLayer(), view->layer().get());

    view->setColors({ colorWithHex("FF0000"), colorWithHex("0000FF") });
    ASSERT_EQ(view->gradientLayer().colors().size(), 2u);
    EXPECT_TRUE(isHex(view->gradientLayer().colors()[0], "FF0000"));
    // Without a duration the colours change at once and no animation is added.
    EXPECT_FALSE(view->gradientLayer().animationForKey("basicAnimation"));

    view->setColors({ colorWithHex("00FF00"), colorWithHex("000000") }, 0.5, 7);
    // The layer holds the new colours right away; the animation covers just the visible change.
    EXPECT_TRUE(isHex(view->gradientLayer().colors()[0], "00FF00"));
    EXPECT_EQ(view->colors().size(), 2u);
    auto animation = view->gradientLayer().animationForKey("basicAnimation");
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->duration(), 0.5);

    struct Curve {
        int curve;
        const std::string& name;
    } curves[] = {
        { 0, kCAMediaTimingFunctionEaseInEaseOut },
        { 1, kCAMediaTimingFunctionEaseIn },
        { 2, kCAMediaTimingFunctionEaseOut },
        { 3, kCAMediaTimingFunctionLinear },
        { 7, kCAMediaTimingFunctionEaseInEaseOut },
    };
    for (const auto& c : curves) {
        auto function = QVWGradientView::timeingFunctionWithAnimationCurve(c.curve);
        auto expected = CAMediaTimingFunction::functionWithName(c.name);
        // Two curve objects cannot be compared directly, so they are sampled. The middle alone
        // would not do: ease in, ease out and linear both give 0.5 at 0.5.
        for (double t : { 0.25, 0.5, 0.75 })
            EXPECT_DOUBLE_EQ(function->evaluate(t), expected->evaluate(t)) << "curve " << c.curve;
    }
    // The animation above was started with curve 7, so it must carry the fallback curve too.
    EXPECT_DOUBLE_EQ(animation->timingFunction()->evaluate(0.25),
        CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut)->evaluate(0.25));
}
