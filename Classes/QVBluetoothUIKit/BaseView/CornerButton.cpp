/*
 * Rounds the button by half its height and switches its background between the saved colour and
 * the disabled one.
 */
#include "QVBluetoothUIKit/BaseView/CornerButton.h"

#include "graphics/UIColor.h"
#include "uikit/CALayer.h"

void CornerButton::awakeFromNib()
{
    layer()->setCornerRadius(frame().size.height / 2);
    // To be read while the button is enabled; otherwise the disabled shade would be kept as the
    // enabled colour.
    m_enableColor = backgroundColor();
}

void CornerButton::setEnabled(bool enabled)
{
    UIButton::setEnabled(enabled);
    setBackgroundColor(enabled ? m_enableColor : UIColor::colorWithRed(0.09765625, 0.796875, 0.97265625, 0.5));
}
