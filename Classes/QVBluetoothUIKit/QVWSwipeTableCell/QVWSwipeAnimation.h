#pragma once

#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTypes.h"
#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <memory>

// How an offset moves from one value to another: a duration and an easing curve.
struct QVWSwipeAnimation : public NSObject {
    static std::shared_ptr<QVWSwipeAnimation> make() { return std::make_shared<QVWSwipeAnimation>(); }

    CGFloat duration { 0.3 };
    QVWSwipeEasingFunction easingFunction { QVWSwipeEasingFunction::OutCubic };

    // The value after elapsed seconds; exactly `to` once the duration has passed, and at once
    // for a duration of zero or less.
    CGFloat value(double elapsed, double duration, CGFloat from, CGFloat to) const;

    // t from 0 to 1, b the start, c the change.
    static CGFloat mgEaseLinear(CGFloat t, CGFloat b, CGFloat c);
    static CGFloat mgEaseInQuad(CGFloat t, CGFloat b, CGFloat c);
    static CGFloat mgEaseOutQuad(CGFloat t, CGFloat b, CGFloat c);
    static CGFloat mgEaseInOutQuad(CGFloat t, CGFloat b, CGFloat c);
    static CGFloat mgEaseInCubic(CGFloat t, CGFloat b, CGFloat c);
    static CGFloat mgEaseOutCubic(CGFloat t, CGFloat b, CGFloat c);
    static CGFloat mgEaseInOutCubic(CGFloat t, CGFloat b, CGFloat c);
    static CGFloat mgEaseInBounce(CGFloat t, CGFloat b, CGFloat c);
    static CGFloat mgEaseOutBounce(CGFloat t, CGFloat b, CGFloat c);
    static CGFloat mgEaseInOutBounce(CGFloat t, CGFloat b, CGFloat c);
};
