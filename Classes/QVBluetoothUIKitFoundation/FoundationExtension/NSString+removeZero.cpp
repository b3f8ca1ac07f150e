/*
 * Shortens a decimal text by scanning back from its end, so inner zeros stay, as in "10.05".
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+removeZero.h"

std::string removeZero(const std::string& text)
{
    if (text.find('.') == std::string::npos)
        return text;
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == '0')
        --end;
    // Only a point bared by removing zeros goes; "5." is left as it is.
    if (end < text.size() && end > 0 && text[end - 1] == '.')
        --end;
    return text.substr(0, end);
}
