/*
 * Declares a press recogniser whose settings are plain values read while touches arrive, and whose
 * private state covers a single attempt and is cleared by reset.
 */
#pragma once

#include "UIGestureRecognizer.h"
#include "dispatch/RunLoop.h"

#include <memory>

// Begins once the fingers have stayed down, within allowableMovement, for
// minimumPressDuration on the run loop's clock; then reports moves and the lift.
class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    template<typename T, typename Action>
    static std::shared_ptr<UILongPressGestureRecognizer> initWithTarget(const std::shared_ptr<T>& target, Action action)
    {
        // The recogniser has to be owned by a shared_ptr, because touchesBegan calls
        // shared_from_this when it starts the timer.
        auto recognizer = std::make_shared<UILongPressGestureRecognizer>();
        recognizer->addTarget(target, action);
        return recognizer;
    }
    ~UILongPressGestureRecognizer() override;

    double minimumPressDuration() const { return m_minimumPressDuration; }
    // Read when the timer is scheduled, so a change during a press affects the next one.
    void setMinimumPressDuration(double duration) { m_minimumPressDuration = duration; }
    CGFloat allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(CGFloat movement) { m_allowableMovement = movement; }
    unsigned numberOfTouchesRequired() const { return m_touchesRequired; }
    // Zero is raised to 1; no press could satisfy a requirement of no fingers.
    void setNumberOfTouchesRequired(unsigned touches) { m_touchesRequired = touches == 0 ? 1 : touches; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    void cancelTimer();

    double m_minimumPressDuration { 0.5 };
    CGFloat m_allowableMovement { 10 };
    unsigned m_touchesRequired { 1 };
    unsigned m_touchesDown { 0 };
    CGPoint m_start;
    // 0 means that no timer is pending.
    RunLoop::TimerId m_timer { 0 };
};
