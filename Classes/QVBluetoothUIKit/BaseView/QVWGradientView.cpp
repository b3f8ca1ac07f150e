/*
 * Drives a view whose backing layer is itself a gradient layer, so the gradient fills the view
 * without a sublayer to resize. The setters keep a copy of each value in the view and pass it on
 * to the layer; the colour setter can also run a cross-fade on top.
 */
#include "QVBluetoothUIKit/BaseView/QVWGradientView.h"

#include "graphics/UIColor.h"
#include "uikit/CABasicAnimation.h"
#include "uikit/CAGradientLayer.h"
#include "uikit/CAMediaTimingFunction.h"
#include "uikit/SetIfChanged.h"

namespace {

const std::string kColorsAnimationKey = "basicAnimation";

} // namespace

QVWGradientView::QVWGradientView(const CGRect& frame)
    : UIView(frame, CAGradientLayer::layer())
{
    gradientLayer().setLocations({});
    gradientLayer().setStartPoint(m_startPoint);
    gradientLayer().setEndPoint(m_endPoint);
}

CAGradientLayer& QVWGradientView::gradientLayer() const
{
    // The constructor hands the base class a CAGradientLayer as the view's own layer, which is
    // what makes this unchecked cast valid.
    return static_cast<CAGradientLayer&>(*layer());
}

void QVWGradientView::setColors(std::vector<std::shared_ptr<UIColor>> colors)
{
    setColors(std::move(colors), 0, 0);
}

void QVWGradientView::setColors(std::vector<std::shared_ptr<UIColor>> colors, double duration, int animationCurve)
{
    std::vector<CGColorRef> cgColors;
    cgColors.reserve(colors.size());
    // Null colours are left out of the layer's list but stay in m_colors, so the two can differ in
    // length.
    for (const auto& color : colors)
        if (color)
            cgColors.push_back(color->CGColor());
    // Read before the new colours are set, or the animation would start from its own end value.
    std::vector<CGColorRef> previous = gradientLayer().colors();
    gradientLayer().setColors(cgColors);
    if (duration > 0) {
        auto animation = CABasicAnimation::animationWithKeyPath("colors");
        animation->setDuration(duration);
        animation->setTimingFunction(timeingFunctionWithAnimationCurve(animationCurve));
        animation->setFromValue(CAValue(std::move(previous)));
        animation->setToValue(CAValue(std::move(cgColors)));
        // The fixed key makes a later colour animation replace one still running.
        gradientLayer().addAnimation(animation, kColorsAnimationKey);
    }
    m_colors = std::move(colors);
}

void QVWGradientView::setLocations(std::optional<std::vector<double>> locations)
{
    if (setIfChanged(m_locations, std::move(locations)))
        gradientLayer().setLocations(m_locations.value_or(std::vector<double>()));
}

void QVWGradientView::setStartPoint(CGPoint point)
{
    if (setIfChanged(m_startPoint, point))
        gradientLayer().setStartPoint(point);
}

void QVWGradientView::setEndPoint(CGPoint point)
{
    if (setIfChanged(m_endPoint, point))
        gradientLayer().setEndPoint(point);
}

std::shared_ptr<CAMediaTimingFunction> QVWGradientView::timeingFunctionWithAnimationCurve(int curve)
{
    return CAMediaTimingFunction::functionWithAnimationCurve(curve);
}
