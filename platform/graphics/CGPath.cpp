/*
 * Builds, transforms and queries a vector path held as a list of move, line, curve and close
 * elements. Points enter through append(), which stores them transformed; arcs and ellipses are
 * first cut into cubic curves by addArcSegments(). Beside the list run two positions, the last
 * point as stored and the same point as passed before its transform, and a close takes both back
 * to the start of the subpath. Order matters, since a line or curve starts where the element
 * before it ended. Hit testing replays the list into Cairo, and the free functions at the end wrap
 * the methods for shared pointers that may be null.
 */
#include "graphics/CGPath.h"

#include "graphics/CairoPtr.h"

#include <cairo.h>
#include <cmath>
#include <numbers>

namespace {

constexpr CGFloat kTwoPi = 2 * std::numbers::pi;

// A null transform means the point is stored as given.
CGPoint apply(CGPoint point, const CGAffineTransform* transform)
{
    return transform ? CGPointApplyAffineTransform(point, *transform) : point;
}

bool finite(CGPoint point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

}

// Needs at least one point, because the end is read from the last slot filled. Closes carry no
// points and go through closeSubpath() instead.
void CGPath::append(CGPathElementType type, std::initializer_list<CGPoint> points, const CGAffineTransform* transform)
{
    // Filled as a local first, so returning on a bad point leaves the list and the tracked
    // positions untouched.
    CGPathElement element { type, {} };
    std::size_t i = 0;
    for (CGPoint point : points) {
        // Non-finite coordinates would poison every later computation on the path.
        if (!finite(point))
            return;
        element.points[i++] = apply(point, transform);
    }
    // Like Cairo, a path that starts without a move starts at the element's first point.
    if (type != kCGPathElementMoveToPoint && m_elements.empty()) {
        // For a curve the first point is a control point: a quadratic with control (3, 3) and end
        // (6, 0) on an empty path stores a move to (3, 3), then the curve. The move has to go in
        // before the element itself.
        m_elements.push_back({ kCGPathElementMoveToPoint, { element.points[0] } });
        m_subpathStart = element.points[0];
        m_userSubpathStart = *points.begin();
    }
    m_elements.push_back(element);
    m_current = element.points[i - 1];
    // Kept without the transform because addArcToPoint() does its geometry in the caller's
    // coordinates and transforms only the result.
    m_userCurrent = *(points.end() - 1);
    if (type == kCGPathElementMoveToPoint) {
        m_subpathStart = m_current;
        m_userSubpathStart = m_userCurrent;
    }
}

void CGPath::moveToPoint(CGPoint point, const CGAffineTransform* transform)
{
    append(kCGPathElementMoveToPoint, { point }, transform);
}

void CGPath::addLineToPoint(CGPoint point, const CGAffineTransform* transform)
{
    append(kCGPathElementAddLineToPoint, { point }, transform);
}

void CGPath::addQuadCurveToPoint(CGPoint control, CGPoint point, const CGAffineTransform* transform)
{
    append(kCGPathElementAddQuadCurveToPoint, { control, point }, transform);
}

void CGPath::addCurveToPoint(CGPoint control1, CGPoint control2, CGPoint point, const CGAffineTransform* transform)
{
    append(kCGPathElementAddCurveToPoint, { control1, control2, point }, transform);
}

// Turns the two angles into one signed sweep, positive for increasing angles and negative for
// clockwise, and leaves the drawing to addArcSegments().
void CGPath::addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise, const CGAffineTransform* transform)
{
    // Checked before any arithmetic: the sweep later becomes an integer segment count, and NaN or
    // infinity has no valid conversion to int.
    if (!finite(center) || !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return;
    // A negative radius counts as its magnitude.
    radius = std::abs(radius);
    CGFloat sweep = endAngle - startAngle;
    if (!clockwise) {
        // Brings the sweep into 0 to 2π. From 0 to -π/2 the difference is -π/2, which becomes
        // 3π/2, the long way round. The full circle is tested first because fmod would reduce
        // exactly 2π to 0.
        if (sweep >= kTwoPi)
            sweep = kTwoPi;
        else if ((sweep = std::fmod(sweep, kTwoPi)) < 0)
            sweep += kTwoPi;
    } else {
        // The mirror case, from -2π to 0: the same angles 0 and -π/2 keep their sweep of -π/2, a
        // single quarter turn.
        if (sweep <= -kTwoPi)
            sweep = -kTwoPi;
        else if ((sweep = std::fmod(sweep, kTwoPi)) > 0)
            sweep -= kTwoPi;
    }
    addArcSegments(center, radius, startAngle, sweep, false, transform);
}

// Draws a signed sweep as equal cubic pieces of at most a quarter turn each. With newSubpath, or
// on an empty path, it moves to the start; otherwise a line joins the current point to it.
void CGPath::addArcSegments(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat sweep, bool newSubpath, const CGAffineTransform* transform)
{
    CGPoint start { center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle) };
    if (newSubpath || m_elements.empty())
        moveToPoint(start, transform);
    else
        addLineToPoint(start, transform);
    // A sweep of 3π/2 gives 3 pieces and 2π gives 4. The small subtraction keeps rounding just
    // above a whole number from adding another piece, and the minimum of 1 keeps the division
    // below valid when the sweep is 0.
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    CGFloat step = sweep / segments;
    // Control distance for a circular arc of `step` radians drawn with one cubic curve.
    CGFloat k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    CGFloat angle = startAngle;
    // A zero sweep adds no curve, so only the move or line to the start remains.
    for (int i = 0; i < segments && sweep != 0; ++i) {
        CGFloat next = angle + step;
        CGPoint from { center.x + radius * std::cos(angle), center.y + radius * std::sin(angle) };
        CGPoint to { center.x + radius * std::cos(next), center.y + radius * std::sin(next) };
        // The control points lie on the tangents at both ends. k has the sign of the step, so the
        // same formulas serve both directions. For a quarter turn of radius 1, k is about 0.552.
        CGPoint c1 { from.x - k * std::sin(angle), from.y + k * std::cos(angle) };
        CGPoint c2 { to.x + k * std::sin(next), to.y - k * std::cos(next) };
        addCurveToPoint(c1, c2, to, transform);
        angle = next;
    }
}

