/*
 * Takes the major version from the text before the first dot, so "12.4" gives 12, and caches it in
 * a function-local static.
 */
#include "QVBluetoothUIKit/FoundationExtension/UIDevice+Additions.h"

#include "foundation/NSString.h"
#include "foundation/Value.h"
#include "uikit/UIDevice.h"

long majorVersion()
{
    static const long s_majorVersion = [] {
        std::vector<std::string> parts = componentsSeparatedByString(UIDevice::currentDevice().systemVersion(), ".");
        return static_cast<long>(integerValue(parts.front()));
    }();
    return s_majorVersion;
}

bool isIOS7()
{
    // True from version 7 upwards, not for 7 alone.
    static const bool s_isIOS7 = majorVersion() > 6;
    return s_isIOS7;
}
