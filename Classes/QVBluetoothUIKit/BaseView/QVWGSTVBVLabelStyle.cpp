/*
 * Builds the label that the placeholder views share, so that font, colour and alignment are set in
 * one place for them.
 */
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVLabelStyle.h"

#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "graphics/UIFont.h"
#include "uikit/UILabel.h"

std::shared_ptr<UILabel> QVWGSTVBVLabelStyle::makeLabel()
{
    auto label = UILabel::make();
    label->setFont(UIFont::systemFontOfSize(kFontSize));
    label->setTextColor(colorWithHex(kTextColorHex));
    label->setTextAlignment(NSTextAlignment::Center);
    return label;
}
