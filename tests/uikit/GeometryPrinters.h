/*
 * Gives GoogleTest PrintTo overloads for points, sizes and rectangles, which it finds through
 * argument-dependent lookup when it prints a compared value.
 */
#pragma once

#include "graphics/CGGeometry.h"

#include <ostream>

// Readable geometry in test failures.
inline void PrintTo(const CGPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const CGSize& s, std::ostream* os) { *os << "(" << s.width << " x " << s.height << ")"; }
inline void PrintTo(const CGRect& r, std::ostream* os)
{
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height << ")";
}