// Finds the circle touching both lines from the corner p1, then draws the short arc between the
// tangent points. From (0, 0) with p1 (10, 0), p2 (10, 10) and radius 5, the tangent points are
// (5, 0) and (10, 5), the center is (5, 5) and the sweep runs from -π/2 to 0.
void CGPath::addArcToPoint(CGPoint p1, CGPoint p2, CGFloat radius, const CGAffineTransform* transform)
{
    if (!finite(p1) || !finite(p2) || !std::isfinite(radius))
        return;
    // On an empty path p0 equals p1, so the first leg has no length and the plain line case below
    // is taken after the move.
    CGPoint p0 = m_elements.empty() ? p1 : m_userCurrent;
    if (m_elements.empty())
        moveToPoint(p1, transform);
    CGFloat ax = p0.x - p1.x, ay = p0.y - p1.y;
    CGFloat bx = p2.x - p1.x, by = p2.y - p1.y;
    CGFloat la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    CGFloat cross = ax * by - ay * bx;
    // The cross product is compared relative to both lengths, so the test depends on the angle and
    // not on the scale. Without it, points in a line would divide by zero below: a fold back makes
    // the half angle 0, and a straight run makes the bisector vanish.
    if (radius <= 0 || la == 0 || lb == 0 || std::abs(cross) < 1e-12 * la * lb) {
        addLineToPoint(p1, transform);
        return;
    }
    ax /= la, ay /= la, bx /= lb, by /= lb;
    CGFloat cosTheta = ax * bx + ay * by;
    // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN, hence the clamp.
    CGFloat halfAngle = std::acos(std::clamp<CGFloat>(cosTheta, -1, 1)) / 2;
    // Not limited to the length of either leg: a large radius puts the tangent points beyond p0 or
    // p2 on the extended lines.
    CGFloat tangentDistance = radius / std::tan(halfAngle);
    CGPoint t1 { p1.x + ax * tangentDistance, p1.y + ay * tangentDistance };
    CGPoint t2 { p1.x + bx * tangentDistance, p1.y + by * tangentDistance };
    CGFloat bisX = ax + bx, bisY = ay + by;
    CGFloat bisLength = std::hypot(bisX, bisY);
    CGFloat centerDistance = radius / std::sin(halfAngle);
    CGPoint center { p1.x + bisX / bisLength * centerDistance, p1.y + bisY / bisLength * centerDistance };
    CGFloat startAngle = std::atan2(t1.y - center.y, t1.x - center.x);
    CGFloat endAngle = std::atan2(t2.y - center.y, t2.x - center.x);
    // Both angles come from atan2, so their difference can pass half a circle: from 3π/4 to -3π/4
    // it is -3π/2, which the wrap turns into π/2.
    CGFloat sweep = endAngle - startAngle;
    // The short way round: a tangent arc always turns by less than half a circle.
    if (sweep > std::numbers::pi)
        sweep -= kTwoPi;
    else if (sweep < -std::numbers::pi)
        sweep += kTwoPi;
    addArcSegments(center, radius, startAngle, sweep, false, transform);
}

