#pragma once

#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeAnimation.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTypes.h"
#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <memory>

class UIColor;

// Which button of a side grows over its whole strip when the swipe goes far enough, and how.
struct QVWSwipeExpansionSettings : public NSObject {
    static std::shared_ptr<QVWSwipeExpansionSettings> make() { return std::make_shared<QVWSwipeExpansionSettings>(); }

    // Index in the side's buttons; negative means no expansion.
    int buttonIndex { -1 };
    // A release past the threshold slides the content off the whole cell first.
    bool fillOnTrigger { false };
    // Multiple of the strip's width past which the button expands.
    CGFloat threshold { 1.3 };
    std::shared_ptr<UIColor> expansionColor;
    QVWSwipeExpansionLayout expansionLayout { QVWSwipeExpansionLayout::Edge };
    std::shared_ptr<QVWSwipeAnimation> triggerAnimation { QVWSwipeAnimation::make() };
    // Of the strip's own expand and collapse animations, in seconds.
    CGFloat animationDuration { 0.2 };
};
