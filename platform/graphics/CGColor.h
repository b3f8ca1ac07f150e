#pragma once

#include "graphics/CGColorSpace.h"
#include "graphics/CGGeometry.h"

#include <memory>
#include <span>
#include <vector>

// Straight (not premultiplied) RGBA, each channel clamped to 0...1; NaN reads as 0.
struct CGColorRGBA {
    CGFloat red { 0 };
    CGFloat green { 0 };
    CGFloat blue { 0 };
    CGFloat alpha { 0 };
    bool operator==(const CGColorRGBA&) const = default;
};

// An immutable colour: its colour space's components followed by alpha.
class CGColor {
public:
    CGColor(CGColorSpaceRef space, std::vector<CGFloat> components);

    const CGColorSpaceRef& colorSpace() const { return m_space; }
    // Colour components plus alpha: 2 for grey, 4 for RGB.
    std::size_t numberOfComponents() const { return m_components.size(); }
    const std::vector<CGFloat>& components() const { return m_components; }
    CGFloat alpha() const { return m_components.back(); }
    CGColorRGBA rgba() const;

    bool operator==(const CGColor& other) const;

private:
    CGColorSpaceRef m_space;
    std::vector<CGFloat> m_components;
};

using CGColorRef = std::shared_ptr<const CGColor>;

// The component count must match the space (plus alpha); anything else gives nullptr.
CGColorRef CGColorCreate(const CGColorSpaceRef& space, std::span<const CGFloat> components);
CGColorRef CGColorCreateCopyWithAlpha(const CGColorRef& color, CGFloat alpha);
std::size_t CGColorGetNumberOfComponents(const CGColorRef& color);
const CGFloat* CGColorGetComponents(const CGColorRef& color);
CGFloat CGColorGetAlpha(const CGColorRef& color);
CGColorSpaceRef CGColorGetColorSpace(const CGColorRef& color);
bool CGColorEqualToColor(const CGColorRef& a, const CGColorRef& b);
