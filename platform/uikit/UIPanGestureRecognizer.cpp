/*
 * Turns finger movement into a pan with a translation and a velocity. Start, last position and
 * velocity are kept in window coordinates and converted when asked for, so one gesture can be read
 * in the coordinates of different views. touchesBegan sets the baseline, touchesMoved updates it
 * and drives the state from Possible through Began to Changed, and the end and cancel handlers
 * close the gesture.
 */
#include "UIPanGestureRecognizer.h"

#include "UITouch.h"
#include "UIView.h"

#include <cmath>

CGPoint UIPanGestureRecognizer::windowPointInView(CGPoint point, const UIView* view) const
{
    // A null view stands for the window, whose coordinates the point already has.
    return view ? view->convertPointFromView(point, nullptr) : point;
}

CGPoint UIPanGestureRecognizer::translationInView(const UIView* view) const
{
    // Both points are converted before subtracting, so the view's own position cancels out.
    CGPoint start = windowPointInView(m_start, view);
    CGPoint current = windowPointInView(m_last, view);
    return { current.x - start.x, current.y - start.y };
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const UIView* view)
{
    CGPoint current = windowPointInView(m_last, view);
    // Works backwards to the start that would give this translation: with the fingers at (100, 50)
    // and a translation of (30, 0) the start becomes (70, 50).
    CGPoint start { current.x - translation.x, current.y - translation.y };
    m_start = view ? view->convertPointToView(start, nullptr) : start;
}

CGPoint UIPanGestureRecognizer::velocityInView(const UIView* view) const
{
    // Velocity is a direction, not a place, so the converted zero point is subtracted. For an
    // unscaled view at (20, 40), a velocity of (100, 0) converts to (80, -40), and taking away
    // (-20, -40) restores (100, 0).
    CGPoint origin = windowPointInView(CGPointZero, view);
    CGPoint end = windowPointInView(m_velocity, view);
    return { end.x - origin.x, end.y - origin.y };
}

unsigned UIPanGestureRecognizer::touchesDown() const
{
    unsigned count = 0;
    for (const auto& touch : trackedTouches())
        if (touch->phase() != UITouchPhase::Ended && touch->phase() != UITouchPhase::Cancelled)
            ++count;
    return count;
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    // True when the fingers down are all new in this call; a finger that joins later leaves the
    // start as it is.
    if (state() == UIGestureRecognizerState::Possible && touchesDown() == touches.size()) {
        m_start = locationInView(nullptr);
        m_last = m_start;
        m_lastTime = touches.front()->timestamp();
        m_velocity = CGPointZero;
    }
    // Extra fingers fail the gesture only before it has begun.
    if (touchesDown() > m_maximumTouches && state() == UIGestureRecognizerState::Possible)
        setState(UIGestureRecognizerState::Failed);
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    CGPoint location = locationInView(nullptr);
    double time = touches.front()->timestamp();
    // Equal timestamps would divide by zero, so the former velocity stays. Moving 10 points in
    // 0.02 seconds gives 500.
    if (time > m_lastTime)
        m_velocity = { (location.x - m_last.x) / (time - m_lastTime), (location.y - m_last.y) / (time - m_lastTime) };
    m_last = location;
    m_lastTime = time;
    if (state() == UIGestureRecognizerState::Possible) {
        // The distance must exceed 10: a move of (6, 8) is exactly 10 and does not begin the pan.
        if (touchesDown() >= m_minimumTouches && std::hypot(location.x - m_start.x, location.y - m_start.y) > kHysteresis)
            setState(UIGestureRecognizerState::Began);
        // Keeps the move that begins the pan from also reporting Changed.
        return;
    }
    setState(UIGestureRecognizerState::Changed);
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*)
{
    // The gesture goes on until the last finger is up.
    if (touchesDown() > 0)
        return;
    setState(state() == UIGestureRecognizerState::Possible ? UIGestureRecognizerState::Failed : UIGestureRecognizerState::Ended);
}

void UIPanGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent*)
{
    setState(state() == UIGestureRecognizerState::Possible ? UIGestureRecognizerState::Failed : UIGestureRecognizerState::Cancelled);
}

void UIPanGestureRecognizer::reset()
{
    m_velocity = CGPointZero;
}
