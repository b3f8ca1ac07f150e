/*
 * Counts fingers and finished taps from touch events until the series ends or fails. Each tap is
 * judged when its last finger lifts; if more taps are needed, a timer fails the recognizer unless
 * another finger comes down first.
 */
#include "UITapGestureRecognizer.h"

#include "UITouch.h"

#include <cmath>

UITapGestureRecognizer::~UITapGestureRecognizer()
{
    cancelTimer();
}

void UITapGestureRecognizer::cancelTimer()
{
    if (m_timer)
        RunLoop::main().cancel(m_timer);
    m_timer = 0;
}

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    // A timer left over from the last tap would otherwise fail the series in the middle of this
    // one.
    cancelTimer();
    if (m_touchesDown == 0) {
        m_start = touches.front()->locationInView(nullptr);
        m_maximumTouches = 0;
    }
    m_touchesDown += static_cast<unsigned>(touches.size());
    m_maximumTouches = std::max(m_maximumTouches, m_touchesDown);
    if (m_touchesDown > m_touchesRequired)
        setState(UIGestureRecognizerState::Failed);
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    for (const auto& touch : touches) {
        CGPoint p = touch->locationInView(nullptr);
        if (std::hypot(p.x - m_start.x, p.y - m_start.y) > kAllowableMovement) {
            setState(UIGestureRecognizerState::Failed);
            return;
        }
    }
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    // Capped so that the unsigned count cannot wrap below zero.
    m_touchesDown -= std::min(m_touchesDown, static_cast<unsigned>(touches.size()));
    if (m_touchesDown > 0)
        return;
    // Compares the peak, since fingers may lift one by one: a two-finger tap goes 2, 1, 0 but its
    // peak stays 2.
    if (m_maximumTouches != m_touchesRequired) {
        setState(UIGestureRecognizerState::Failed);
        return;
    }
    if (++m_tapsDone >= m_tapsRequired) {
        setState(UIGestureRecognizerState::Ended);
        return;
    }
    // Held weakly, so a waiting timer does not keep the recognizer alive.
    std::weak_ptr<UIGestureRecognizer> weakSelf = std::static_pointer_cast<UIGestureRecognizer>(shared_from_this());
    m_timer = RunLoop::main().schedule(kMaximumTapInterval, [weakSelf] {
        if (auto self = std::static_pointer_cast<UITapGestureRecognizer>(weakSelf.lock())) {
            // The timer has fired, so its id is forgotten before the state change can lead to
            // cancelTimer().
            self->m_timer = 0;
            self->setState(UIGestureRecognizerState::Failed);
        }
    });
}

void UITapGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent*)
{
    setState(UIGestureRecognizerState::Failed);
}

void UITapGestureRecognizer::reset()
{
    cancelTimer();
    m_tapsDone = 0;
    m_touchesDown = 0;
    m_maximumTouches = 0;
}
