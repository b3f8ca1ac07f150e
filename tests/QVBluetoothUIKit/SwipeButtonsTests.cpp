/*
 * Tests the parts of a swipeable row separately from finger input: the strip that lays out
 * buttons, the button factories, the transitions, the easing curves, expansion and the overlay
 * laid over a table. A strip is made from buttons, a direction, settings and a safe inset, then
 * driven by a progress from 0 (closed) to 1 (open) or by an expansion offset. Expected frames
 * follow from button widths, so the buttons are made with round sizes. Where animation or
 * postponed work is involved, a VirtualClock moves time on before results are read.
 */
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeAnimation.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeButton.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeButtonsView.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableCell.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableInputOverlay.h"

#include "graphics/CGImage.h"
#include "graphics/UIColor.h"
#include "support/VirtualClock.h"
#include "uikit/CAShapeLayer.h"
#include "uikit/GeometryPrinters.h"
#include "uikit/UIEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::shared_ptr<UIView>> buttonsOfWidths(const std::vector<CGFloat>& widths)
{
    std::vector<std::shared_ptr<UIView>> buttons;
    for (CGFloat width : widths)
        buttons.push_back(std::make_shared<UIButton>(CGRectMake(0, 0, width, 44)));
    return buttons;
}

// The x positions come in the strip's own order, from left to right on screen. For a right-hand
// strip that is the reverse of the order the caller passed in.
std::vector<CGFloat> buttonXs(const QVWSwipeButtonsView& strip)
{
    std::vector<CGFloat> xs;
    for (const auto& button : strip.buttons())
        xs.push_back(button->frame().origin.x);
    return xs;
}

// Where the corners of a layer's bounds land (x, relative to its position) through its transform.
std::vector<CGFloat> projectedCornerXs(const CALayer& layer)
{
    const CATransform3D& m = layer.transform();
    const CGFloat halfWidth = layer.bounds().size.width / 2, halfHeight = layer.bounds().size.height / 2;
    std::vector<CGFloat> xs;
    // The corners come out left top, left bottom, right top, right bottom, so indexes 0 and 2 give
    // the two vertical edges.
    for (CGFloat x : { -halfWidth, halfWidth }) {
        for (CGFloat y : { -halfHeight, halfHeight }) {
            // Points are row vectors with z = 0, so the third row of the matrix plays no part.
            // Dividing by w applies the perspective: a point turned away from the viewer gets w
            // above 1 and moves towards the centre.
            const CGFloat w = x * m.m14 + y * m.m24 + m.m44;
            xs.push_back((x * m.m11 + y * m.m21 + m.m41) / w);
        }
    }
    return xs;
}

}

TEST(SwipeButtonsTests, StripWidthFollowsTheWidestButtonUnlessWidthsMayDiffer)
{
    auto settings = QVWSwipeSettings::make();
    auto same = QVWSwipeButtonsView::make(buttonsOfWidths({ 60, 80, 70 }), QVWSwipeDirection::LeftToRight, *settings, 0);
    // By default each button takes the widest width, so three buttons make 3 * 80 = 240.
    EXPECT_EQ(same->frame().size.width, 240);
    for (const auto& button : same->buttons())
        EXPECT_EQ(button->frame().size.width, 80);
    EXPECT_EQ(buttonXs(*same), (std::vector<CGFloat> { 0, 80, 160 }));

    settings->allowsButtonsWithDifferentWidth = true;
    settings->buttonsDistance = 5;
    auto different = QVWSwipeButtonsView::make(buttonsOfWidths({ 60, 80, 70 }), QVWSwipeDirection::LeftToRight, *settings, 0);
    // With own widths and gaps the total is 60 + 80 + 70 + 2 * 5 = 220. The buttons start at 0, 60
    // + 5 = 65 and 65 + 80 + 5 = 150; no gap follows the last one.
    EXPECT_EQ(different->frame().size.width, 220);
    EXPECT_EQ(buttonXs(*different), (std::vector<CGFloat> { 0, 65, 150 }));

    // A safe inset widens the strip and its edge button, whose title keeps clear of it.
    auto inset = QVWSwipeButtonsView::make(buttonsOfWidths({ 60, 80, 70 }), QVWSwipeDirection::RightToLeft, *settings, 30);
    EXPECT_EQ(inset->frame().size.width, 250);
    // A right strip is reversed, so its last button is the caller's first, 60 wide. It takes the
    // whole inset: 60 + 30 = 90.
    auto* edge = static_cast<UIButton*>(inset->buttons().back().get());
    EXPECT_EQ(edge->frame().size.width, 90);
    EXPECT_EQ(edge->contentEdgeInsets().right, 30);
}

