/*
 * Turns finger movement into a verdict: touches landing set a start point and time, moves are
 * measured against them, and the recognizer ends as soon as one allowed direction fits. Too many
 * fingers, too much time, or a lift or cancel makes it fail.
 */
#include "UISwipeGestureRecognizer.h"

#include "UITouch.h"

#include <cmath>

void UISwipeGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    if (trackedTouches().size() > m_touchesRequired) {
        setState(UIGestureRecognizerState::Failed);
        return;
    }
    // Taken again for each added finger, so distance and time count from the last one to land.
    m_start = locationInView(nullptr);
    m_startTime = touches.front()->timestamp();
}

void UISwipeGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    if (touches.front()->timestamp() - m_startTime > kMaximumDuration) {
        setState(UIGestureRecognizerState::Failed);
        return;
    }
    if (trackedTouches().size() != m_touchesRequired)
        return;
    CGPoint p = locationInView(nullptr);
    CGFloat dx = p.x - m_start.x, dy = p.y - m_start.y;
    // Going 60 along allows up to 30 across; 31 across is refused.
    auto stroke = [](CGFloat along, CGFloat across) { return along >= kMinimumDistance && std::abs(across) <= along / 2; };
    if (((m_direction & UISwipeGestureRecognizerDirectionRight) && stroke(dx, dy)) || ((m_direction & UISwipeGestureRecognizerDirectionLeft) && stroke(-dx, dy))
        || ((m_direction & UISwipeGestureRecognizerDirectionDown) && stroke(dy, dx)) || ((m_direction & UISwipeGestureRecognizerDirectionUp) && stroke(-dy, dx)))
        setState(UIGestureRecognizerState::Ended);
}

void UISwipeGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*)
{
    setState(UIGestureRecognizerState::Failed);
}

void UISwipeGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent*)
{
    setState(UIGestureRecognizerState::Failed);
}
