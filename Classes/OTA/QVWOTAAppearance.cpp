/*
 * Supplies the shared colours, buttons, texts and spacing of the firmware-upgrade screens, each
 * function building a fresh result and keeping no state.
 */
#include "OTA/QVWOTAAppearance.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWGradientView.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "graphics/UIColor.h"
#include "uikit/CALayer.h"
#include "uikit/UIButton.h"

namespace {

constexpr CGFloat kButtonCornerRadius = 22;

} // namespace

std::shared_ptr<UIColor> qvw_otaBlueColor()
{
    return colorWithRGB(0, 172, 255);
}

std::shared_ptr<QVWGradientView> qvw_otaGradientView()
{
    auto gradient = QVWGradientView::make();
    gradient->setColors({ qvw_otaBlueColor(), colorWithRGB(19, 215, 237) });
    return gradient;
}

std::shared_ptr<UIButton> qvw_otaButton(const std::string& titleKey)
{
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(qvw_otaText(titleKey), UIControlStateNormal);
    button->setTitleColor(qvw_otaBlueColor(), UIControlStateNormal);
    button->setBackgroundColor(UIColor::whiteColor());
    button->layer()->setCornerRadius(kButtonCornerRadius);
    return button;
}

std::string qvw_otaText(const std::string& key)
{
    return qv_localizedStringForKey(key).value_or("");
}

// Cuts the text around the two characters of the placeholder: "New %@ ready" with "Band" gives
// "New " + "Band" + " ready". Without a placeholder the argument is dropped. The search runs once
// over the text alone, so a "%@" inside the argument stays as it is.
std::string qvw_otaTextFilling(const std::string& text, const std::string& argument)
{
    auto placeholder = text.find("%@");
    if (placeholder == std::string::npos)
        return text;
    return text.substr(0, placeholder) + argument + text.substr(placeholder + 2);
}

// Added to the layout as a distance, so callers that measure up from the bottom edge negate it.
CGFloat qvw_otaBottomButtonInset()
{
    return qv_isTallPhone() ? 34 : 10;
}
