/*
 * Builds attributed strings with a single set of attributes, in a plain form and a form with a
 * paragraph style.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSAttributedString+QVAdditions.h"

std::shared_ptr<NSAttributedString> qv_attributedStringWithString(const std::optional<std::string>& string,
    const std::shared_ptr<UIFont>& font, const std::shared_ptr<UIColor>& textColor)
{
    // Only a missing text is refused; an empty one is present and still goes on to make a string.
    if (!string || !font || !textColor)
        return nullptr;
    NSAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = textColor;
    return NSAttributedString::make(*string, attributes);
}

// Forwards to the full overload, which also makes the checks for missing arguments.
std::shared_ptr<NSAttributedString> qv_attributedStringWithString(const std::optional<std::string>& string,
    const std::shared_ptr<UIFont>& font, const std::shared_ptr<UIColor>& textColor, CGFloat lineSpacing)
{
    return qv_attributedStringWithString(string, font, textColor, lineSpacing, NSTextAlignment::Left);
}

std::shared_ptr<NSAttributedString> qv_attributedStringWithString(const std::optional<std::string>& string,
    const std::shared_ptr<UIFont>& font, const std::shared_ptr<UIColor>& textColor, CGFloat lineSpacing, NSTextAlignment textAlignment)
{
    if (!string || !font || !textColor)
        return nullptr;
    // A new style is made on each call, so no two results share one through this function.
    auto style = NSMutableParagraphStyle::make();
    style->setLineSpacing(lineSpacing);
    style->setAlignment(textAlignment);
    NSAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = textColor;
    // The plain overload leaves this attribute unset, which is the only difference between the
    // two.
    attributes.paragraphStyle = style;
    return NSAttributedString::make(*string, attributes);
}
