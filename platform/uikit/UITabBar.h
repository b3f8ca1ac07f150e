/*
 * A plain view whose fitting height is a fixed bar height plus the bottom safe area, and whose
 * background follows an optional tint.
 */
#pragma once

#include "UIView.h"

#include <memory>

// The bar along the bottom of a tab bar controller, above the home indicator.
class UITabBar : public UIView {
public:
    static constexpr CGFloat kHeight = 49;

    static std::shared_ptr<UITabBar> make(const CGRect& frame = CGRectZero) { return std::make_shared<UITabBar>(frame); }
    explicit UITabBar(const CGRect& frame = CGRectZero);

    bool isTranslucent() const { return m_translucent; }
    // Records the flag alone; unlike the bar tint, it leaves the background as it is.
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    const std::shared_ptr<UIColor>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::shared_ptr<UIColor> color);

    CGSize sizeThatFits(CGSize size) const override;

private:
    bool m_translucent { true };
    // Null gives the default grey.
    std::shared_ptr<UIColor> m_barTintColor;
};
