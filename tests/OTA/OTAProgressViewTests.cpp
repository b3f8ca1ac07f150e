/*
 * Checks the ring that shows upgrade progress: the number in its middle, the arc, the geometry at
 * very small sizes, and the finishing disc. A value given to setProgress sets the stored progress,
 * the text and the arc's end together, and the tests read all three back. Layout has to run before
 * paths and frames are compared. The finish is checked by its mask and animation as set up, not by
 * the picture drawn.
 */
#include "OTA/QVWOTAProgressView.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/CGPath.h"
#include "graphics/UIImage.h"
#include "support/VirtualClock.h"
#include "uikit/CABasicAnimation.h"
#include "uikit/CAShapeLayer.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

#include <gtest/gtest.h>

namespace {

std::string shownText(const QVWOTAProgressView& ring)
{
    auto text = ring.persentageLabel()->attributedText();
    return text ? text->string() : std::string();
}

TEST(OTAProgressView, ShowsWholePercentsAndIgnoresNegativeAndRepeatedValues)
{
    auto ring = QVWOTAProgressView::make(CGRectMake(0, 0, 200, 200));
    EXPECT_EQ(ring->progress(), 0);
    EXPECT_EQ(shownText(*ring), "0%");
    EXPECT_DOUBLE_EQ(ring->frontCircle()->strokeEnd(), 0);

    struct Case {
        long value;
        bool animated;
        long progress;
        const char* text;
    };
    // The rows run in order on one ring, so each starts from the last. 150 is cut to 100, and -5
    // changes nothing, which is why that row still expects 100 rather than 0.
    const Case cases[] = {
        { 150, false, 100, "100%" },
        { 100, false, 100, "100%" },
        { -5, false, 100, "100%" },
        { 37, true, 37, "37%" },
        { 38, true, 38, "38%" },
        { 0, false, 0, "0%" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ring->setProgress(c.value, c.animated);
        EXPECT_EQ(ring->progress(), c.progress);
        EXPECT_EQ(shownText(*ring), c.text);
        EXPECT_DOUBLE_EQ(ring->frontCircle()->strokeStart(), 0);
        // The arc's end is the fraction itself, 37 giving 0.37, and it is already there for
        // animated calls, with no waiting.
        EXPECT_DOUBLE_EQ(ring->frontCircle()->strokeEnd(), c.progress / 100.0);
    }

    // The number is large, the sign small.
    ring->setProgress(42);
    auto text = ring->persentageLabel()->attributedText();
    ASSERT_TRUE(text);
    EXPECT_DOUBLE_EQ(text->attributesAtIndex(0).font->pointSize(), 48);
    // Index 2 is the percent sign of "42%".
    EXPECT_DOUBLE_EQ(text->attributesAtIndex(2).font->pointSize(), 24);
}

TEST(OTAProgressView, RingLiesInsideTheEdgeAndNeverTurnsInsideOut)
{
    VirtualClock clock;
    struct Case {
        CGFloat width;
        CGFloat radius;
    };
    // The radius is half the width less 12: 100 - 12 = 88 and 12 - 12 = 0. At width 10 it would be
    // 5 - 12 = -7, so it is held at 0.
    for (const Case c : { Case { 200, 88 }, Case { 24, 0 }, Case { 10, 0 } }) {
        SCOPED_TRACE(c.width);
        auto ring = QVWOTAProgressView::make(CGRectMake(0, 0, c.width, c.width));
        ring->layoutIfNeeded();
        auto box = ring->backgroundCircle()->path()->boundingBox();
        EXPECT_DOUBLE_EQ(box.origin.x, 12);
        EXPECT_DOUBLE_EQ(box.origin.y, 12);
        EXPECT_DOUBLE_EQ(box.size.width, 2 * c.radius);
        EXPECT_EQ(ring->frontCircle()->path(), ring->backgroundCircle()->path());
        EXPECT_DOUBLE_EQ(ring->layer()->cornerRadius(), c.width / 2);
    }

    auto ring = QVWOTAProgressView::make(CGRectMake(0, 0, 200, 200));
    ring->layoutIfNeeded();
    EXPECT_EQ(ring->frontCircle()->lineCap(), kCALineCapRound);
    EXPECT_DOUBLE_EQ(ring->frontCircle()->lineWidth(), 6);
    EXPECT_DOUBLE_EQ(ring->finishContainerView()->frame().size.width, 192);
    EXPECT_DOUBLE_EQ(ring->finishContainerView()->frame().size.height, 194);
    EXPECT_DOUBLE_EQ(ring->finishContainerView()->alpha(), 0);

    // Turning changes nothing.
    ring->setProgress(30);
    ring->startRotation();
    EXPECT_EQ(ring->progress(), 30);
    EXPECT_DOUBLE_EQ(ring->frontCircle()->strokeEnd(), 0.3);

    // The size of the outside picture.
    auto outside = qv_bluetoothUIImage("OTA_Circle_outside");
    ASSERT_TRUE(outside);
    EXPECT_EQ(ring->intrinsicContentSize(), outside->size());
}

TEST(OTAProgressView, FinishRevealsTheDiscFromItsRim)
{
    VirtualClock clock;
    auto ring = QVWOTAProgressView::make(CGRectMake(0, 0, 200, 200));
    ring->layoutIfNeeded();
    ring->animateFinish();
    const auto& mask = ring->mLayer();
    ASSERT_TRUE(mask);
    EXPECT_EQ(ring->finishContainerView()->layer()->mask(), mask);
    EXPECT_DOUBLE_EQ(ring->finishContainerView()->alpha(), 1);
    EXPECT_DOUBLE_EQ(mask->cornerRadius(), 96);
    // A border is drawn inward from the layer's edge. At 96, half the disc's 192 width, it covers
    // the whole mask, so growing borderWidth uncovers the disc from the rim to the middle.
    EXPECT_DOUBLE_EQ(mask->borderWidth(), 96);
    auto reveal = std::dynamic_pointer_cast<CABasicAnimation>(mask->animationForKey("reveal"));
    ASSERT_TRUE(reveal);
    EXPECT_DOUBLE_EQ(reveal->duration(), 0.45);
    EXPECT_EQ(reveal->keyPath(), "borderWidth");
}

} // namespace
