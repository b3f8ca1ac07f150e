#pragma once

#include <utility>

// The shape of every widget setter: compare, store, then cause one effect, and only on a change.
//     void UISwitch::setOnTintColor(std::shared_ptr<UIColor> color)
//     {
//         if (setIfChanged(m_onTintColor, std::move(color)))
//             updateLook();
//     }
// Store the value as the widget keeps it (clamped, defaulted), so that setting it again
// compares equal. Shared objects compare by identity.
template<typename T, typename U>
bool setIfChanged(T& field, U&& value)
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    return true;
}
