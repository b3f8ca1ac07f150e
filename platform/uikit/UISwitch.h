/*
 * Keeps an on/off state, two optional tints and the two views that show them. Setters change the
 * state or look alone, while a touch that ends inside both flips the state and reports it.
 */
#pragma once

#include "UIControl.h"

#include <memory>

// An on/off control of the platform's fixed size. A tap flips it and sends value-changed;
// setting it from code sends nothing.
class UISwitch : public UIControl {
public:
    static constexpr CGFloat kWidth = 51;
    static constexpr CGFloat kHeight = 31;
    static constexpr double kAnimationDuration = 0.25;

    static std::shared_ptr<UISwitch> make(const CGRect& frame = CGRectZero) { return std::make_shared<UISwitch>(frame); }
    explicit UISwitch(const CGRect& frame = CGRectZero);

    bool isOn() const { return m_on; }
    void setOn(bool on) { setOn(on, false); }
    void setOn(bool on, bool animated);
    const std::shared_ptr<UIColor>& onTintColor() const { return m_onTintColor; }
    void setOnTintColor(std::shared_ptr<UIColor> color);
    const std::shared_ptr<UIColor>& thumbTintColor() const { return m_thumbTintColor; }
    void setThumbTintColor(std::shared_ptr<UIColor> color);

    const std::shared_ptr<UIView>& thumbView() const { return m_thumb; }

    CGSize sizeThatFits(CGSize size) const override;
    // Has to stay equal to sizeThatFits, since the inner views are laid out for this one size.
    CGSize intrinsicContentSize() const override { return { kWidth, kHeight }; }
    void layoutSubviews() override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;

private:
    void updateLook();

    bool m_on { false };
    // Null stands for the default look: a green track when on and, for the thumb tint below,
    // white.
    std::shared_ptr<UIColor> m_onTintColor;
    std::shared_ptr<UIColor> m_thumbTintColor;
    std::shared_ptr<UIView> m_track;
    std::shared_ptr<UIView> m_thumb;
};
