#pragma once

#include "CATransform3D.h"
#include "graphics/CGColor.h"
#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <memory>
#include <variant>
#include <vector>

// The value of an animatable layer property: a number, a geometry value, a transform, a
// colour, an object (path, image), or a list of numbers or colours. Empty means "not given".
class CAValue {
public:
    using Colors = std::vector<CGColorRef>;
    using Numbers = std::vector<double>;

    CAValue() = default;
    CAValue(double number) : m_value(number) { }
    CAValue(CGPoint point) : m_value(point) { }
    CAValue(CGSize size) : m_value(size) { }
    CAValue(CGRect rect) : m_value(rect) { }
    CAValue(const CATransform3D& transform) : m_value(transform) { }
    CAValue(CGColorRef color) : m_value(std::move(color)) { }
    CAValue(std::shared_ptr<NSObject> object) : m_value(std::move(object)) { }
    CAValue(Numbers numbers) : m_value(std::move(numbers)) { }
    CAValue(Colors colors) : m_value(std::move(colors)) { }

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }
    template<typename T>
    bool holds() const { return std::holds_alternative<T>(m_value); }
    // The value as T, or T's default when it holds something else.
    template<typename T>
    T as() const
    {
        if (auto value = std::get_if<T>(&m_value))
            return *value;
        return T {};
    }
    double number() const { return as<double>(); }
    template<typename T>
    std::shared_ptr<T> object() const { return std::dynamic_pointer_cast<T>(as<std::shared_ptr<NSObject>>()); }

    bool operator==(const CAValue& other) const;

    // from + (to - from) * fraction for values of one kind (colours blend in RGBA); objects
    // switch halfway.
    static CAValue interpolate(const CAValue& from, const CAValue& to, double fraction);
    // a + b, for "by" animations; a when the kinds differ.
    static CAValue add(const CAValue& a, const CAValue& b);

private:
    std::variant<std::monostate, double, CGPoint, CGSize, CGRect, CATransform3D, CGColorRef, std::shared_ptr<NSObject>, Numbers, Colors> m_value;
};
