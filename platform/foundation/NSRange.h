#pragma once

#include <cstddef>
#include <limits>

inline constexpr std::size_t NSNotFound = std::numeric_limits<long>::max();

// A run of UTF-16 units (or of elements) within a text or a list.
struct NSRange {
    std::size_t location { 0 };
    std::size_t length { 0 };

    std::size_t end() const { return location + length; }
    bool operator==(const NSRange&) const = default;
};

inline constexpr NSRange NSMakeRange(std::size_t location, std::size_t length)
{
    return NSRange { location, length };
}

enum class NSComparisonResult { NSOrderedAscending = -1, NSOrderedSame = 0, NSOrderedDescending = 1 };
