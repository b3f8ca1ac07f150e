/*
 * Plays touches and keystrokes into the app without a device. A touch starts in touchDown, which
 * hit-tests the windows and creates the UITouch; touchMove, touchUp and touchCancel then update
 * that same object, and send delivers each change to its window. Points passed in are screen
 * points and are converted to the window's coordinates on the way. Taps, long presses, pans and
 * wheel turns are built from these steps with wait between them, which runs the main run loop so
 * that timers and animations proceed. Text skips touches and goes to the first responder.
 */
#include "TouchInjector.h"

#include "dispatch/MainThread.h"
#include "UIApplication.h"
#include "UIEvent.h"
#include "UIPanGestureRecognizer.h"
#include "UITouch.h"
#include "UIWindow.h"
#include "dispatch/RunLoop.h"

#include <cmath>

namespace {

// Where and when the last touch was lifted, in screen points, and its tap count; touchDown reads
// it to recognise multiple taps.
struct LastTap {
    CGPoint point;
    // Before time zero, so that on a clock starting at 0 the first touch is no repeat: 0 - (-1) is
    // more than the 0.35 s allowed.
    double time { -1 };
    int count { 0 };
};

LastTap s_lastTap;

constexpr double kMultiTapInterval = 0.35;
constexpr CGFloat kMultiTapDistance = 20;

void send(const std::shared_ptr<UITouch>& touch)
{
    UIWindow* window = touch->window();
    if (!window)
        return;
    // Holds the window for the length of the call, as a handler may drop the last other reference
    // to it.
    auto keep = window->weak_from_this().lock();
    UIEvent event({ touch }, touch->timestamp());
    window->sendEvent(event);
}

// Screen points are the coordinates of the window layer's superlayer.
CGPoint windowPoint(const UIWindow& window, CGPoint screenPoint)
{
    return window.layer()->convertPointFromSuperlayer(screenPoint);
}

} // namespace

void TouchInjector::wait(double seconds)
{
    if (seconds <= 0)
        return;
    // A virtual clock is moved forward by hand; on a real one the loop runs with a condition that
    // is never true, so only the time ends it.
    RunLoop& loop = RunLoop::main();
    if (loop.isVirtualClock())
        loop.advance(seconds);
    else
        loop.runUntil([] { return false; }, seconds);
}

CGPoint TouchInjector::screenPointOfView(const UIView& view)
{
    CGRect bounds = view.bounds();
    CGPoint centre { bounds.midX(), bounds.midY() };
    CGPoint inWindow = view.convertPointToView(centre, nullptr);
    // A null target view gives window coordinates; the window's layer takes them on to the screen.
    // A view in no window has no such step, and its point is returned unconverted.
    if (UIWindow* window = view.window())
        return window->layer()->convertPointToSuperlayer(inWindow);
    return inWindow;
}

std::shared_ptr<UITouch> TouchInjector::touchDown(CGPoint point)
{
    assertMainThread();
    if (UIApplication::sharedApplication().isIgnoringInteractionEvents())
        return nullptr;
    auto windows = UIWindow::allWindows();
    // Goes from the last window in the list to the first; a hidden window, or one whose hit test
    // finds nothing, lets the point fall through to the next.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto& window = *it;
        if (window->isHidden())
            continue;
        CGPoint local = windowPoint(*window, point);
        double now = RunLoop::main().now();
        // Hit testing for a touch carries its event, as views that catch touches expect.
        UIEvent event({}, now);
        auto hit = window->hitTest(local, &event);
        if (!hit)
            continue;
        // Measured from the last lift to this press: lifted at 1.0 s and pressed at 1.2 s, within
        // 20 points, a single tap becomes a tap count of 2.
        bool repeat = now - s_lastTap.time <= kMultiTapInterval
            && std::hypot(point.x - s_lastTap.point.x, point.y - s_lastTap.point.y) <= kMultiTapDistance;
        int tapCount = repeat ? s_lastTap.count + 1 : 1;
        auto touch = std::make_shared<UITouch>(window, hit, local, now, tapCount);
        send(touch);
        return touch;
    }
    return nullptr;
}

void TouchInjector::touchMove(const std::shared_ptr<UITouch>& touch, CGPoint point)
{
    // A null touch, or one whose window is gone, is ignored, so callers need not check before each
    // step.
    if (!touch || !touch->window())
        return;
    touch->moveTo(windowPoint(*touch->window(), point), RunLoop::main().now());
    send(touch);
}

void TouchInjector::touchUp(const std::shared_ptr<UITouch>& touch)
{
    if (!touch || !touch->window())
        return;
    touch->setPhase(UITouchPhase::Ended, RunLoop::main().now());
    CGPoint local = touch->locationInView(nullptr);
    // Stored in screen points, like the point touchDown compares it with, and before send, whose
    // handlers may close the window or start another touch.
    s_lastTap = { touch->window()->layer()->convertPointToSuperlayer(local), touch->timestamp(), touch->tapCount() };
    send(touch);
}

