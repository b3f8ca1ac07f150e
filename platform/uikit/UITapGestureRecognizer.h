/*
 * Holds two kinds of state for recognizing taps: the required numbers of taps and fingers, which
 * outlast reset(), and the progress of the current series, which reset() clears for the next one.
 */
#pragma once

#include "UIGestureRecognizer.h"
#include "dispatch/RunLoop.h"

#include <memory>

// Recognizes numberOfTapsRequired taps of numberOfTouchesRequired fingers that stay within
// a small distance of where they went down. Taps of a series must follow within 0.35 s.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    static constexpr CGFloat kAllowableMovement = 10;
    static constexpr double kMaximumTapInterval = 0.35;

    template<typename T, typename Action>
    static std::shared_ptr<UITapGestureRecognizer> initWithTarget(const std::shared_ptr<T>& target, Action action)
    {
        auto recognizer = std::make_shared<UITapGestureRecognizer>();
        recognizer->addTarget(target, action);
        return recognizer;
    }
    ~UITapGestureRecognizer() override;

    unsigned numberOfTapsRequired() const { return m_tapsRequired; }
    // A request for 0 is stored as 1, as a series needs at least one tap.
    void setNumberOfTapsRequired(unsigned taps) { m_tapsRequired = taps == 0 ? 1 : taps; }
    unsigned numberOfTouchesRequired() const { return m_touchesRequired; }
    // With 0 stored, the first finger down would already be one too many and fail the recognizer,
    // hence at least 1.
    void setNumberOfTouchesRequired(unsigned touches) { m_touchesRequired = touches == 0 ? 1 : touches; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;
    bool isSingleTap() const override { return m_tapsRequired == 1 && m_touchesRequired == 1; }

private:
    void cancelTimer();

    unsigned m_tapsRequired { 1 };
    unsigned m_touchesRequired { 1 };
    // Taps finished in this series; fingers still down are not counted until they lift.
    unsigned m_tapsDone { 0 };
    unsigned m_touchesDown { 0 };
    // Most fingers down at once during the current tap.
    unsigned m_maximumTouches { 0 };
    CGPoint m_start;
    // 0 while no timer is waiting for the next tap.
    RunLoop::TimerId m_timer { 0 };
};
