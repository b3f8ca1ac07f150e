/*
 * Gives a button round ends, a border in the last title colour set and a faint fill while
 * highlighted, and reports zero size while it has no title or no control events.
 */
#include "QVBluetoothUIKit/HUD/QVWProgressHUDRoundedButton.h"

#include "graphics/UIColor.h"

#include <cmath>

QVWProgressHUDRoundedButton::QVWProgressHUDRoundedButton()
    : UIButton(CGRectZero, UIButtonType::Custom)
{
    layer()->setBorderWidth(1);
}

void QVWProgressHUDRoundedButton::layoutSubviews()
{
    UIButton::layoutSubviews();
    // Half the height, rounded up, rounds the ends: a height of 31 gives a radius of 16.
    layer()->setCornerRadius(std::ceil(bounds().size.height / 2));
}

CGSize QVWProgressHUDRoundedButton::intrinsicContentSize() const
{
    auto title = titleForState(UIControlStateNormal);
    if (allControlEvents() == 0 || !title || title->empty())
        return CGSizeZero;
    CGSize size = UIButton::intrinsicContentSize();
    return { size.width + 20, size.height };
}

void QVWProgressHUDRoundedButton::setTitleColor(std::shared_ptr<UIColor> color, UIControlState state)
{
    UIButton::setTitleColor(color, state);
    layer()->setBorderColor(color ? color->CGColor() : nullptr);
    // Runs the highlight again because the fill derives from a title colour that may just have
    // changed.
    setHighlighted(isHighlighted());
}

void QVWProgressHUDRoundedButton::setHighlighted(bool highlighted)
{
    UIButton::setHighlighted(highlighted);
    auto base = titleColorForState(UIControlStateSelected);
    setBackgroundColor(highlighted && base ? base->colorWithAlphaComponent(0.1) : UIColor::clearColor());
}