TEST(SwipeButtonsTests, RightStripShowsTheCallersFirstButtonAtTheOuterEdge)
{
    auto x = std::make_shared<UIButton>(CGRectMake(0, 0, 50, 44));
    auto y = std::make_shared<UIButton>(CGRectMake(0, 0, 50, 44));
    auto z = std::make_shared<UIButton>(CGRectMake(0, 0, 50, 44));
    auto strip = QVWSwipeButtonsView::make({ x, y, z }, QVWSwipeDirection::RightToLeft, *QVWSwipeSettings::make(), 0);
    // The reversal puts the caller's first button at the outer right edge, at x = 100. Code that
    // turns a position in the strip into the caller's index has to undo this for right strips.
    EXPECT_EQ(strip->buttons(), (std::vector<std::shared_ptr<UIView>> { z, y, x }));
    EXPECT_EQ(x->frame().origin.x, 100);
    EXPECT_EQ(strip->container()->subviews().size(), 3u);
}

TEST(SwipeButtonsTests, FactoriesPadTenPointsUnlessGivenInsets)
{
    auto padded = QVWSwipeButton::buttonWithTitle(std::string("Delete"), UIColor::redColor());
    EXPECT_EQ(padded->contentEdgeInsets(), (UIEdgeInsets { 0, 10, 0, 10 }));
    EXPECT_EQ(padded->titleForState(UIControlStateNormal), "Delete");
    EXPECT_TRUE(padded->titleColorForState(UIControlStateNormal)->isEqual(*UIColor::whiteColor()));
    // Sized to its title plus the padding.
    EXPECT_GT(padded->frame().size.width, 20);

    auto inset = QVWSwipeButton::buttonWithTitle(std::string("More"), UIColor::grayColor(), UIEdgeInsets { 1, 2, 3, 4 });
    EXPECT_EQ(inset->contentEdgeInsets(), (UIEdgeInsets { 1, 2, 3, 4 }));
    // A single number is a side padding: 25 goes to the left and right, while top and bottom stay
    // 0.
    auto explicitPadding = QVWSwipeButton::buttonWithTitle(std::string("Flag"), UIColor::grayColor(), 25L);
    EXPECT_EQ(explicitPadding->contentEdgeInsets(), (UIEdgeInsets { 0, 25, 0, 25 }));

    // An explicit width replaces the one worked out from the title and padding.
    explicitPadding->setButtonWidth(120);
    EXPECT_EQ(explicitPadding->frame().size.width, 120);
}

