/*
 * Parses colour text in two steps: it strips every "#", then reads three two-digit pairs as red,
 * green and blue and scales each to 0...1.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"

#include "foundation/NSString.h"

namespace {

int digitValue(char16_t character)
{
    if (character >= 'a' && character <= 'f')
        character = static_cast<char16_t>(character - 'a' + 'A');
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    if (character >= '0' && character <= '9')
        return character - '0';
    return 0;
}

}

std::shared_ptr<UIColor> colorWithHex(std::string_view hex)
{
    return colorWithHex(hex, 1.0);
}

std::shared_ptr<UIColor> colorWithHex(std::string_view hex, CGFloat alpha)
{
    std::string digits = stringByReplacingOccurrencesOfString(hex, "#", "");
    // The length check guards the fixed reads at indices 0 to 5, which would run past the end of a
    // shorter text.
    if (utf16Length(digits) < 6)
        return nullptr;
    // "1A" gives 1 × 16 + 10 = 26, so 26 / 255, about 0.102.
    auto component = [&digits](std::size_t index) {
        return (digitValue(characterAtIndex(digits, index)) * 16 + digitValue(characterAtIndex(digits, index + 1))) / 255.0;
    };
    return UIColor::colorWithRed(component(0), component(2), component(4), alpha);
}

std::shared_ptr<UIColor> colorWithRGB(int red, int green, int blue)
{
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}
