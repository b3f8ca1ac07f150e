/*
 * Draws a ring of fading spokes as plain layers and turns it with one repeating animation on the
 * layer that holds them. A change of style, colour or layout, or entering a window, ends in
 * updateSpokes, which works out geometry and colours afresh from the current state, so running it
 * again does no harm. Starting and stopping leave the spokes alone: they add or remove the
 * animation and switch the view's visibility.
 */
#include "UIActivityIndicatorView.h"

#include "CABasicAnimation.h"
#include "SetIfChanged.h"
#include "UIAppearance.h"
#include "graphics/UIColor.h"

#include <numbers>

namespace {

const std::string kSpinKey = "spin";

bool isLarge(UIActivityIndicatorViewStyle style)
{
    return style == UIActivityIndicatorViewStyle::WhiteLarge || style == UIActivityIndicatorViewStyle::Large;
}

} // namespace

std::shared_ptr<UIActivityIndicatorView> UIActivityIndicatorView::initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style)
{
    return std::make_shared<UIActivityIndicatorView>(style);
}

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : UIView(CGRectZero)
    , m_style(style)
    , m_spokes(CALayer::layer())
{
    // diameter() reads m_style, which the initialiser list has already set.
    setFrame({ CGPointZero, { diameter(), diameter() } });
    setUserInteractionEnabled(false);
    setOpaque(false);
    layer()->addSublayer(m_spokes);
    // The spoke layers are made once, here; updateSpokes restyles whatever sublayers it finds, so
    // they must exist before it runs.
    for (int i = 0; i < kSpokes; ++i)
        m_spokes->addSublayer(CALayer::layer());
    setHidden(true);
    updateSpokes();
}

CGFloat UIActivityIndicatorView::diameter() const
{
    return isLarge(m_style) ? 37 : 20;
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style)
{
    if (!setIfChanged(m_style, style))
        return;
    // The ideal size may go from 20 to 37 points, but the frame stays as it is until layout or the
    // owner changes it.
    invalidateIntrinsicContentSize();
    updateSpokes();
}

std::shared_ptr<UIColor> UIActivityIndicatorView::color() const
{
    if (m_color)
        return m_color;
    if (m_appearanceColor)
        return m_appearanceColor;
    if (m_style == UIActivityIndicatorViewStyle::WhiteLarge || m_style == UIActivityIndicatorViewStyle::White)
        return UIColor::whiteColor();
    // Gray, Medium and Large end up here.
    return UIColor::grayColor();
}

void UIActivityIndicatorView::setColor(std::shared_ptr<UIColor> color)
{
    if (setIfChanged(m_color, std::move(color)))
        updateSpokes();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While spinning, the new setting waits for stopAnimating. When stopped it applies at once, so
    // false shows a still spinner.
    if (!m_animating)
        setHidden(hides);
}

void UIActivityIndicatorView::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    setHidden(false);
    auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    spin->setFromValue(0.0);
    // A full turn ends at the angle where it began, so the repeats join without a jump.
    spin->setToValue(2 * std::numbers::pi);
    spin->setDuration(kRevolution);
    spin->setRepeatCount(HUGE_VALF);
    m_spokes->addAnimation(spin, kSpinKey);
}

void UIActivityIndicatorView::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    m_spokes->removeAnimationForKey(kSpinKey);
    if (m_hidesWhenStopped)
        setHidden(true);
}

void UIActivityIndicatorView::didMoveToWindow()
{
    // Also called on leaving a window, when there is nothing to look up.
    if (!window())
        return;
    auto value = UIAppearance::valueForView(*this, "UIActivityIndicatorView", "color");
    // The pointer form of any_cast gives null for an empty value or another type, so the proxy
    // must hold exactly a shared_ptr<UIColor>; otherwise the colour found earlier stays.
    if (auto color = std::any_cast<std::shared_ptr<UIColor>>(&value))
        m_appearanceColor = *color;
    updateSpokes();
}

void UIActivityIndicatorView::updateSpokes()
{
    CGFloat size = diameter();
    m_spokes->setFrame(CGRectMake((bounds().size.width - size) / 2, (bounds().size.height - size) / 2, size, size));
    auto base = color();
    CGFloat width = size / 12, length = size * 0.28;
    const auto& spokes = m_spokes->sublayers();
    for (std::size_t i = 0; i < spokes.size(); ++i) {
        auto& spoke = spokes[i];
        spoke->setBounds(CGRectMake(0, 0, width, length));
        spoke->setCornerRadius(width / 2);
        // Puts the pivot at the ring's centre, below the spoke itself. For size 20 the length is
        // 5.6 and the anchor 1 + 4.4 / 5.6 = 1.786, which is 10 points below the spoke's top, so
        // the outer end touches the rim.
        spoke->setAnchorPoint({ 0.5, 1 + (size / 2 - length) / length });
        spoke->setPosition({ size / 2, size / 2 });
        spoke->setAffineTransform(CGAffineTransformMakeRotation(2 * std::numbers::pi * static_cast<double>(i) / kSpokes));
        // Alpha climbs from 0.25 at the first spoke to 1 at the last; dividing by kSpokes - 1
        // makes the last one fully opaque.
        spoke->setBackgroundColor(base->colorWithAlphaComponent(0.25 + 0.75 * static_cast<double>(i) / (kSpokes - 1))->CGColor());
    }
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize) const
{
    return { diameter(), diameter() };
}

CGSize UIActivityIndicatorView::intrinsicContentSize() const
{
    return { diameter(), diameter() };
}

void UIActivityIndicatorView::layoutSubviews()
{
    updateSpokes();
}
