/*
 * Recognises a press by racing a run loop timer against the touches. The timer starts when the
 * required number of fingers is down; moving too far, lifting or adding a finger first makes the
 * gesture fail. Once begun, moves report Changed and the last lift reports Ended.
 */
#include "UILongPressGestureRecognizer.h"

#include "UITouch.h"

#include <cmath>

UILongPressGestureRecognizer::~UILongPressGestureRecognizer()
{
    cancelTimer();
}

void UILongPressGestureRecognizer::cancelTimer()
{
    if (m_timer)
        RunLoop::main().cancel(m_timer);
    m_timer = 0;
}

void UILongPressGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    // Only the first finger sets the point that movement is measured from.
    if (m_touchesDown == 0)
        m_start = touches.front()->locationInView(nullptr);
    m_touchesDown += static_cast<unsigned>(touches.size());
    // One finger too many fails a press still waiting and ends one already begun.
    if (m_touchesDown > m_touchesRequired) {
        cancelTimer();
        setState(state() == UIGestureRecognizerState::Possible ? UIGestureRecognizerState::Failed : UIGestureRecognizerState::Ended);
        return;
    }
    if (m_touchesDown < m_touchesRequired || state() != UIGestureRecognizerState::Possible)
        return;
    cancelTimer();
    // A weak reference, so that a pending timer does not keep the recogniser alive.
    std::weak_ptr<UIGestureRecognizer> weakSelf = std::static_pointer_cast<UIGestureRecognizer>(shared_from_this());
    m_timer = RunLoop::main().schedule(m_minimumPressDuration, [weakSelf] {
        if (auto self = std::static_pointer_cast<UILongPressGestureRecognizer>(weakSelf.lock())) {
            // The timer has fired, so its id is cleared before setState can lead to another
            // cancel.
            self->m_timer = 0;
            if (self->state() == UIGestureRecognizerState::Possible)
                self->setState(UIGestureRecognizerState::Began);
        }
    });
}

void UILongPressGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*)
{
    if (state() == UIGestureRecognizerState::Possible) {
        CGPoint p = locationInView(nullptr);
        // From (100, 100) to (108, 107) is about 10.6, which exceeds the default of 10.
        if (std::hypot(p.x - m_start.x, p.y - m_start.y) > m_allowableMovement) {
            cancelTimer();
            setState(UIGestureRecognizerState::Failed);
        }
        return;
    }
    setState(UIGestureRecognizerState::Changed);
}

void UILongPressGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    // Limited to the count held, since an unsigned subtraction below zero would wrap to a huge
    // number.
    m_touchesDown -= std::min(m_touchesDown, static_cast<unsigned>(touches.size()));
    if (m_touchesDown > 0)
        return;
    cancelTimer();
    setState(state() == UIGestureRecognizerState::Possible ? UIGestureRecognizerState::Failed : UIGestureRecognizerState::Ended);
}

void UILongPressGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent*)
{
    cancelTimer();
    setState(state() == UIGestureRecognizerState::Possible ? UIGestureRecognizerState::Failed : UIGestureRecognizerState::Cancelled);
}

void UILongPressGestureRecognizer::reset()
{
    cancelTimer();
    m_touchesDown = 0;
}
