/*
 * Holds the 4x4 matrix behind layer transforms and the functions that build, combine and test it.
 * The Make functions start from the identity and overwrite the cells they need; Translate, Scale
 * and Rotate build such a matrix and put it in front of an existing one through
 * CATransform3DConcat. The functions return new values and change no argument of the caller's.
 */
#pragma once

#include "graphics/CGGeometry.h"

#include <cmath>

// 4x4 transform applied to row vectors, as Core Animation does: p' = p * M.
struct CATransform3D {
    CGFloat m11 { 1 }, m12 { 0 }, m13 { 0 }, m14 { 0 };
    CGFloat m21 { 0 }, m22 { 1 }, m23 { 0 }, m24 { 0 };
    CGFloat m31 { 0 }, m32 { 0 }, m33 { 1 }, m34 { 0 };
    CGFloat m41 { 0 }, m42 { 0 }, m43 { 0 }, m44 { 1 };
    bool operator==(const CATransform3D&) const = default;
};

inline constexpr CATransform3D CATransform3DIdentity {};

// An exact comparison of the cells: a rotation by a full turn, slightly off through rounding, does
// not count as the identity.
inline bool CATransform3DIsIdentity(const CATransform3D& t) { return t == CATransform3DIdentity; }

// Applies a first, then b, since p * (a * b) = (p * a) * b. Scaling by 2 and then translating by
// 10 takes x = 3 to 16; the other order gives 26.
inline CATransform3D CATransform3DConcat(const CATransform3D& a, const CATransform3D& b)
{
    const CGFloat x[4][4] = { { a.m11, a.m12, a.m13, a.m14 }, { a.m21, a.m22, a.m23, a.m24 },
        { a.m31, a.m32, a.m33, a.m34 }, { a.m41, a.m42, a.m43, a.m44 } };
    const CGFloat y[4][4] = { { b.m11, b.m12, b.m13, b.m14 }, { b.m21, b.m22, b.m23, b.m24 },
        { b.m31, b.m32, b.m33, b.m34 }, { b.m41, b.m42, b.m43, b.m44 } };
    CGFloat r[4][4] {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i][j] += x[i][k] * y[k][j];
    return { r[0][0], r[0][1], r[0][2], r[0][3], r[1][0], r[1][1], r[1][2], r[1][3],
        r[2][0], r[2][1], r[2][2], r[2][3], r[3][0], r[3][1], r[3][2], r[3][3] };
}

inline CATransform3D CATransform3DMakeTranslation(CGFloat tx, CGFloat ty, CGFloat tz)
{
    CATransform3D t;
    // Offsets sit in the bottom row because a point's fourth component, 1, multiplies that row.
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

inline CATransform3D CATransform3DMakeScale(CGFloat sx, CGFloat sy, CGFloat sz)
{
    CATransform3D t;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

// Rotation by angle radians about the axis (x, y, z); a zero axis gives the identity.
inline CATransform3D CATransform3DMakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z)
{
    CGFloat length = std::sqrt(x * x + y * y + z * z);
    if (length == 0)
        return CATransform3DIdentity;
    // The formulas below hold only for an axis of length 1; after this, (0, 0, 2) and (0, 0, 1)
    // give the same rotation.
    x /= length;
    y /= length;
    z /= length;
    CGFloat c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    CATransform3D t;
    // A quarter turn about z gives m12 = 1 and m21 = -1, so (1, 0, 0) goes to (0, 1, 0).
    t.m11 = x * x * k + c;
    t.m12 = x * y * k + z * s;
    t.m13 = x * z * k - y * s;
    t.m21 = y * x * k - z * s;
    t.m22 = y * y * k + c;
    t.m23 = y * z * k + x * s;
    t.m31 = z * x * k + y * s;
    t.m32 = z * y * k - x * s;
    t.m33 = z * z * k + c;
    return t;
}

inline CATransform3D CATransform3DTranslate(const CATransform3D& t, CGFloat tx, CGFloat ty, CGFloat tz)
{
    // The new step goes in front and so acts before t: if t scales by 2, a translation by 10 moves
    // the result by 20.
    return CATransform3DConcat(CATransform3DMakeTranslation(tx, ty, tz), t);
}

inline CATransform3D CATransform3DScale(const CATransform3D& t, CGFloat sx, CGFloat sy, CGFloat sz)
{
    return CATransform3DConcat(CATransform3DMakeScale(sx, sy, sz), t);
}

inline CATransform3D CATransform3DRotate(const CATransform3D& t, CGFloat angle, CGFloat x, CGFloat y, CGFloat z)
{
    return CATransform3DConcat(CATransform3DMakeRotation(angle, x, y, z), t);
}

inline CATransform3D CATransform3DMakeAffineTransform(const CGAffineTransform& a)
{
    CATransform3D t;
    t.m11 = a.a;
    t.m12 = a.b;
    t.m21 = a.c;
    t.m22 = a.d;
    t.m41 = a.tx;
    t.m42 = a.ty;
    return t;
}

inline bool CATransform3DIsAffine(const CATransform3D& t)
{
    // The six cells not tested are the ones a CGAffineTransform carries; the rest must match the
    // identity exactly.
    return t.m13 == 0 && t.m14 == 0 && t.m23 == 0 && t.m24 == 0 && t.m31 == 0 && t.m32 == 0
        && t.m33 == 1 && t.m34 == 0 && t.m43 == 0 && t.m44 == 1;
}

// The 2D part of the transform; exact only when CATransform3DIsAffine holds.
inline CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t)
{
    return { t.m11, t.m12, t.m21, t.m22, t.m41, t.m42 };
}