void CGPath::addRect(CGRect rect, const CGAffineTransform* transform)
{
    // Standardizing makes negative widths and heights positive, so the corners run in the same
    // order for either sign.
    CGRect r = CGRectStandardize(rect);
    moveToPoint({ r.minX(), r.minY() }, transform);
    addLineToPoint({ r.maxX(), r.minY() }, transform);
    addLineToPoint({ r.maxX(), r.maxY() }, transform);
    addLineToPoint({ r.minX(), r.maxY() }, transform);
    // The close supplies the fourth edge.
    closeSubpath();
}

void CGPath::addEllipseInRect(CGRect rect, const CGAffineTransform* transform)
{
    CGRect r = CGRectStandardize(rect);
    if (!std::isfinite(r.size.width) || !std::isfinite(r.size.height))
        return;
    // A unit circle scaled into the rectangle, starting at its right end like the platform's.
    CGAffineTransform toRect = CGAffineTransformConcat(CGAffineTransformMakeScale(r.width() / 2, r.height() / 2),
        CGAffineTransformMakeTranslation(r.midX(), r.midY()));
    if (transform)
        toRect = CGAffineTransformConcat(toRect, *transform);
    // For a rectangle at (10, 20) sized 100 by 50, the unit circle's start (1, 0) lands on (110,
    // 45). Passing true starts a new subpath, so no line joins the ellipse to what came before.
    addArcSegments({ 0, 0 }, 1, 0, kTwoPi, true, &toRect);
    closeSubpath();
}

// Replays the other path's stored points through the public methods, so the tracked positions stay
// in step with the list. The transform comes on top of those already applied when the other path
// was built.
void CGPath::addPath(const CGPath& other, const CGAffineTransform* transform)
{
    for (const CGPathElement& element : other.m_elements) {
        const auto& p = element.points;
        switch (element.type) {
        case kCGPathElementMoveToPoint: moveToPoint(p[0], transform); break;
        case kCGPathElementAddLineToPoint: addLineToPoint(p[0], transform); break;
        case kCGPathElementAddQuadCurveToPoint: addQuadCurveToPoint(p[0], p[1], transform); break;
        case kCGPathElementAddCurveToPoint: addCurveToPoint(p[0], p[1], p[2], transform); break;
        case kCGPathElementCloseSubpath: closeSubpath(); break;
        }
    }
}

