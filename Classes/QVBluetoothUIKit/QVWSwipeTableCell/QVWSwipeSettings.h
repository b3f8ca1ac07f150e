#pragma once

#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeAnimation.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTypes.h"
#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <memory>

// How one side's strip opens, stays and closes.
struct QVWSwipeSettings : public NSObject {
    static std::shared_ptr<QVWSwipeSettings> make() { return std::make_shared<QVWSwipeSettings>(); }

    QVWSwipeTransition transition { QVWSwipeTransition::Border };
    // Share of the strip's width past which a released swipe stays open.
    CGFloat threshold { 0.5 };
    // Extra travel of the strip in the swipe's direction.
    CGFloat offset { 0 };
    CGFloat topMargin { 0 };
    CGFloat bottomMargin { 0 };
    CGFloat buttonsDistance { 0 };
    bool expandLastButtonBySafeAreaInsets { true };
    std::shared_ptr<QVWSwipeAnimation> showAnimation { QVWSwipeAnimation::make() };
    std::shared_ptr<QVWSwipeAnimation> hideAnimation { QVWSwipeAnimation::make() };
    // Pulls a strip dragged past its width back to it.
    std::shared_ptr<QVWSwipeAnimation> stretchAnimation { QVWSwipeAnimation::make() };
    bool keepButtonsSwiped { true };
    bool onlySwipeButtons { false };
    bool enableSwipeBounces { true };
    // Applied to the part of a drag beyond the strip's width.
    CGFloat swipeBounceRate { 1.0 };
    bool allowsButtonsWithDifferentWidth { false };

    // The show animation's duration; setting it sets all three.
    CGFloat animationDuration() const { return showAnimation ? showAnimation->duration : 0; }
    void setAnimationDuration(CGFloat duration);
};
