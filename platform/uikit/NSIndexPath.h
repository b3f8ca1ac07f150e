#pragma once

#include <compare>
#include <cstddef>
#include <functional>

// A section and a row (an item, in collection views). A path made from one index has only a
// section; its row is 0.
struct NSIndexPath {
    long section { 0 };
    long row { 0 };
    unsigned length { 2 };

    static NSIndexPath indexPathForRow(long row, long section) { return { section, row, 2 }; }
    static NSIndexPath indexPathForItem(long item, long section) { return { section, item, 2 }; }
    static NSIndexPath indexPathWithIndex(long index) { return { index, 0, 1 }; }

    long item() const { return row; }

    auto operator<=>(const NSIndexPath&) const = default;
};

template<>
struct std::hash<NSIndexPath> {
    std::size_t operator()(const NSIndexPath& path) const noexcept
    {
        return std::hash<long>()(path.section) * 1'000'003u ^ std::hash<long>()(path.row) ^ path.length;
    }
};
