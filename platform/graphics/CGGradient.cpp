/*
 * Builds gradients from raw components or from colour objects. Both routes reduce their input to
 * RGBA colours and pass them to makeGradient, which pairs them with locations and produces
 * clamped, sorted stops.
 */
#include "graphics/CGGradient.h"

#include <algorithm>
#include <cmath>

namespace {

CGGradientRef makeGradient(std::vector<CGColorRGBA> colors, std::optional<std::span<const CGFloat>> locations)
{
    std::size_t count = colors.size();
    if (count == 0 || (locations && locations->size() < count))
        return nullptr;
    std::vector<CGGradient::Stop> stops;
    stops.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Three colours land at 0, 0.5 and 1. A single colour is handled apart because count - 1
        // would be zero.
        CGFloat location = locations ? (*locations)[i] : (count == 1 ? 0 : CGFloat(i) / CGFloat(count - 1));
        // NaN is caught first: clamp would let it through, and the sort below needs comparable
        // locations.
        stops.push_back({ std::isnan(location) ? 0 : std::clamp<CGFloat>(location, 0, 1), colors[i] });
    }
    // Stable, so colours sharing a location keep their given order and the sharp edge between them
    // runs the right way.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.location < b.location; });
    return std::make_shared<CGGradient>(std::move(stops));
}

}

CGGradientRef CGGradientCreateWithColorComponents(const CGColorSpaceRef& space, std::span<const CGFloat> components,
    std::optional<std::span<const CGFloat>> locations, std::size_t count)
{
    if (!space)
        return nullptr;
    // The extra value is alpha: with three components, two colours need eight values.
    std::size_t perColor = space->numberOfComponents() + 1;
    if (components.size() < count * perColor)
        return nullptr;
    std::vector<CGColorRGBA> colors;
    for (std::size_t i = 0; i < count; ++i)
        colors.push_back(CGColor(space, std::vector<CGFloat>(components.begin() + i * perColor, components.begin() + (i + 1) * perColor)).rgba());
    return makeGradient(std::move(colors), locations);
}

CGGradientRef CGGradientCreateWithColors(const CGColorSpaceRef&, const std::vector<CGColorRef>& colors,
    std::optional<std::span<const CGFloat>> locations)
{
    std::vector<CGColorRGBA> rgba;
    for (const CGColorRef& color : colors) {
        if (!color)
            return nullptr;
        rgba.push_back(color->rgba());
    }
    return makeGradient(std::move(rgba), locations);
}
