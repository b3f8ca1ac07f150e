#pragma once

#include "Masonry/MASConstraintMaker.h"
#include "Masonry/UIView+MASAdditions.h"
#include "uikit/UIView.h"

// Measures the add-device screens share; the look all screens share is QVWAppearance.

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
