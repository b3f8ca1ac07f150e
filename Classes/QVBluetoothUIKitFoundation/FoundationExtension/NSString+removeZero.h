#pragma once

#include <string>

// Trailing zeros of a decimal text removed, and the point with them when nothing follows it:
// "12.50" gives "12.5", "12.00" gives "12"; a text without a point is unchanged.
std::string removeZero(const std::string& text);
