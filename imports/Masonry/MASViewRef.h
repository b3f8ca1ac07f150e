#pragma once

#include <concepts>
#include <memory>

class UIView;

// A view as chains take it: a raw pointer (this, inside a view) or a shared one.
struct MASViewRef {
    MASViewRef(UIView* target) : view(target) {}
    template<typename V>
        requires std::derived_from<V, UIView>
    MASViewRef(const std::shared_ptr<V>& target) : view(target.get()) {}

    UIView* view;
};
