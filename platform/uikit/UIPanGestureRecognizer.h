#pragma once

#include "UIGestureRecognizer.h"

#include <memory>

// Begins once the fingers have moved more than a few points, then follows them.
// Translation is measured from where the fingers went down (or from setTranslation).
class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    static constexpr CGFloat kHysteresis = 10;

    template<typename T, typename Action>
    static std::shared_ptr<UIPanGestureRecognizer> initWithTarget(const std::shared_ptr<T>& target, Action action)
    {
        auto recognizer = std::make_shared<UIPanGestureRecognizer>();
        recognizer->addTarget(target, action);
        return recognizer;
    }

    unsigned minimumNumberOfTouches() const { return m_minimumTouches; }
    void setMinimumNumberOfTouches(unsigned touches) { m_minimumTouches = touches == 0 ? 1 : touches; }
    unsigned maximumNumberOfTouches() const { return m_maximumTouches; }
    void setMaximumNumberOfTouches(unsigned touches) { m_maximumTouches = touches; }

    CGPoint translationInView(const UIView* view) const;
    void setTranslation(CGPoint translation, const UIView* view);
    // Points per second, from the last two moves.
    CGPoint velocityInView(const UIView* view) const;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

protected:
    // Where the gesture started, in the window.
    CGPoint startInWindow() const { return m_start; }

private:
    CGPoint windowPointInView(CGPoint point, const UIView* view) const;
    unsigned touchesDown() const;

    unsigned m_minimumTouches { 1 };
    unsigned m_maximumTouches { 0xFFFFFFFF };
    CGPoint m_start;
    CGPoint m_last;
    double m_lastTime { 0 };
    CGPoint m_velocity;
};
