/*
 * Builds immutable colours and reads them through functions that accept null. CGColorCreate checks
 * the component count, which the constructor does not, and rgba relies on it when it indexes by
 * colour model. Components are stored as given; clamping happens only in rgba.
 */
#include "graphics/CGColor.h"

#include <algorithm>
#include <cmath>

namespace {

CGFloat clampUnit(CGFloat value)
{
    // NaN is tested first because std::clamp compares with < and would return it unchanged.
    return std::isnan(value) ? 0 : std::clamp<CGFloat>(value, 0, 1);
}

}

CGColor::CGColor(CGColorSpaceRef space, std::vector<CGFloat> components)
    : m_space(std::move(space))
    , m_components(std::move(components))
{
}

CGColorRGBA CGColor::rgba() const
{
    if (m_space->model() == CGColorSpaceModel::Monochrome) {
        CGFloat white = clampUnit(m_components[0]);
        return { white, white, white, clampUnit(m_components[1]) };
    }
    return { clampUnit(m_components[0]), clampUnit(m_components[1]), clampUnit(m_components[2]), clampUnit(m_components[3]) };
}

bool CGColor::operator==(const CGColor& other) const
{
    // Compares the unclamped components, so whites of 1 and 1.5 differ although rgba gives the
    // same for both, and a NaN component equals nothing.
    return m_space->model() == other.m_space->model() && m_components == other.m_components;
}

CGColorRef CGColorCreate(const CGColorSpaceRef& space, std::span<const CGFloat> components)
{
    if (!space || components.size() != space->numberOfComponents() + 1)
        return nullptr;
    return std::make_shared<CGColor>(space, std::vector<CGFloat>(components.begin(), components.end()));
}

CGColorRef CGColorCreateCopyWithAlpha(const CGColorRef& color, CGFloat alpha)
{
    if (!color)
        return nullptr;
    std::vector<CGFloat> components = color->components();
    // Alpha is the last component in either model.
    components.back() = alpha;
    return std::make_shared<CGColor>(color->colorSpace(), std::move(components));
}

std::size_t CGColorGetNumberOfComponents(const CGColorRef& color)
{
    return color ? color->numberOfComponents() : 0;
}

const CGFloat* CGColorGetComponents(const CGColorRef& color)
{
    return color ? color->components().data() : nullptr;
}

CGFloat CGColorGetAlpha(const CGColorRef& color)
{
    return color ? color->alpha() : 0;
}

CGColorSpaceRef CGColorGetColorSpace(const CGColorRef& color)
{
    return color ? color->colorSpace() : nullptr;
}

bool CGColorEqualToColor(const CGColorRef& a, const CGColorRef& b)
{
    // Two nulls are equal; a null and a colour are not.
    if (!a || !b)
        return a == b;
    return *a == *b;
}
