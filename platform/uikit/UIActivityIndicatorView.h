/*
 * Declares a spinner view whose size follows from its style and whose spokes are layers rather
 * than subviews. The setters store state and have the spokes redrawn from it, while starting and
 * stopping work through an animation on the spoke container.
 */
#pragma once

#include "UIView.h"

#include <memory>

enum class UIActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2, Medium = 100, Large = 101 };

// A spinner: twelve spokes that turn while animating; hidden when stopped unless told not to.
// Its colour comes from the style, an appearance proxy, or setColor, in rising order.
class UIActivityIndicatorView : public UIView {
public:
    static constexpr int kSpokes = 12;
    // Seconds for one full turn.
    static constexpr double kRevolution = 1.0;

    static std::shared_ptr<UIActivityIndicatorView> initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style);
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White);

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return m_style; }
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
    std::shared_ptr<UIColor> color() const;
    void setColor(std::shared_ptr<UIColor> color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;
    void didMoveToWindow() override;

private:
    CGFloat diameter() const;
    // Has to run after a change to anything that diameter(), color() or the bounds feed into it.
    void updateSpokes();

    UIActivityIndicatorViewStyle m_style;
    std::shared_ptr<UIColor> m_color;
    // Kept apart from m_color, so that setColor(nullptr) falls back to the proxy's colour.
    std::shared_ptr<UIColor> m_appearanceColor;
    bool m_hidesWhenStopped { true };
    bool m_animating { false };
    // Holds the spokes and takes the rotation, which leaves the view's own layer unrotated.
    std::shared_ptr<CALayer> m_spokes;
};
