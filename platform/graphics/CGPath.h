#pragma once

#include "graphics/CGGeometry.h"

#include <array>
#include <memory>
#include <vector>

typedef struct _cairo cairo_t;

enum CGPathElementType {
    kCGPathElementMoveToPoint = 0,
    kCGPathElementAddLineToPoint = 1,
    kCGPathElementAddQuadCurveToPoint = 2,
    kCGPathElementAddCurveToPoint = 3,
    kCGPathElementCloseSubpath = 4,
};

struct CGPathElement {
    CGPathElementType type;
    // Control points first, end point last; unused entries are zero.
    std::array<CGPoint, 3> points {};
};

// A path of lines and Bézier curves; arcs become curves as they are added. Each adding
// method takes an optional transform applied to its points, as the platform's functions do.
class CGPath {
public:
    const std::vector<CGPathElement>& elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }
    // The end of the last element, or zero for an empty path.
    CGPoint currentPoint() const { return m_current; }

    void moveToPoint(CGPoint point, const CGAffineTransform* transform = nullptr);
    void addLineToPoint(CGPoint point, const CGAffineTransform* transform = nullptr);
    void addQuadCurveToPoint(CGPoint control, CGPoint point, const CGAffineTransform* transform = nullptr);
    void addCurveToPoint(CGPoint control1, CGPoint control2, CGPoint point, const CGAffineTransform* transform = nullptr);
    // Angles in radians; clockwise in a y-up space, so clockwise == false runs with increasing
    // angle. A line joins the current point to the arc's start. A sweep of 2π or more is one
    // full circle.
    void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise, const CGAffineTransform* transform = nullptr);
    // The arc of the radius tangent to the lines current point → p1 and p1 → p2, preceded by a
    // line to its first tangent point; a plain line to p1 when the points are in a line.
    void addArcToPoint(CGPoint p1, CGPoint p2, CGFloat radius, const CGAffineTransform* transform = nullptr);
    void addRect(CGRect rect, const CGAffineTransform* transform = nullptr);
    void addEllipseInRect(CGRect rect, const CGAffineTransform* transform = nullptr);
    void addPath(const CGPath& other, const CGAffineTransform* transform = nullptr);
    void closeSubpath();

    void applyTransform(const CGAffineTransform& transform);
    // The box around all points, control points included.
    CGRect boundingBox() const;
    bool containsPoint(CGPoint point, bool evenOdd) const;

    // Replays the path into Cairo's current path, in Cairo's current user space.
    void appendTo(cairo_t* cr) const;

    bool operator==(const CGPath&) const = default;

private:
    void append(CGPathElementType type, std::initializer_list<CGPoint> points, const CGAffineTransform* transform);
    void addArcSegments(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat sweep, bool newSubpath, const CGAffineTransform* transform);

    std::vector<CGPathElement> m_elements;
    CGPoint m_current;
    CGPoint m_subpathStart;
    // The untransformed current point, which the next tangent arc starts from.
    CGPoint m_userCurrent;
    CGPoint m_userSubpathStart;
};

using CGPathRef = std::shared_ptr<const CGPath>;
using CGMutablePathRef = std::shared_ptr<CGPath>;

CGMutablePathRef CGPathCreateMutable();
CGMutablePathRef CGPathCreateMutableCopy(const CGPathRef& path);
CGPathRef CGPathCreateWithRect(CGRect rect, const CGAffineTransform* transform);
CGPathRef CGPathCreateWithEllipseInRect(CGRect rect, const CGAffineTransform* transform);
void CGPathMoveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddLineToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddQuadCurveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
void CGPathAddCurveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
void CGPathAddArc(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
void CGPathAddArcToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius);
void CGPathAddRect(const CGMutablePathRef& path, const CGAffineTransform* m, CGRect rect);
void CGPathAddEllipseInRect(const CGMutablePathRef& path, const CGAffineTransform* m, CGRect rect);
void CGPathAddPath(const CGMutablePathRef& path, const CGAffineTransform* m, const CGPathRef& other);
void CGPathCloseSubpath(const CGMutablePathRef& path);
bool CGPathIsEmpty(const CGPathRef& path);
CGRect CGPathGetBoundingBox(const CGPathRef& path);
CGPoint CGPathGetCurrentPoint(const CGPathRef& path);
bool CGPathContainsPoint(const CGPathRef& path, const CGAffineTransform* m, CGPoint point, bool eoFill);
