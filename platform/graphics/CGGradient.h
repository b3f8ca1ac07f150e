#pragma once

#include "graphics/CGColor.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

using CGGradientDrawingOptions = std::uint32_t;
inline constexpr CGGradientDrawingOptions kCGGradientDrawsBeforeStartLocation = 1;
inline constexpr CGGradientDrawingOptions kCGGradientDrawsAfterEndLocation = 2;

// Colour stops between locations 0 and 1.
class CGGradient {
public:
    struct Stop {
        CGFloat location;
        CGColorRGBA color;
    };

    explicit CGGradient(std::vector<Stop> stops) : m_stops(std::move(stops)) { }

    const std::vector<Stop>& stops() const { return m_stops; }

private:
    std::vector<Stop> m_stops;
};

using CGGradientRef = std::shared_ptr<const CGGradient>;

// components holds count colours of the space's components plus alpha; without locations the
// stops are spread evenly. nullptr when the arrays are too short or count is 0.
CGGradientRef CGGradientCreateWithColorComponents(const CGColorSpaceRef& space, std::span<const CGFloat> components,
    std::optional<std::span<const CGFloat>> locations, std::size_t count);
CGGradientRef CGGradientCreateWithColors(const CGColorSpaceRef& space, const std::vector<CGColorRef>& colors,
    std::optional<std::span<const CGFloat>> locations);
