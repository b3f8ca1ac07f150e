/*
 * Draws a switch from two plain views and flips it on a tap. Changes of state or tint end in
 * updateLook, which derives the colours and the thumb's place from the stored fields. A tap goes
 * through the same setOn as code does and then sends the action.
 */
#include "UISwitch.h"

#include "SetIfChanged.h"
#include "UITouch.h"
#include "graphics/UIColor.h"

namespace {

constexpr CGFloat kThumbInset = 2;

} // namespace

// Takes only the origin from the frame and ignores its size. Neither inner view takes touches, so
// they reach the control itself.
UISwitch::UISwitch(const CGRect& frame)
    : UIControl(CGRectMake(frame.origin.x, frame.origin.y, kWidth, kHeight))
    , m_track(UIView::make(CGRectMake(0, 0, kWidth, kHeight)))
    , m_thumb(UIView::make(CGRectMake(kThumbInset, kThumbInset, kHeight - 2 * kThumbInset, kHeight - 2 * kThumbInset)))
{
    m_track->setUserInteractionEnabled(false);
    m_thumb->setUserInteractionEnabled(false);
    m_track->layer()->setCornerRadius(kHeight / 2);
    m_thumb->layer()->setCornerRadius((kHeight - 2 * kThumbInset) / 2);
    m_thumb->layer()->setShadowOpacity(0.2);
    addSubview(m_track);
    addSubview(m_thumb);
    updateLook();
}

void UISwitch::setOn(bool on, bool animated)
{
    if (!setIfChanged(m_on, on))
        return;
    // The unanimated branch also keeps an animation block around the caller from animating the
    // change.
    if (animated)
        UIView::animateWithDuration(kAnimationDuration, [this] { updateLook(); });
    else
        UIView::performWithoutAnimation([this] { updateLook(); });
}

void UISwitch::setOnTintColor(std::shared_ptr<UIColor> color)
{
    if (setIfChanged(m_onTintColor, std::move(color)))
        updateLook();
}

void UISwitch::setThumbTintColor(std::shared_ptr<UIColor> color)
{
    if (setIfChanged(m_thumbTintColor, std::move(color)))
        updateLook();
}

void UISwitch::updateLook()
{
    auto onColour = m_onTintColor ? m_onTintColor : UIColor::colorWithRed(52.0 / 255, 199.0 / 255, 89.0 / 255, 1);
    m_track->setBackgroundColor(m_on ? onColour : UIColor::colorWithWhite(0.9, 1));
    m_thumb->setBackgroundColor(m_thumbTintColor ? m_thumbTintColor : UIColor::whiteColor());
    CGFloat size = kHeight - 2 * kThumbInset;
    // The thumb is 31 - 2 * 2 = 27 wide, so its x is 51 - 2 - 27 = 22 when on and 2 when off.
    m_thumb->setFrame(CGRectMake(m_on ? kWidth - kThumbInset - size : kThumbInset, kThumbInset, size, size));
}

CGSize UISwitch::sizeThatFits(CGSize) const
{
    return { kWidth, kHeight };
}

void UISwitch::layoutSubviews()
{
    m_track->setFrame(CGRectMake(0, 0, kWidth, kHeight));
}

void UISwitch::endTrackingWithTouch(UITouch* touch, UIEvent*)
{
    if (!touch || !isTouchInside())
        return;
    // The state flips before the action goes out, so handlers already read the new value from
    // isOn.
    setOn(!m_on, true);
    sendActionsForControlEvents(UIControlEventValueChanged);
}
