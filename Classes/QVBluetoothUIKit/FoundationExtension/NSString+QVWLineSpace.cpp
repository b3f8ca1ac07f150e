/*
 * Turns plain text into an attributed string whose single attribute is a paragraph style. The
 * variants all end in the three-argument qvw_lineWithSpace, which takes the style from
 * QVWAttributedUtil, and they differ just in the spacing and alignment they pass.
 */
#include "QVBluetoothUIKit/FoundationExtension/NSString+QVWLineSpace.h"

#include "QVBluetoothUIKit/FoundationExtension/QVWAttributedUtil.h"

namespace {

// Spacings are points added between lines, not multiples of the line height: at 5.0 a three-line
// text grows by 10.
constexpr CGFloat kGroupLineSpace = 5.0;
constexpr CGFloat kHeartAlertTipLineSpace = 1.4;
// Shared by the left, centred and justified default variants, so a change here moves all three.
constexpr CGFloat kDefaultLineSpace = 2.5;

}

std::shared_ptr<NSMutableAttributedString> qvw_lineWithSpace(const std::string& text, CGFloat space, NSTextAlignment textAlignment)
{
    NSAttributes attributes;
    // The style also brings word wrapping and a small first-line indent. Font and colour stay
    // unset.
    attributes.paragraphStyle = QVWAttributedUtil::paragraphStyleWithAlignment(textAlignment, space);
    return NSMutableAttributedString::make(text, attributes);
}

std::shared_ptr<NSMutableAttributedString> qvw_lineWithSpace(const std::string& text, CGFloat space)
{
    return qvw_lineWithSpace(text, space, NSTextAlignment::Left);
}

std::shared_ptr<NSMutableAttributedString> qvw_groupLineSpace(const std::string& text)
{
    return qvw_lineWithSpace(text, kGroupLineSpace, NSTextAlignment::Left);
}

std::shared_ptr<NSMutableAttributedString> qvw_groupLineSpaceByCenter(const std::string& text)
{
    return qvw_lineWithSpace(text, kGroupLineSpace, NSTextAlignment::Center);
}

std::shared_ptr<NSMutableAttributedString> qvw_heartAlertTipLineSpace(const std::string& text)
{
    return qvw_lineWithSpace(text, kHeartAlertTipLineSpace, NSTextAlignment::Left);
}

std::shared_ptr<NSMutableAttributedString> qvw_defaultLineSpace(const std::string& text)
{
    return qvw_lineWithSpace(text, kDefaultLineSpace, NSTextAlignment::Left);
}

std::shared_ptr<NSMutableAttributedString> qvw_defaultLineSpaceByCenter(const std::string& text)
{
    return qvw_lineWithSpace(text, kDefaultLineSpace, NSTextAlignment::Center);
}

std::shared_ptr<NSMutableAttributedString> qvw_defaultLineSpaceByJustified(const std::string& text)
{
    return qvw_lineWithSpace(text, kDefaultLineSpace, NSTextAlignment::Justified);
}
