/*
 * Builds vector paths by filling a new object's stored CGPath, and paints them by replaying that
 * CGPath into a drawing context. The factories start from an empty path and add to it, while the
 * editing methods forward to the same CGPath. Painting calls that take no context look up the
 * current one and do nothing when there is none; otherwise fills and strokes pass to the InContext
 * variants, and clipping works on the context directly. Line attributes and the fill rule stay on
 * the path object and reach the context only when it is painted or clipped.
 */
#include "graphics/UIBezierPath.h"

#include "graphics/UIGraphics.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr CGFloat kHalfPi = std::numbers::pi / 2;

}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPath()
{
    return std::make_shared<UIBezierPath>();
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRect(CGRect rect)
{
    auto path = bezierPath();
    path->m_path.addRect(rect);
    return path;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithOvalInRect(CGRect rect)
{
    auto path = bezierPath();
    path->m_path.addEllipseInRect(rect);
    return path;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRoundedRect(CGRect rect, CGFloat cornerRadius)
{
    return bezierPathWithRoundedRect(rect, UIRectCornerAllCorners, CGSizeMake(cornerRadius, cornerRadius));
}

// Walks the outline clockwise on screen, from the top edge through the four corners in turn. Each
// corner call first reaches its corner along the straight side, so the order of the calls is what
// draws the sides.
std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRoundedRect(CGRect rect, unsigned corners, CGSize cornerRadii)
{
    CGRect r = CGRectStandardize(rect);
    // Half the shorter side keeps two neighbouring corners from overlapping: a 100 x 40 rectangle
    // with radii of 30 gets 20. Standardizing first makes both sides non-negative, which the
    // clamps below need for a valid range.
    CGFloat limit = std::min(r.width(), r.height()) / 2;
    // A NaN would pass through the clamp unchanged, so non-finite radii become 0 beforehand; an
    // infinite radius therefore gives a sharp corner, not the largest round one.
    CGFloat rx = std::clamp<CGFloat>(std::isfinite(cornerRadii.width) ? cornerRadii.width : 0, 0, limit);
    CGFloat ry = std::clamp<CGFloat>(std::isfinite(cornerRadii.height) ? cornerRadii.height : 0, 0, limit);
    auto path = bezierPath();
    ::CGPath& p = path->m_path;
    // One corner: an elliptical quarter of radii rx, ry around the centre, or the sharp point.
    auto corner = [&](unsigned which, CGPoint sharp, CGPoint center, CGFloat startAngle) {
        if ((corners & which) && rx > 0 && ry > 0) {
            // Scale first, then move; the other order would scale the centre as well. With rx 20,
            // ry 10 and centre (80, 10), the unit circle's point (0, -1) lands on (80, 0).
            CGAffineTransform toCorner = CGAffineTransformConcat(CGAffineTransformMakeScale(rx, ry), CGAffineTransformMakeTranslation(center.x, center.y));
            p.addArc({ 0, 0 }, 1, startAngle, startAngle + kHalfPi, false, &toCorner);
        } else {
            p.addLineToPoint(sharp);
        }
    };
    // Start past the top left corner's curve. If ry is 0 that corner is sharp although the start
    // is still shifted by rx; closing the subpath then draws the missing piece of the top edge.
    p.moveToPoint({ r.minX() + ((corners & UIRectCornerTopLeft) ? rx : 0), r.minY() });
    // With y down, -pi/2 points up, 0 right, pi/2 down and pi left, so each quarter ends where the
    // next side begins.
    corner(UIRectCornerTopRight, { r.maxX(), r.minY() }, { r.maxX() - rx, r.minY() + ry }, -kHalfPi);
    corner(UIRectCornerBottomRight, { r.maxX(), r.maxY() }, { r.maxX() - rx, r.maxY() - ry }, 0);
    corner(UIRectCornerBottomLeft, { r.minX(), r.maxY() }, { r.minX() + rx, r.maxY() - ry }, kHalfPi);
    corner(UIRectCornerTopLeft, { r.minX(), r.minY() }, { r.minX() + rx, r.minY() + ry }, std::numbers::pi);
    p.closeSubpath();
    return path;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithArcCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    auto path = bezierPath();
    path->addArcWithCenter(center, radius, startAngle, endAngle, clockwise);
    return path;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithCGPath(const CGPathRef& cgPath)
{
    auto path = bezierPath();
    // A null path leaves the new object empty.
    if (cgPath)
        path->m_path = *cgPath;
    return path;
}

void UIBezierPath::moveToPoint(CGPoint point) { m_path.moveToPoint(point); }
void UIBezierPath::addLineToPoint(CGPoint point) { m_path.addLineToPoint(point); }
// The end point comes first here but last in CGPath, so the arguments are reordered, as they are
// for the quadratic curve.
void UIBezierPath::addCurveToPoint(CGPoint endPoint, CGPoint controlPoint1, CGPoint controlPoint2) { m_path.addCurveToPoint(controlPoint1, controlPoint2, endPoint); }
void UIBezierPath::addQuadCurveToPoint(CGPoint endPoint, CGPoint controlPoint) { m_path.addQuadCurveToPoint(controlPoint, endPoint); }

void UIBezierPath::addArcWithCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    // Clockwise on a y-down screen is the y-up space's counter-clockwise.
    m_path.addArc(center, radius, startAngle, endAngle, !clockwise);
}

void UIBezierPath::closePath() { m_path.closeSubpath(); }
// Only the geometry goes; line width, cap, join, miter limit and fill rule stay.
void UIBezierPath::removeAllPoints() { m_path = ::CGPath(); }
void UIBezierPath::appendPath(const UIBezierPath& other) { m_path.addPath(other.m_path); }
void UIBezierPath::applyTransform(const CGAffineTransform& transform) { m_path.applyTransform(transform); }

void UIBezierPath::applyStrokeStyle(CGContext& context) const
{
    context.setLineWidth(m_lineWidth);
    context.setLineCap(m_lineCapStyle);
    context.setLineJoin(m_lineJoinStyle);
    context.setMiterLimit(m_miterLimit);
}

void UIBezierPath::fillInContext(CGContext& context) const
{
    context.beginPath();
    context.addPath(m_path);
    // The rule matters where subpaths overlap: of two nested rectangles drawn in the same
    // direction, even-odd leaves the inner one empty and the winding rule fills it.
    context.drawPath(m_usesEvenOddFillRule ? kCGPathEOFill : kCGPathFill);
}

void UIBezierPath::strokeInContext(CGContext& context) const
{
    // Keeps this path's line attributes from leaking into whatever the caller strokes next.
    context.saveGState();
    applyStrokeStyle(context);
    context.beginPath();
    context.addPath(m_path);
    context.strokePath();
    context.restoreGState();
}

void UIBezierPath::fill() const
{
    if (CGContextRef context = UIGraphicsGetCurrentContext())
        fillInContext(*context);
}

void UIBezierPath::fillWithBlendMode(CGBlendMode blendMode, CGFloat alpha) const
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    // Confines the blend mode and alpha to this one fill.
    context->saveGState();
    context->setBlendMode(blendMode);
    context->setAlpha(alpha);
    fillInContext(*context);
    context->restoreGState();
}

void UIBezierPath::stroke() const
{
    if (CGContextRef context = UIGraphicsGetCurrentContext())
        strokeInContext(*context);
}

void UIBezierPath::strokeWithBlendMode(CGBlendMode blendMode, CGFloat alpha) const
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    context->saveGState();
    context->setBlendMode(blendMode);
    context->setAlpha(alpha);
    strokeInContext(*context);
    context->restoreGState();
}

void UIBezierPath::addClip() const
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    // No save and restore here: the clip has to outlast the call, so a caller who wants it undone
    // must save the graphics state before and restore it afterwards.
    context->beginPath();
    context->addPath(m_path);
    if (m_usesEvenOddFillRule)
        context->eoClip();
    else
        context->clip();
}