TEST(SwipeButtonsTests, TransitionsPlaceButtonsClosedAndOpen)
{
    struct Case {
        QVWSwipeTransition transition;
        QVWSwipeDirection direction;
        std::vector<CGFloat> closed;
        std::vector<CGFloat> open;
    };
    // Three buttons 50 wide, no gaps: a strip 150 wide.
    const auto left = QVWSwipeDirection::LeftToRight, right = QVWSwipeDirection::RightToLeft;
    // The open positions are the same in each row; only the closed ones tell the transitions
    // apart. Border stacks the buttons at the content's edge: 150 - 50 = 100 on the left strip, 0
    // on the right. Static shifts them by a full strip width towards the content, so 0 becomes 150
    // or -150. Clip centres them on that edge: 150 - 25 = 125, or 0 - 25 = -25. Drag leaves them
    // in place, as does an unknown value; Transition3D does too, because it turns the container
    // instead.
    const std::vector<Case> cases {
        { QVWSwipeTransition::Border, left, { 100, 100, 100 }, { 0, 50, 100 } },
        { QVWSwipeTransition::Border, right, { 0, 0, 0 }, { 0, 50, 100 } },
        { QVWSwipeTransition::Static, left, { 150, 200, 250 }, { 0, 50, 100 } },
        { QVWSwipeTransition::Static, right, { -150, -100, -50 }, { 0, 50, 100 } },
        { QVWSwipeTransition::Drag, left, { 0, 50, 100 }, { 0, 50, 100 } },
        { QVWSwipeTransition::Drag, right, { 0, 50, 100 }, { 0, 50, 100 } },
        { QVWSwipeTransition::Clip, left, { 125, 125, 125 }, { 0, 50, 100 } },
        { QVWSwipeTransition::Clip, right, { -25, -25, -25 }, { 0, 50, 100 } },
        { QVWSwipeTransition::Transition3D, left, { 0, 50, 100 }, { 0, 50, 100 } },
        { static_cast<QVWSwipeTransition>(9), left, { 0, 50, 100 }, { 0, 50, 100 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.transition)) + (c.direction == left ? " left" : " right"));
        auto strip = QVWSwipeButtonsView::make(buttonsOfWidths({ 50, 50, 50 }), c.direction, *QVWSwipeSettings::make(), 0);
        // Progress 0 is applied before 1 on the same strip, so opening also has to undo the closed
        // positions.
        strip->transition(c.transition, 0);
        EXPECT_EQ(buttonXs(*strip), c.closed);
        strip->transition(c.transition, 1);
        EXPECT_EQ(buttonXs(*strip), c.open);
    }
}

TEST(SwipeButtonsTests, ClipOpensEachButtonFromItsCentreWithMasks)
{
    auto strip = QVWSwipeButtonsView::make(buttonsOfWidths({ 50, 50 }), QVWSwipeDirection::LeftToRight, *QVWSwipeSettings::make(), 0);
    strip->transition(QVWSwipeTransition::Clip, 0.5);
    // The cast result is asserted before its path is read, since a missing mask or another kind of
    // layer would give a null pointer.
    auto mask = std::dynamic_pointer_cast<CAShapeLayer>(strip->buttons()[0]->layer()->mask());
    ASSERT_NE(mask, nullptr);
    // dx = round(25 * 0.5) = 13: the mask keeps the middle 50 - 26 + 1.5 points.
    EXPECT_EQ(mask->path()->boundingBox(), CGRectMake(12.5, 0, 25.5, 44));

    // A strip with one button opens without a mask.
    auto single = QVWSwipeButtonsView::make(buttonsOfWidths({ 50 }), QVWSwipeDirection::LeftToRight, *QVWSwipeSettings::make(), 0);
    single->transition(QVWSwipeTransition::Clip, 0.5);
    EXPECT_EQ(single->buttons()[0]->layer()->mask(), nullptr);
}

TEST(SwipeButtonsTests, ThreeDimensionalTransitionUnfoldsTheStripFromTheContentsSide)
{
    for (auto direction : { QVWSwipeDirection::LeftToRight, QVWSwipeDirection::RightToLeft }) {
        const bool left = direction == QVWSwipeDirection::LeftToRight;
        SCOPED_TRACE(left ? "left" : "right");
        auto strip = QVWSwipeButtonsView::make(buttonsOfWidths({ 50, 50, 50 }), direction, *QVWSwipeSettings::make(), 0);
        const CALayer& layer = *strip->container()->layer();
        // Corner x through the transform: [outer top, outer bottom, inner top, inner bottom] for
        // the left strip, mirrored for the right one.
        const CGFloat side = left ? 1 : -1;
        strip->transition3D(0);
        auto closed = projectedCornerXs(layer);
        // The corner list starts at the left edge, which is the outer edge of a left strip but the
        // inner edge of a right one. Swapping both pairs puts the outer edge first for either
        // direction.
        if (!left) {
            std::swap(closed[0], closed[2]);
            std::swap(closed[1], closed[3]);
        }
        // Closed, it stands folded back at the content's side: its outer edge there, its inner
        // edge 150 points deep, pulled towards the middle by the 400-point perspective.
        EXPECT_NEAR(closed[0], 75 * side, 1e-9);
        // At a depth of 150 the divisor is 1 + 150 / 400 = 1.375, so the edge at 75 appears at
        // about 54.5.
        EXPECT_NEAR(closed[2], 75 * side / 1.375, 1e-9);
        strip->transition3D(0.5);
        const auto half = projectedCornerXs(layer);
        // Halfway, the strip looks narrower than its full 150 points but has clearly left the
        // folded position.
        EXPECT_GT(std::abs(half[0] - half[2]), 60);
        EXPECT_LT(std::abs(half[0] - half[2]), 150);
        // Open, it lies flat where it belongs, under the perspective alone.
        strip->transition3D(1);
        // A flat layer has w = 1, so the corners land exactly at half the width, 75, on each side.
        EXPECT_EQ(projectedCornerXs(layer), (std::vector<CGFloat> { -75, -75, 75, 75 }));
        CATransform3D perspective = CATransform3DIdentity;
        perspective.m34 = -1.0 / 400;
        // The exact comparison shows that no rotation or shift is left over once the strip is
        // open.
        EXPECT_EQ(layer.transform(), perspective);
    }
}

