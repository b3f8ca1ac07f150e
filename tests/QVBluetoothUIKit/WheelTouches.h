#pragma once

#include "uikit/TouchInjector.h"
#include "uikit/UIPanGestureRecognizer.h"
#include "uikit/UIScrollView.h"

// Turns a wheel by whole rows as a finger would: just past the pan's slop (the wheel follows
// the finger from there), along in steps, held still before lifting so that it does not fling.
// Positive rows bring later rows to the middle.
inline void turnWheel(const UIScrollView& wheel, long rows, CGFloat rowHeight)
{
    const CGRect frame = wheel.convertRectToView(wheel.bounds(), nullptr);
    const CGPoint start { frame.midX(), frame.midY() };
    const CGFloat dy = -rows * rowHeight;
    const CGFloat slop = (dy < 0 ? -1 : 1) * (UIPanGestureRecognizer::kHysteresis + 1);
    auto touch = TouchInjector::touchDown(start);
    TouchInjector::wait(0.05);
    TouchInjector::touchMove(touch, { start.x, start.y + slop });
    for (int step = 1; step <= 6; ++step) {
        TouchInjector::wait(0.05);
        TouchInjector::touchMove(touch, { start.x, start.y + slop + dy * step / 6 });
    }
    TouchInjector::wait(0.3);
    TouchInjector::touchMove(touch, { start.x, start.y + slop + dy });
    TouchInjector::touchUp(touch);
    TouchInjector::wait(1);
}
