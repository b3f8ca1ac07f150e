#pragma once

#include "Masonry/MASConstraintMaker.h"
#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "foundation/NSString.h"
#include "graphics/UIFont.h"
#include "uikit/UIDevice.h"
#include "uikit/UIScreen.h"
#include "uikit/UIView.h"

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

// The product picture at the head of the binding screens sits at its place and size where the
// screen has room for everything below it. Where it has not, the picture moves up first, then
// shrinks, so that texts and buttons keep their sizes and nothing overlaps; the priorities
// stay apart from the 750 of compression resistance, so no even trade decides.
inline constexpr UILayoutPriority kJXPictureSizePriority = 700;
inline constexpr UILayoutPriority kJXPictureTopPriority = 690;
// The least room kept between a text and the buttons or edges around it.
inline constexpr CGFloat kJXMinimumGap = 10;

inline void jxMakePictureConstraints(UIView& picture, UIView& container, CGFloat top, CGFloat minimumTop, CGFloat size)
{
    picture.setContentCompressionResistancePriority(UILayoutPriorityDefaultLow, UILayoutConstraintAxis::Horizontal);
    picture.setContentCompressionResistancePriority(UILayoutPriorityDefaultLow, UILayoutConstraintAxis::Vertical);
    mas_makeConstraints(&picture, [&](MASConstraintMaker& make) {
        make.centerX().equalTo(&container);
        make.top().equalTo(&container).offset(top).priority(kJXPictureTopPriority);
        make.top().greaterThanOrEqualTo(&container).offset(minimumTop);
        make.width().equalTo(size).priority(kJXPictureSizePriority);
        make.width().lessThanOrEqualTo(size);
        make.height().equalTo(mas_width(&picture));
    });
}

// A text that must never be squeezed to make room.
inline void jxKeepWholeVertically(UIView& view)
{
    view.setContentCompressionResistancePriority(UILayoutPriorityRequired, UILayoutConstraintAxis::Vertical);
}