TEST(SwipeButtonsTests, EasingFunctionsFromStartToEnd)
{
    // The expected value is 100 + 200 * f, with f the curve's output for the elapsed share of the
    // duration. Code 1 squares it: 0.5 gives 0.25, hence 150. Code 4 cubes it: 0.125, hence 125.
    // Codes 7 and 8 mirror each other, so their values at the midpoint add up to 400. The unknown
    // codes 42 and -3 give the same 275 as code 5.
    struct Case {
        int code;
        double elapsed;
        CGFloat expected;
    };
    // From 100 to 300 over one second.
    const std::vector<Case> cases {
        { 0, 0.25, 150 },
        { 1, 0.5, 150 },
        { 2, 0.5, 250 },
        { 3, 0.25, 125 },
        { 3, 0.75, 275 },
        { 4, 0.5, 125 },
        { 5, 0.5, 275 },
        { 6, 0.25, 112.5 },
        { 7, 0.5, 146.875 },
        { 8, 0.5, 253.125 },
        { 9, 0.5, 200 },
        { 42, 0.5, 275 },
        { -3, 0.5, 275 },
        { 0, 0, 100 },
    };
    // The times and end points are arguments of value, so one object serves all rows and only its
    // curve is switched.
    QVWSwipeAnimation animation;
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " at " + std::to_string(c.elapsed));
        animation.easingFunction = static_cast<QVWSwipeEasingFunction>(c.code);
        EXPECT_NEAR(animation.value(c.elapsed, 1, 100, 300), c.expected, 1e-9);
    }
    for (int code = 0; code <= 10; ++code) {
        SCOPED_TRACE(code);
        animation.easingFunction = static_cast<QVWSwipeEasingFunction>(code);
        // The end has to be hit exactly, with no tolerance, or a settled row would rest a fraction
        // off its place. Elapsed time beyond the duration is held at the end too.
        EXPECT_EQ(animation.value(1, 1, 100, 300), 300);
        EXPECT_EQ(animation.value(7, 1, 100, 300), 300);
        // No duration: straight to the end, never 0 / 0.
        EXPECT_EQ(animation.value(0, 0, 100, 300), 300);
        EXPECT_EQ(animation.value(0.1, -1, 100, 300), 300);
    }
    // In-out bounce meets itself in the middle.
    animation.easingFunction = QVWSwipeEasingFunction::InOutBounce;
    // The curve is made of two halves that switch at 0.5; a jump there would show as a jerk
    // halfway.
    EXPECT_NEAR(animation.value(0.5 - 1e-9, 1, 100, 300), animation.value(0.5, 1, 100, 300), 1e-6);
}

TEST(SwipeButtonsTests, AnimationDurationSetsAllThreeAnimations)
{
    auto settings = QVWSwipeSettings::make();
    EXPECT_DOUBLE_EQ(settings->animationDuration(), 0.3);
    // One setter writes to the show, hide and stretch animations, so a test that wants a single
    // one to differ has to set that animation's own duration. The expansion has a separate
    // duration of 0.2.
    settings->setAnimationDuration(0.6);
    EXPECT_DOUBLE_EQ(settings->showAnimation->duration, 0.6);
    EXPECT_DOUBLE_EQ(settings->hideAnimation->duration, 0.6);
    EXPECT_DOUBLE_EQ(settings->stretchAnimation->duration, 0.6);
    EXPECT_EQ(QVWSwipeExpansionSettings::make()->animationDuration, 0.2);
}

