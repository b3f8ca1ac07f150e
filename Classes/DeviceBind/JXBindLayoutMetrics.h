#pragma once

#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "foundation/NSString.h"
#include "graphics/UIFont.h"
#include "uikit/UIDevice.h"
#include "uikit/UIScreen.h"

#include <memory>

// Measures the add-device screens share.

// The navigation and status bars above the content: taller on a phone with a tall screen.
inline CGFloat jxTopBarHeight()
{
    return qv_isTallPhone(true) ? 88 : 64;
}

// The main screen's height against the 667-point screen the layouts were drawn for.
inline CGFloat jxHeightScale()
{
    return UIScreen::mainScreen().bounds().size.height / 667;
}

// Medium weight where the system has it, bold before.
inline std::shared_ptr<UIFont> jxMediumSystemFontOfSize(CGFloat size)
{
    if (compare(UIDevice::currentDevice().systemVersion(), "8.2", NSNumericSearch) != NSComparisonResult::NSOrderedAscending)
        return UIFont::systemFontOfSize(size, UIFontWeightMedium);
    return UIFont::boldSystemFontOfSize(size);
}
