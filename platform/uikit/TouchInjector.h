#pragma once

#include "graphics/CGGeometry.h"

#include <memory>
#include <string>
#include <vector>

class UITouch;
class UIView;

// Drives the toolkit as a finger and a keyboard would, for tests and the demo: touches go
// through window hit testing, the gesture recognizers and the views. Points are in screen
// coordinates. Waiting between touch phases advances a virtual clock, or runs the main run
// loop for that long on a real one.
class TouchInjector {
public:
    static constexpr double kTapDuration = 0.05;
    static constexpr double kStepInterval = 1.0 / 60.0;

    // The topmost visible window that has a view under the point takes the touch; nothing
    // happens (false) when none does or the application ignores interaction events.
    static bool tapAtPoint(CGPoint point);
    // At the centre of the view's visible bounds.
    static bool tapView(const UIView& view);
    static bool longPressAtPoint(CGPoint point, double duration);
    static bool longPressView(const UIView& view, double duration);
    // Down at the first point, through the others in equal steps over duration, up at the last.
    static bool panAlongPath(const std::vector<CGPoint>& path, double duration);
    // Turns a wheel by whole rows: just past the pan's slop (the wheel follows the finger from
    // there), along in steps, held still before lifting so that it settles without a fling, then
    // waits for it to come to rest. Positive rows bring later rows to the middle.
    static bool turnWheel(const UIView& wheel, long rows, CGFloat rowHeight);

    // Single phases, for gestures the helpers above do not cover. A null touch means nothing
    // took the touch-down.
    static std::shared_ptr<UITouch> touchDown(CGPoint point);
    static void touchMove(const std::shared_ptr<UITouch>& touch, CGPoint point);
    static void touchUp(const std::shared_ptr<UITouch>& touch);
    static void touchCancel(const std::shared_ptr<UITouch>& touch);

    // Typing goes to the first responder, one character (code point) at a time; false when no
    // responder takes keyboard input.
    static bool typeText(const std::string& text);
    static bool deleteBackward(int count = 1);

    // The screen point at the centre of a view.
    static CGPoint screenPointOfView(const UIView& view);
    static void wait(double seconds);

private:
    // Moves a touch that is down through the path in equal steps over the duration.
    static void moveAlong(const std::shared_ptr<UITouch>& touch, const std::vector<CGPoint>& path, double duration);
};