TEST(SwipeButtonsTests, ExpansionFillsBehindTheButtonAndCollapsesBack)
{
    VirtualClock clock;
    auto cell = QVWSwipeTableCell::make();
    auto buttons = buttonsOfWidths({ 50, 50, 50 });
    buttons[0]->setBackgroundColor(UIColor::redColor());
    // A see-through button lends its picture to the expansion's fill.
    buttons[1]->setBackgroundColor(UIColor::clearColor());
    // Two by two pixels of 4 bytes make 16 bytes, in rows of 8. The image pointer is kept so that
    // the fill's contents can be compared with it.
    auto picture = CGImage::createWithData(std::vector<std::uint8_t>(4 * 4, 0x80).data(), 2, 2, 8, CGBitmapLayout::native());
    buttons[1]->layer()->setContents(picture);
    auto strip = QVWSwipeButtonsView::make(buttons, QVWSwipeDirection::LeftToRight, *QVWSwipeSettings::make(), 0);
    strip->setCell(cell);

    QVWSwipeExpansionSettings settings;
    // The index is in the caller's order, which on a left strip is also the order on screen, so 1
    // is the middle button.
    settings.buttonIndex = 1;
    strip->expandToOffset(220, settings);
    ASSERT_EQ(strip->getExpandedButton(), buttons[1]);
    EXPECT_EQ(strip->expansionBackground()->layer()->contents(), picture);
    // The wait is longer than the 0.2 s default of the expansion settings, so the frames below are
    // final.
    clock.advance(0.3);
    // Edge layout: the button goes to the inner edge of the grown container; the fill covers the rest.
    EXPECT_EQ(strip->container()->frame(), CGRectMake(0, 0, 220, 44));
    // The container has grown from 150 to 220, so the button's place at the inner edge is 220 - 50
    // = 170.
    EXPECT_EQ(buttons[1]->frame().origin.x, 170);
    // The fill runs from -100 to 170 and so ends where the button begins; starting left of the
    // container leaves no gap at the outer edge.
    EXPECT_EQ(strip->expansionBackground()->frame(), CGRectMake(-100, 0, 270, 44));

    strip->endExpansionAnimated(true);
    // The expanded button is forgotten as soon as the collapse starts, while the frames still need
    // the animation to get back.
    EXPECT_EQ(strip->getExpandedButton(), nullptr);
    clock.advance(0.3);
    EXPECT_EQ(strip->container()->frame(), strip->bounds());
    EXPECT_EQ(buttonXs(*strip), (std::vector<CGFloat> { 0, 50, 100 }));
    // Three subviews again means that the fill has been taken out of the container.
    EXPECT_EQ(strip->container()->subviews().size(), 3u);

    // An expansion colour is worn while expanded only.
    settings.buttonIndex = 0;
    settings.expansionColor = UIColor::blueColor();
    strip->expandToOffset(220, settings);
    EXPECT_TRUE(buttons[0]->backgroundColor()->isEqual(*UIColor::blueColor()));
    strip->endExpansionAnimated(false);
    EXPECT_TRUE(buttons[0]->backgroundColor()->isEqual(*UIColor::redColor()));
}

TEST(SwipeButtonsTests, TableOverlayWithoutACellLeavesAfterHitTesting)
{
    VirtualClock clock;
    auto table = UIView::make(CGRectMake(0, 0, 320, 480));
    auto overlay = QVWSwipeTableInputOverlay::make(table->bounds());
    table->addSubview(overlay);
    UIEvent event({}, 0);
    // The overlay answers no view, so the search goes on and the table behind it receives the
    // touch.
    EXPECT_EQ(overlay->hitTest(CGPointMake(10, 10), nullptr), nullptr);
    EXPECT_EQ(table->hitTest(CGPointMake(10, 10), &event), table);
    // Still there while the table walks its subviews; gone right after.
    EXPECT_EQ(overlay->superview(), table.get());
    // Advancing by zero runs work that is already due without moving time. Removal is put off like
    // this because it changes the subview list that the hit test is walking through.
    clock.advance(0);
    EXPECT_EQ(overlay->superview(), nullptr);
}
