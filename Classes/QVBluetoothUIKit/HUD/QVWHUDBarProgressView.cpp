/*
 * Draws a capsule track and, inside it, a fill whose right edge lies at progress times the full
 * width. The setters here ask for a redraw when their value really changes; drawRect then paints
 * the track with its outline and leaves the fill to fillProgress, which picks one of three shapes
 * by where that edge falls.
 */
#include "QVBluetoothUIKit/HUD/QVWHUDBarProgressView.h"

#include "graphics/CGContext.h"
#include "graphics/UIColor.h"
#include "uikit/SetIfChanged.h"

#include <cmath>
#include <numbers>

namespace {

// Outline and fill stay this far inside the bounds.
constexpr CGFloat kOutlineInset = 2;
// The outline, 2 wide and centred 2 inside the bounds, covers 1 to 3, so a fill from 4 leaves a
// gap of 1. Keep this equal to what fillProgress takes off h / 2 for its radius, or the ends stop
// being half circles.
constexpr CGFloat kFillInset = 4;

} // namespace

QVWHUDBarProgressView::QVWHUDBarProgressView()
    : UIView(CGRectMake(0, 0, 120, 20))
    , m_lineColor(UIColor::whiteColor())
    , m_progressRemainingColor(UIColor::clearColor())
    , m_progressColor(UIColor::whiteColor())
{
    setBackgroundColor(UIColor::clearColor());
    // The corners outside the capsule stay unpainted, so what lies behind must show through.
    setOpaque(false);
}

void QVWHUDBarProgressView::setProgress(float progress)
{
    if (setIfChanged(m_progress, progress))
        setNeedsDisplay();
}

void QVWHUDBarProgressView::setProgressRemainingColor(std::shared_ptr<UIColor> color)
{
    if (UIColorIsEqual(m_progressRemainingColor, color))
        return;
    m_progressRemainingColor = std::move(color);
    setNeedsDisplay();
}

void QVWHUDBarProgressView::setProgressColor(std::shared_ptr<UIColor> color)
{
    if (UIColorIsEqual(m_progressColor, color))
        return;
    m_progressColor = std::move(color);
    setNeedsDisplay();
}

void QVWHUDBarProgressView::drawRect(CGContext& context, const CGRect&)
{
    CGFloat w = bounds().size.width;
    CGFloat h = bounds().size.height;
    CGFloat radius = h / 2 - kOutlineInset;
    CGFloat in = kOutlineInset;

    context.setLineWidth(2);
    if (m_lineColor)
        context.setStrokeColor(m_lineColor->CGColor());
    if (m_progressRemainingColor)
        context.setFillColor(m_progressRemainingColor->CGColor());
    context.beginPath();
    // Starts halfway up the left side and rounds the four corners clockwise. With 120 by 20 the
    // radius is 8: the first arc runs from (2, 10) round the corner (2, 2) to (10, 2), and two
    // such arcs make each half-circle end.
    context.moveToPoint(in, h / 2);
    context.addArcToPoint(in, in, radius + in, in, radius);
    context.addArcToPoint(w - in, in, w - in, h / 2, radius);
    context.addArcToPoint(w - in, h - in, w - radius - in, h - in, radius);
    context.addArcToPoint(in, h - in, in, h / 2, radius);
    context.closePath();
    context.drawPath(kCGPathFillStroke);

    fillProgress(context, w, h);
}

void QVWHUDBarProgressView::fillProgress(CGContext& context, CGFloat w, CGFloat h) const
{
    CGFloat r = h / 2 - kOutlineInset - 2;
    // Measured over the whole width, not the inset fill: in a bar of 120 by 20, where r is 6, a
    // progress of 0.5 gives x = 60.
    CGFloat x = static_cast<CGFloat>(m_progress) * w;
    CGFloat in = kFillInset;
    if (x <= 0 || !m_progressColor)
        return;
    context.setFillColor(m_progressColor->CGColor());
    context.beginPath();

    // The left end is always whole once there is any progress.
    context.moveToPoint(in, h / 2);
    context.addArcToPoint(in, in, r + in, in, r);
    if (x < r + in) {
        // Below x = 10 in that bar the left half circle is closed by a vertical line at 10, so a
        // progress of 0.05, x = 6, already shows the whole end.
        context.addLineToPoint(r + in, h - in);
    } else if (x <= w - r - in) {
        context.addLineToPoint(x, in);
        context.addLineToPoint(x, h - in);
        context.addLineToPoint(r + in, h - in);
    } else {
        // The right end's circle, cut by the vertical line at x.
        CGFloat cx = w - r - in;
        // Half the angle that the cut leaves open at the right. For x = 113 and cx = 110 it is
        // acos(3 / 6), 60 degrees: one arc runs from the top to -60, the cut goes straight down,
        // and the second arc runs from 60 to the bottom.
        CGFloat angle = std::acos((x - cx) / r);
        // Past cx + r, here 116, the ratio exceeds 1 and acos gives NaN; an angle of 0 draws the
        // full round end.
        if (std::isnan(angle))
            angle = 0;
        context.addLineToPoint(cx, in);
        context.addArc(cx, h / 2, r, -std::numbers::pi / 2, -angle, false);
        context.addLineToPoint(x, h / 2 + r * std::sin(angle));
        context.addArc(cx, h / 2, r, angle, std::numbers::pi / 2, false);
        context.addLineToPoint(r + in, h - in);
    }
    // Shared by the three shapes, which all leave off at (r + in, h - in), where the lower left
    // corner begins.
    context.addArcToPoint(in, h - in, in, h / 2, r);
    context.closePath();
    context.fillPath();
}
