/*
 * Compares, blends and adds the values that animations work with. Each operation first checks that
 * both variants hold the same alternative, so the second value can then be read as the first one's
 * type; values of different kinds are unequal, switch halfway or leave the first one standing.
 * interpolate dispatches on the held type to a mix overload, and these break geometry, transforms
 * and colours down to the scalar one.
 */
#include "CAValue.h"

#include "graphics/CGColorSpace.h"

#include <array>

namespace {

// t is not clamped: mix(10, 20, 1.1) gives 21, so a pace that overshoots 1 carries past b.
double mix(double a, double b, double t) { return a + (b - a) * t; }

CGPoint mix(CGPoint a, CGPoint b, double t) { return { mix(a.x, b.x, t), mix(a.y, b.y, t) }; }

CGSize mix(CGSize a, CGSize b, double t) { return { mix(a.width, b.width, t), mix(a.height, b.height, t) }; }

CGRect mix(const CGRect& a, const CGRect& b, double t) { return { mix(a.origin, b.origin, t), mix(a.size, b.size, t) }; }

// Blends cell by cell, so translations and scales change linearly; no rotation angle is extracted.
CATransform3D mix(const CATransform3D& a, const CATransform3D& b, double t)
{
    return { mix(a.m11, b.m11, t), mix(a.m12, b.m12, t), mix(a.m13, b.m13, t), mix(a.m14, b.m14, t),
        mix(a.m21, b.m21, t), mix(a.m22, b.m22, t), mix(a.m23, b.m23, t), mix(a.m24, b.m24, t),
        mix(a.m31, b.m31, t), mix(a.m32, b.m32, t), mix(a.m33, b.m33, t), mix(a.m34, b.m34, t),
        mix(a.m41, b.m41, t), mix(a.m42, b.m42, t), mix(a.m43, b.m43, t), mix(a.m44, b.m44, t) };
}

CGColorRef mix(const CGColorRef& a, const CGColorRef& b, double t)
{
    // A null colour has no components to blend, so the result switches halfway.
    if (!a || !b)
        return t < 0.5 ? a : b;
    CGColorRGBA x = a->rgba(), y = b->rgba();
    std::array<CGFloat, 4> components { mix(x.red, y.red, t), mix(x.green, y.green, t), mix(x.blue, y.blue, t), mix(x.alpha, y.alpha, t) };
    // The blend is created in device RGB, whatever colour spaces a and b came from.
    return CGColorCreate(CGColorSpaceCreateDeviceRGB(), components);
}

template<typename T>
std::vector<T> mixLists(const std::vector<T>& a, const std::vector<T>& b, double t)
{
    // Lists of different lengths have no pairing of elements, so the whole list switches halfway.
    if (a.size() != b.size())
        return t < 0.5 ? a : b;
    std::vector<T> result;
    result.reserve(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        result.push_back(mix(a[i], b[i], t));
    return result;
}

// Two nulls are equal, a null and a colour are not, and two separate objects are compared by their
// contents.
bool sameColor(const CGColorRef& a, const CGColorRef& b) { return a == b || (a && b && *a == *b); }

} // namespace

bool CAValue::operator==(const CAValue& other) const
{
    if (m_value.index() != other.m_value.index())
        return false;
    // Colours are handled apart because the variant's own comparison would compare the references,
    // and equal colours created separately would differ.
    if (auto a = std::get_if<CGColorRef>(&m_value))
        return sameColor(*a, std::get<CGColorRef>(other.m_value));
    if (auto a = std::get_if<Colors>(&m_value)) {
        const auto& b = std::get<Colors>(other.m_value);
        if (a->size() != b.size())
            return false;
        for (std::size_t i = 0; i < a->size(); ++i)
            if (!sameColor((*a)[i], b[i]))
                return false;
        return true;
    }
    // Objects compare by identity here, as shared pointers do.
    return m_value == other.m_value;
}

CAValue CAValue::interpolate(const CAValue& from, const CAValue& to, double fraction)
{
    if (from.m_value.index() != to.m_value.index())
        return fraction < 0.5 ? from : to;
    return std::visit([&](const auto& a) -> CAValue {
        using T = std::decay_t<decltype(a)>;
        const T& b = std::get<T>(to.m_value);
        // Two empty values blend to an empty one.
        if constexpr (std::is_same_v<T, std::monostate>)
            return {};
        else if constexpr (std::is_same_v<T, std::shared_ptr<NSObject>>)
            return fraction < 0.5 ? a : b;
        else if constexpr (std::is_same_v<T, Numbers> || std::is_same_v<T, Colors>)
            return mixLists(a, b, fraction);
        else
            return mix(a, b, fraction);
    }, from.m_value);
}

CAValue CAValue::add(const CAValue& a, const CAValue& b)
{
    if (a.m_value.index() != b.m_value.index())
        return a;
    if (a.holds<double>())
        return a.number() + b.number();
    if (a.holds<CGPoint>())
        return CGPoint { a.as<CGPoint>().x + b.as<CGPoint>().x, a.as<CGPoint>().y + b.as<CGPoint>().y };
    if (a.holds<CGSize>())
        return CGSize { a.as<CGSize>().width + b.as<CGSize>().width, a.as<CGSize>().height + b.as<CGSize>().height };
    // Transforms combine by multiplication, a first; summing cells would turn two identities into
    // a matrix with 2 on its diagonal.
    if (a.holds<CATransform3D>())
        return CATransform3DConcat(a.as<CATransform3D>(), b.as<CATransform3D>());
    // Rects, colours, objects, lists and empty values are not summed: a comes back as it is.
    return a;
}
