#pragma once

#include "Masonry/MASViewAttribute.h"

#include <concepts>
#include <memory>
#include <type_traits>

// What a chain can be equal to: a view (its same attribute), one attribute of a view, or a
// value. A bare number is the constant; a size feeds width and height, a point the centre,
// insets the edges. With no view, a position is taken from the superview.
struct MASConstraintTarget {
    enum class Kind { View, Attribute, Number, Size, Point, Insets };

    MASConstraintTarget(UIView* target) : kind(Kind::View), view(target) {}
    template<typename V>
        requires std::derived_from<V, UIView>
    MASConstraintTarget(const std::shared_ptr<V>& target) : kind(Kind::View), view(target.get()) {}
    MASConstraintTarget(const MASViewAttribute& target) : kind(Kind::Attribute), attribute(target) {}
    template<typename N>
        requires std::is_arithmetic_v<N>
    MASConstraintTarget(N value) : kind(Kind::Number), number(static_cast<CGFloat>(value)) {}
    MASConstraintTarget(CGSize value) : kind(Kind::Size), size(value) {}
    MASConstraintTarget(CGPoint value) : kind(Kind::Point), point(value) {}
    MASConstraintTarget(UIEdgeInsets value) : kind(Kind::Insets), insets(value) {}

    Kind kind;
    UIView* view { nullptr };
    MASViewAttribute attribute;
    CGFloat number { 0 };
    CGSize size;
    CGPoint point;
    UIEdgeInsets insets;
};