void TouchInjector::touchCancel(const std::shared_ptr<UITouch>& touch)
{
    if (!touch || !touch->window())
        return;
    // Leaves s_lastTap alone, so a cancelled touch does not count towards a multiple tap.
    touch->setPhase(UITouchPhase::Cancelled, RunLoop::main().now());
    send(touch);
}

// True means that a view took the touch, not that the tap had an effect.
bool TouchInjector::tapAtPoint(CGPoint point)
{
    auto touch = touchDown(point);
    if (!touch)
        return false;
    wait(kTapDuration);
    touchUp(touch);
    return true;
}

bool TouchInjector::tapView(const UIView& view)
{
    return tapAtPoint(screenPointOfView(view));
}

bool TouchInjector::longPressAtPoint(CGPoint point, double duration)
{
    auto touch = touchDown(point);
    if (!touch)
        return false;
    // The loop runs while the finger is down, so a recognizer's timer can fire before the lift.
    wait(duration);
    touchUp(touch);
    return true;
}

bool TouchInjector::longPressView(const UIView& view, double duration)
{
    return longPressAtPoint(screenPointOfView(view), duration);
}

// Points are on the screen, and the touch goes to the view under the first one. A path of one
// point presses and lifts at once, without moving or waiting.
bool TouchInjector::panAlongPath(const std::vector<CGPoint>& path, double duration)
{
    if (path.empty())
        return false;
    auto touch = touchDown(path.front());
    if (!touch)
        return false;
    moveAlong(touch, path, duration);
    touchUp(touch);
    return true;
}

void TouchInjector::moveAlong(const std::shared_ptr<UITouch>& touch, const std::vector<CGPoint>& path, double duration)
{
    // Enough intermediate moves for recognizers to measure speed, at most one per frame.
    int steps = std::max(1, static_cast<int>(std::ceil(duration / kStepInterval)));
    // Each segment gets an equal share of the time, whatever its length. A path of start, end, end
    // thus moves during the first half and stands still during the second.
    double segmentCount = static_cast<double>(path.size() - 1);
    for (int step = 1; step <= steps && path.size() > 1; ++step) {
        double position = segmentCount * step / steps;
        // The last step lands on the path's end, where index + 1 would run past the array; the cap
        // gives the last segment with a fraction of 1. With three points, position 2 becomes index
        // 1, fraction 1.
        std::size_t index = std::min(static_cast<std::size_t>(position), path.size() - 2);
        double fraction = position - static_cast<double>(index);
        CGPoint a = path[index], b = path[index + 1];
        // Waits before each move, so the waits add up to the duration and the last move comes at
        // its end.
        wait(duration / steps);
        touchMove(touch, { a.x + (b.x - a.x) * fraction, a.y + (b.y - a.y) * fraction });
    }
}

bool TouchInjector::turnWheel(const UIView& wheel, long rows, CGFloat rowHeight)
{
    const CGPoint start = screenPointOfView(wheel);
    // Positive rows move the finger up: 3 rows of 32 points give -96.
    const CGFloat dy = -static_cast<CGFloat>(rows) * rowHeight;
    // One point more than the pan recognizer's hysteresis, in the direction of the turn, so that
    // the slop is used up before the rows are counted.
    const CGFloat slop = (dy < 0 ? -1 : 1) * (UIPanGestureRecognizer::kHysteresis + 1);
    auto touch = touchDown(start);
    if (!touch)
        return false;
    wait(0.05);
    const CGPoint pastSlop { start.x, start.y + slop };
    touchMove(touch, pastSlop);
    moveAlong(touch, { pastSlop, { pastSlop.x, pastSlop.y + dy } }, 0.3);
    // Holding still and then repeating the end point leaves no speed at the lift, so the wheel is
    // not flung past the row.
    wait(0.3);
    touchMove(touch, { start.x, start.y + slop + dy });
    touchUp(touch);
    // Time for the wheel to come to rest before the caller looks at it.
    wait(1);
    return true;
}

bool TouchInjector::typeText(const std::string& text)
{
    assertMainThread();
    UIResponder* responder = UIResponder::currentFirstResponder();
    if (!responder || !responder->acceptsKeyboardInput())
        return false;
    // Keeps the responder alive through insertText, which may lead to its removal.
    auto keep = responder->weak_from_this().lock();
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // Length of the UTF-8 sequence from its lead byte, so that a character is never split:
        // 0xC3 starts two bytes, 0xE2 three. An unexpected byte counts as one, which keeps the
        // loop moving.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        responder->insertText(text.substr(i, length));
        i += length;
        // A field may give up the keyboard midway, for instance once a code is complete; the
        // remaining text is dropped and the result is still true.
        if (!responder->isFirstResponder())
            break;
    }
    return true;
}

bool TouchInjector::deleteBackward(int count)
{
    UIResponder* responder = UIResponder::currentFirstResponder();
    if (!responder || !responder->acceptsKeyboardInput())
        return false;
    auto keep = responder->weak_from_this().lock();
    // Focus is checked before each deletion, as the previous one may have moved it; a count of 0
    // or less deletes nothing and still returns true.
    for (int i = 0; i < count && responder->isFirstResponder(); ++i)
        responder->deleteBackward();
    return true;
}