// Does nothing on an empty path or right after another close, so closes never stand twice in a
// row.
void CGPath::closeSubpath()
{
    if (m_elements.empty() || m_elements.back().type == kCGPathElementCloseSubpath)
        return;
    m_elements.push_back({ kCGPathElementCloseSubpath, {} });
    m_current = m_subpathStart;
    m_userCurrent = m_userSubpathStart;
}

void CGPath::applyTransform(const CGAffineTransform& transform)
{
    // Indexed by the element type's value, so the entries must follow the order of
    // CGPathElementType. Slots beyond the count stay zero, which the memberwise equality of paths
    // depends on.
    static constexpr int s_pointCount[] = { 1, 1, 2, 3, 0 };
    for (CGPathElement& element : m_elements) {
        for (int i = 0; i < s_pointCount[element.type]; ++i)
            element.points[i] = CGPointApplyAffineTransform(element.points[i], transform);
    }
    m_current = CGPointApplyAffineTransform(m_current, transform);
    m_subpathStart = CGPointApplyAffineTransform(m_subpathStart, transform);
    // The whole path has moved, so the earlier untransformed positions no longer match it; a
    // following tangent arc starts from the transformed ones.
    m_userCurrent = m_current;
    m_userSubpathStart = m_subpathStart;
}

CGRect CGPath::boundingBox() const
{
    static constexpr int s_pointCount[] = { 1, 1, 2, 3, 0 };
    // The first point seeds all four limits. Starting from zero instead would pull the origin into
    // the box: points (5, 5) and (8, 9) must give a 3 by 4 box at (5, 5).
    bool any = false;
    CGFloat minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const CGPathElement& element : m_elements) {
        for (int i = 0; i < s_pointCount[element.type]; ++i) {
            CGPoint p = element.points[i];
            minX = any ? std::min(minX, p.x) : p.x;
            minY = any ? std::min(minY, p.y) : p.y;
            maxX = any ? std::max(maxX, p.x) : p.x;
            maxY = any ? std::max(maxY, p.y) : p.y;
            any = true;
        }
    }
    return any ? CGRectMake(minX, minY, maxX - minX, maxY - minY) : CGRectZero;
}

bool CGPath::containsPoint(CGPoint point, bool evenOdd) const
{
    // The one-pixel surface exists only to obtain a context. cairo_in_fill works on the path
    // geometry and ignores the surface's size, and open subpaths count as closed.
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    CairoContextPtr cr(cairo_create(surface.get()));
    appendTo(cr.get());
    cairo_set_fill_rule(cr.get(), evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    return cairo_in_fill(cr.get(), point.x, point.y);
}

// Adds to whatever path the context already holds, since it does not begin a new one. The current
// point is tracked here because Cairo has no quadratic curves and the conversion needs the start.
void CGPath::appendTo(cairo_t* cr) const
{
    CGPoint current;
    for (const CGPathElement& element : m_elements) {
        const auto& p = element.points;
        switch (element.type) {
        case kCGPathElementMoveToPoint:
            cairo_move_to(cr, p[0].x, p[0].y);
            current = p[0];
            break;
        case kCGPathElementAddLineToPoint:
            cairo_line_to(cr, p[0].x, p[0].y);
            current = p[0];
            break;
        // Each cubic control point lies two thirds of the way from an end to the quadratic's
        // control. From (0, 0) with control (3, 3) and end (6, 0), they are (2, 2) and (4, 2).
        case kCGPathElementAddQuadCurveToPoint:
            // The cubic curve equal to the quadratic one.
            cairo_curve_to(cr, current.x + 2.0 / 3.0 * (p[0].x - current.x), current.y + 2.0 / 3.0 * (p[0].y - current.y),
                p[1].x + 2.0 / 3.0 * (p[0].x - p[1].x), p[1].y + 2.0 / 3.0 * (p[0].y - p[1].y), p[1].x, p[1].y);
            current = p[1];
            break;
        case kCGPathElementAddCurveToPoint:
            cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            current = p[2];
            break;
        case kCGPathElementCloseSubpath: {
            cairo_close_path(cr);
            // Closing moves Cairo's point back to the start of the subpath, and a quadratic that
            // follows without a move must be converted from there.
            double x = 0, y = 0;
            cairo_get_current_point(cr, &x, &y);
            current = { x, y };
            break;
        }
        }
    }
}

CGMutablePathRef CGPathCreateMutable() { return std::make_shared<CGPath>(); }

// Copies the elements into a new object, so edits to the copy leave the source as it was. Null
// gives null.
CGMutablePathRef CGPathCreateMutableCopy(const CGPathRef& path)
{
    return path ? std::make_shared<CGPath>(*path) : nullptr;
}

CGPathRef CGPathCreateWithRect(CGRect rect, const CGAffineTransform* transform)
{
    auto path = std::make_shared<CGPath>();
    path->addRect(rect, transform);
    // Returned as a pointer to const, so the caller needs CGPathCreateMutableCopy() to extend it.
    return path;
}

CGPathRef CGPathCreateWithEllipseInRect(CGRect rect, const CGAffineTransform* transform)
{
    auto path = std::make_shared<CGPath>();
    path->addEllipseInRect(rect, transform);
    return path;
}

// In this group of functions the transform comes second, while the methods take it last. A null
// path makes the call do nothing.
void CGPathMoveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y)
{
    if (path)
        path->moveToPoint({ x, y }, m);
}

void CGPathAddLineToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y)
{
    if (path)
        path->addLineToPoint({ x, y }, m);
}

void CGPathAddQuadCurveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y)
{
    if (path)
        path->addQuadCurveToPoint({ cpx, cpy }, { x, y }, m);
}

void CGPathAddCurveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y)
{
    if (path)
        path->addCurveToPoint({ cp1x, cp1y }, { cp2x, cp2y }, { x, y }, m);
}

void CGPathAddArc(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    if (path)
        path->addArc({ x, y }, radius, startAngle, endAngle, clockwise, m);
}

void CGPathAddArcToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius)
{
    if (path)
        path->addArcToPoint({ x1, y1 }, { x2, y2 }, radius, m);
}

void CGPathAddRect(const CGMutablePathRef& path, const CGAffineTransform* m, CGRect rect)
{
    if (path)
        path->addRect(rect, m);
}

void CGPathAddEllipseInRect(const CGMutablePathRef& path, const CGAffineTransform* m, CGRect rect)
{
    if (path)
        path->addEllipseInRect(rect, m);
}

void CGPathAddPath(const CGMutablePathRef& path, const CGAffineTransform* m, const CGPathRef& other)
{
    // Both paths are needed; a null source adds nothing.
    if (path && other)
        path->addPath(*other, m);
}

void CGPathCloseSubpath(const CGMutablePathRef& path)
{
    if (path)
        path->closeSubpath();
}

// A null path reads as an empty one, with a zero box and a zero current point.
bool CGPathIsEmpty(const CGPathRef& path) { return !path || path->isEmpty(); }
CGRect CGPathGetBoundingBox(const CGPathRef& path) { return path ? path->boundingBox() : CGRectZero; }
CGPoint CGPathGetCurrentPoint(const CGPathRef& path) { return path ? path->currentPoint() : CGPointZero; }

// The transform applies to the path, not to the point: a square from 0 to 10 scaled by 2 contains
// (15, 15).
bool CGPathContainsPoint(const CGPathRef& path, const CGAffineTransform* m, CGPoint point, bool eoFill)
{
    if (!path)
        return false;
    if (!m)
        return path->containsPoint(point, eoFill);
    // A temporary copy takes the transform, because the shared path is const and must not change.
    CGPath transformed;
    transformed.addPath(*path, m);
    return transformed.containsPoint(point, eoFill);
}
