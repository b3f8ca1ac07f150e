/*
 * Draws an inner shadow by filling a ring outside the bounds and clipping the layer, so only the
 * shadow cast inwards is left.
 */
#include "QVBluetoothUIKit/BaseView/QVInnerShadowLayer.h"

#include "graphics/UIBezierPath.h"
#include "graphics/UIColor.h"

QVInnerShadowLayer::QVInnerShadowLayer()
{
    const auto shade = UIColor::colorWithWhite(0, 0.4)->CGColor();
    setMasksToBounds(true);
    setShadowColor(shade);
    setShadowOffset(CGSizeZero);
    setShadowOpacity(1);
    setShadowRadius(6);
    setFillColor(shade);
    // Even-odd leaves the hole open: a point within the bounds lies inside both outlines, which
    // counts as two and is not filled.
    setFillRule(kCAFillRuleEvenOdd);
}

void QVInnerShadowLayer::updatePath()
{
    const CGRect rect = bounds();
    // Negative insets enlarge the rectangle: bounds of 100 by 50 give an outer edge of 140 by 90,
    // starting at -20, -20.
    auto ring = UIBezierPath::bezierPathWithRect(CGRectInset(rect, -kRingWidth, -kRingWidth));
    auto inner = cornerRadius() > 0 ? UIBezierPath::bezierPathWithRoundedRect(rect, cornerRadius()) : UIBezierPath::bezierPathWithRect(rect);
    ring->appendPath(*inner);
    ring->closePath();
    setPath(ring->CGPath());
}
