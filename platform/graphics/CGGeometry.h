/*
 * Defines double-precision points, sizes, rectangles, insets and transforms, with inline functions
 * that take them by value or const reference and return new ones. Rectangles may carry a negative
 * width or height; the edge accessors sort the corners out, and the containment, intersection and
 * union functions work from those edges rather than from the raw fields. Transforms combine
 * through CGAffineTransformConcat, on which the translate, scale and rotate helpers are built.
 * Equality compares the raw fields exactly, with no tolerance.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

using CGFloat = double;
inline constexpr CGFloat CGFLOAT_MAX = std::numeric_limits<CGFloat>::max();

struct CGPoint {
    CGFloat x { 0 };
    CGFloat y { 0 };
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width { 0 };
    CGFloat height { 0 };
    bool operator==(const CGSize&) const = default;
};

struct CGVector {
    CGFloat dx { 0 };
    CGFloat dy { 0 };
    bool operator==(const CGVector&) const = default;
};

// A negative size is legal and puts the origin at a far corner. With origin x 10 and width -4,
// minX() is 6, maxX() is 10 and width() is 4, while size.width stays -4. The equality operator
// sees the fields, so this differs from x 6, width 4 though both cover the same area.
struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(const CGRect&) const = default;

    CGFloat minX() const { return std::min(origin.x, origin.x + size.width); }
    CGFloat minY() const { return std::min(origin.y, origin.y + size.height); }
    CGFloat maxX() const { return std::max(origin.x, origin.x + size.width); }
    CGFloat maxY() const { return std::max(origin.y, origin.y + size.height); }
    // Needs no sorting of edges: with x 10 and width -4 the signed half gives 8, the middle of 6
    // and 10.
    CGFloat midX() const { return origin.x + size.width / 2; }
    CGFloat midY() const { return origin.y + size.height / 2; }
    CGFloat width() const { return std::abs(size.width); }
    CGFloat height() const { return std::abs(size.height); }
    // Exactly zero counts as empty; a negative size does not.
    bool isEmpty() const { return size.width == 0 || size.height == 0; }
};

struct UIEdgeInsets {
    CGFloat top { 0 };
    CGFloat left { 0 };
    CGFloat bottom { 0 };
    CGFloat right { 0 };
    bool operator==(const UIEdgeInsets&) const = default;
};

struct UIOffset {
    CGFloat horizontal { 0 };
    CGFloat vertical { 0 };
    bool operator==(const UIOffset&) const = default;
};

// Affine transform [a b 0; c d 0; tx ty 1], applied to row vectors as the platform does.
struct CGAffineTransform {
    // The defaults form the identity. A point maps to x' = a·x + c·y + tx and y' = b·x + d·y + ty.
    CGFloat a { 1 }, b { 0 }, c { 0 }, d { 1 }, tx { 0 }, ty { 0 };
    bool operator==(const CGAffineTransform&) const = default;
};

inline constexpr CGPoint CGPointZero {};
inline constexpr CGSize CGSizeZero {};
inline constexpr CGRect CGRectZero {};
inline constexpr UIEdgeInsets UIEdgeInsetsZero {};
inline constexpr UIOffset UIOffsetZero {};
inline constexpr CGAffineTransform CGAffineTransformIdentity {};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return { x, y }; }
inline CGSize CGSizeMake(CGFloat width, CGFloat height) { return { width, height }; }
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) { return { { x, y }, { width, height } }; }
inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) { return { top, left, bottom, right }; }

inline CGFloat CGRectGetMinX(const CGRect& r) { return r.minX(); }
inline CGFloat CGRectGetMinY(const CGRect& r) { return r.minY(); }
inline CGFloat CGRectGetMaxX(const CGRect& r) { return r.maxX(); }
inline CGFloat CGRectGetMaxY(const CGRect& r) { return r.maxY(); }
inline CGFloat CGRectGetMidX(const CGRect& r) { return r.midX(); }
inline CGFloat CGRectGetMidY(const CGRect& r) { return r.midY(); }
inline CGFloat CGRectGetWidth(const CGRect& r) { return r.width(); }
inline CGFloat CGRectGetHeight(const CGRect& r) { return r.height(); }
inline bool CGRectIsEmpty(const CGRect& r) { return r.isEmpty(); }

inline CGRect CGRectStandardize(const CGRect& r) { return { { r.minX(), r.minY() }, { r.width(), r.height() } }; }

inline bool CGRectContainsPoint(const CGRect& r, CGPoint p)
{
    // Minimum edges are inside and maximum edges outside, so rectangles side by side do not both
    // claim a point on the shared edge. An empty rectangle contains no point.
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

inline bool CGRectIntersectsRect(const CGRect& a, const CGRect& b)
{
    // Strict comparisons, so rectangles that only touch do not intersect. A zero-width rectangle
    // strictly inside another does, and their intersection then has zero width.
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

inline CGRect CGRectIntersection(const CGRect& a, const CGRect& b)
{
    // Without this test, spans 0 to 2 and 5 to 8 would give x 5 and width -3, which the accessors
    // would read as a real span from 2 to 5.
    if (!CGRectIntersectsRect(a, b))
        return CGRectZero;
    CGFloat x = std::max(a.minX(), b.minX()), y = std::max(a.minY(), b.minY());
    return CGRectMake(x, y, std::min(a.maxX(), b.maxX()) - x, std::min(a.maxY(), b.maxY()) - y);
}

inline CGRect CGRectUnion(const CGRect& a, const CGRect& b)
{
    // An empty rectangle adds nothing, not even its position; otherwise a zero rectangle would
    // stretch the union to the origin. When both are empty the result is b.
    if (a.isEmpty())
        return CGRectStandardize(b);
    if (b.isEmpty())
        return CGRectStandardize(a);
    CGFloat x = std::min(a.minX(), b.minX()), y = std::min(a.minY(), b.minY());
    return CGRectMake(x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y);
}

inline CGRect CGRectOffset(const CGRect& r, CGFloat dx, CGFloat dy) { return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height); }

inline CGRect CGRectInset(const CGRect& r, CGFloat dx, CGFloat dy)
{
    // Standardized first, so a positive dx moves both edges inwards even when the width was
    // negative. Negative values grow the rectangle. The result is not clamped: a width of 10 with
    // dx 6 becomes -2.
    CGRect s = CGRectStandardize(r);
    return CGRectMake(s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy);
}

inline CGRect UIEdgeInsetsInsetRect(const CGRect& r, const UIEdgeInsets& i)
{
    // Uses the signed fields as they stand, and top moves the minimum y, as in a y-down space. A
    // rectangle (0, 0, 100, 50) with top 10, left 5, bottom 20, right 15 becomes (5, 10, 80, 20).
    return CGRectMake(r.origin.x + i.left, r.origin.y + i.top, r.size.width - i.left - i.right, r.size.height - i.top - i.bottom);
}

inline CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) { return { 1, 0, 0, 1, tx, ty }; }
inline CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) { return { sx, 0, 0, sy, 0, 0 }; }
inline CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle)
{
    // The angle is in radians. A quarter turn takes (1, 0) to (0, 1), which looks
    // counter-clockwise with y up and clockwise with y down.
    return { std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0 };
}
// The result applies t1 first, then t2, so order matters: x 3 scaled by 2 and then moved by 10
// gives 16, but moved first and then scaled gives 26.
inline CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2)
{
    return { t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
        t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
        t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty };
}
// The new step goes in front of t, so it is measured in t's own input space: moving by 5 under a
// scale of 3 gives tx 15.
inline CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, CGFloat tx, CGFloat ty) { return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t); }
inline CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, CGFloat sx, CGFloat sy) { return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t); }
inline CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& t, CGFloat angle) { return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), t); }
// Exact comparison: a rotation by a computed full turn leaves a tiny sine and is not the identity.
inline bool CGAffineTransformIsIdentity(const CGAffineTransform& t) { return t == CGAffineTransformIdentity; }
inline CGPoint CGPointApplyAffineTransform(CGPoint p, const CGAffineTransform& t) { return { t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty }; }
// A size has no position, so tx and ty are left out. A flip with d -1 turns height 5 into -5.
inline CGSize CGSizeApplyAffineTransform(CGSize s, const CGAffineTransform& t) { return { t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height }; }
