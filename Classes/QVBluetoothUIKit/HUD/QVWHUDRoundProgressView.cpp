/*
 * Draws progress as an arc that starts at the top and runs clockwise, in one of two forms.
 * Annular, it lays the arc over a complete faint ring; otherwise it draws a thin circle and a
 * thicker band along its inside edge. The setters request a redraw only when their value changes,
 * and drawRect works everything out anew from the bounds.
 */
#include "QVBluetoothUIKit/HUD/QVWHUDRoundProgressView.h"

#include "graphics/CGContext.h"
#include "graphics/UIColor.h"
#include "uikit/SetIfChanged.h"

#include <numbers>

QVWHUDRoundProgressView::QVWHUDRoundProgressView()
    : UIView(CGRectMake(0, 0, kSize, kSize))
    , m_progressTintColor(UIColor::colorWithWhite(1, 1))
    , m_backgroundTintColor(UIColor::colorWithWhite(1, 0.1))
{
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
}

void QVWHUDRoundProgressView::setProgress(float progress)
{
    if (setIfChanged(m_progress, progress))
        setNeedsDisplay();
}

void QVWHUDRoundProgressView::setProgressTintColor(std::shared_ptr<UIColor> color)
{
    if (UIColorIsEqual(m_progressTintColor, color))
        return;
    m_progressTintColor = std::move(color);
    setNeedsDisplay();
}

void QVWHUDRoundProgressView::setBackgroundTintColor(std::shared_ptr<UIColor> color)
{
    if (UIColorIsEqual(m_backgroundTintColor, color))
        return;
    m_backgroundTintColor = std::move(color);
    setNeedsDisplay();
}

void QVWHUDRoundProgressView::setAnnular(bool annular)
{
    if (setIfChanged(m_annular, annular))
        setNeedsDisplay();
}

void QVWHUDRoundProgressView::drawRect(CGContext& context, const CGRect&)
{
    const CGRect& box = bounds();
    CGPoint centre = CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box));
    constexpr CGFloat kPi = std::numbers::pi;
    CGFloat start = -kPi / 2;
    // Angles start at three o'clock, so -pi / 2 is the top. A progress of 0.25 ends at 0, the
    // right-hand side, and 1 makes a full turn.
    CGFloat end = start + static_cast<CGFloat>(m_progress) * 2 * kPi;

    auto stroke = [&context](const std::shared_ptr<UIColor>& color) {
        if (color)
            context.setStrokeColor(color->CGColor());
        context.strokePath();
    };

    if (m_annular) {
        CGFloat lineWidth = 2;
        // Half the line lies outside the radius, so at a width of 37 a radius of 17.5 just keeps
        // the ring within the bounds.
        CGFloat radius = (box.size.width - lineWidth) / 2;
        context.setLineWidth(lineWidth);
        context.setLineCap(kCGLineCapButt);
        context.beginPath();
        context.addArc(centre.x, centre.y, radius, start, 3 * kPi / 2, false);
        stroke(m_backgroundTintColor);

        // Round caps suit the open ends of the progress arc; the ring before it is closed and
        // needs none.
        context.setLineCap(kCGLineCapRound);
        context.beginPath();
        context.addArc(centre.x, centre.y, radius, start, end, false);
        stroke(m_progressTintColor);
        return;
    }

    context.setLineWidth(2);
    context.beginPath();
    context.addEllipseInRect(CGRectInset(box, 1, 1));
    stroke(m_progressTintColor);

    CGFloat lineWidth = 4;
    // At a width of 37 the band is centred at 16.5 and covers 14.5 to 18.5, which takes in the
    // thin circle at 16.5 to 18.5.
    CGFloat radius = box.size.width / 2 - lineWidth / 2;
    context.saveGState();
    // Copy replaces the circle's pixels instead of blending with them. A tint of alpha 0.7 would
    // otherwise reach 0.91 where the two overlap. The saved state keeps this mode from later
    // drawing.
    context.setBlendMode(kCGBlendModeCopy);
    context.setLineWidth(lineWidth);
    context.setLineCap(kCGLineCapButt);
    context.beginPath();
    context.addArc(centre.x, centre.y, radius, start, end, false);
    stroke(m_progressTintColor);
    context.restoreGState();
}
