#pragma once

#include "uikit/UIView.h"

#include <memory>
#include <optional>
#include <vector>

class CAGradientLayer;
class CAMediaTimingFunction;
class UIColor;

// A view whose own layer is a linear gradient, top to bottom unless its points are moved;
// its colours can change with an animation.
class QVWGradientView : public UIView {
public:
    static std::shared_ptr<QVWGradientView> make(const CGRect& frame = CGRectZero) { return std::make_shared<QVWGradientView>(frame); }
    explicit QVWGradientView(const CGRect& frame = CGRectZero);

    CAGradientLayer& gradientLayer() const;

    // The colours last given, first at the start point.
    const std::vector<std::shared_ptr<UIColor>>& colors() const { return m_colors; }
    void setColors(std::vector<std::shared_ptr<UIColor>> colors);
    // Curves: 0 ease-in-out, 1 ease-in, 2 ease-out, 3 linear, anything else ease-in-out. No
    // animation for a duration of 0.
    void setColors(std::vector<std::shared_ptr<UIColor>> colors, double duration, int animationCurve);
    // Nullopt spreads the colours evenly.
    const std::optional<std::vector<double>>& locations() const { return m_locations; }
    void setLocations(std::optional<std::vector<double>> locations);
    CGPoint startPoint() const { return m_startPoint; }
    void setStartPoint(CGPoint point);
    CGPoint endPoint() const { return m_endPoint; }
    void setEndPoint(CGPoint point);

    static std::shared_ptr<CAMediaTimingFunction> timeingFunctionWithAnimationCurve(int curve);

private:
    std::vector<std::shared_ptr<UIColor>> m_colors;
    std::optional<std::vector<double>> m_locations;
    CGPoint m_startPoint { 1, 0 };
    CGPoint m_endPoint { 1, 1 };
};
