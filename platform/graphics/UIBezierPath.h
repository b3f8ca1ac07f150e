/*
 * Declares a path object that pairs editable geometry with the attributes used to paint it, along
 * with the corner flags for rounded rectangles. Callers create one through a factory, edit it and
 * set its attributes in whatever order suits them, then fill, stroke or clip. The attributes are
 * read at that moment, so a later change affects later painting only.
 */
#pragma once

#include "graphics/CGContext.h"
#include "graphics/CGPath.h"
#include "runtime/NSObject.h"

#include <memory>

// Bits to be combined with | and tested with &. All corners sets every bit, so it does not compare
// equal to the four flags joined together, which make 15.
enum UIRectCorner : unsigned {
    UIRectCornerTopLeft = 1 << 0,
    UIRectCornerTopRight = 1 << 1,
    UIRectCornerBottomLeft = 1 << 2,
    UIRectCornerBottomRight = 1 << 3,
    UIRectCornerAllCorners = ~0u,
};

// A path with its drawing attributes, in the top-left-origin space of views. Filling, stroking
// and clipping act on the current context.
class UIBezierPath : public NSObject {
public:
    static std::shared_ptr<UIBezierPath> bezierPath();
    static std::shared_ptr<UIBezierPath> bezierPathWithRect(CGRect rect);
    static std::shared_ptr<UIBezierPath> bezierPathWithOvalInRect(CGRect rect);
    // Circular corners; the radius is limited to half the shorter side.
    static std::shared_ptr<UIBezierPath> bezierPathWithRoundedRect(CGRect rect, CGFloat cornerRadius);
    // Corners absent from the mask stay sharp. Each radius is limited separately to half the
    // shorter side, and a corner is also sharp when either radius is 0.
    static std::shared_ptr<UIBezierPath> bezierPathWithRoundedRect(CGRect rect, unsigned corners, CGSize cornerRadii);
    // clockwise as seen on screen (y down): true runs with increasing angle.
    static std::shared_ptr<UIBezierPath> bezierPathWithArcCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    static std::shared_ptr<UIBezierPath> bezierPathWithCGPath(const CGPathRef& path);

    void moveToPoint(CGPoint point);
    void addLineToPoint(CGPoint point);
    void addCurveToPoint(CGPoint endPoint, CGPoint controlPoint1, CGPoint controlPoint2);
    void addQuadCurveToPoint(CGPoint endPoint, CGPoint controlPoint);
    void addArcWithCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void closePath();
    void removeAllPoints();
    void appendPath(const UIBezierPath& other);
    void applyTransform(const CGAffineTransform& transform);

    const ::CGPath& path() const { return m_path; }
    // Copies the geometry on each call, so later edits do not show in a path already handed out;
    // path() refers to the live geometry instead.
    CGPathRef CGPath() const { return std::make_shared<const ::CGPath>(m_path); }
    bool isEmpty() const { return m_path.isEmpty(); }
    CGRect bounds() const { return m_path.boundingBox(); }
    CGPoint currentPoint() const { return m_path.currentPoint(); }
    // Follows the fill rule, so a hole left by an even-odd fill does not count as inside.
    bool containsPoint(CGPoint point) const { return m_path.containsPoint(point, m_usesEvenOddFillRule); }

    CGFloat lineWidth() const { return m_lineWidth; }
    void setLineWidth(CGFloat width) { m_lineWidth = width; }
    CGLineCap lineCapStyle() const { return m_lineCapStyle; }
    void setLineCapStyle(CGLineCap cap) { m_lineCapStyle = cap; }
    CGLineJoin lineJoinStyle() const { return m_lineJoinStyle; }
    void setLineJoinStyle(CGLineJoin join) { m_lineJoinStyle = join; }
    CGFloat miterLimit() const { return m_miterLimit; }
    void setMiterLimit(CGFloat limit) { m_miterLimit = limit; }
    bool usesEvenOddFillRule() const { return m_usesEvenOddFillRule; }
    void setUsesEvenOddFillRule(bool evenOdd) { m_usesEvenOddFillRule = evenOdd; }

    void fill() const;
    void fillWithBlendMode(CGBlendMode blendMode, CGFloat alpha) const;
    void stroke() const;
    void strokeWithBlendMode(CGBlendMode blendMode, CGFloat alpha) const;
    void addClip() const;

    // The same on a given context (used where no context is current, such as layers).
    void fillInContext(CGContext& context) const;
    // Restores the context's graphics state afterwards, whereas fillInContext does not save it.
    void strokeInContext(CGContext& context) const;

private:
    void applyStrokeStyle(CGContext& context) const;

    ::CGPath m_path;
    CGFloat m_lineWidth { 1 };
    CGLineCap m_lineCapStyle { kCGLineCapButt };
    CGLineJoin m_lineJoinStyle { kCGLineJoinMiter };
    // Longest miter allowed, as a multiple of the line width. At 10, corners sharper than about
    // 11.5 degrees are bevelled instead.
    CGFloat m_miterLimit { 10 };
    // Shared by filling, clipping and containsPoint, so what is hit matches what is painted.
    bool m_usesEvenOddFillRule { false };
};
