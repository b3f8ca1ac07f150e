/*
 * Declares a recognizer that accepts a stroke by direction, length, straightness and duration.
 * Directions are bits tested one by one against the movement, while length and duration have fixed
 * limits. Set the direction and finger count before touches arrive, since the touch handlers read
 * them as they run.
 */
#pragma once

#include "UIGestureRecognizer.h"

#include <memory>

using UISwipeGestureRecognizerDirection = unsigned;
// Each direction has its own bit, so Right | Left, which is 3, accepts a stroke either way.
inline constexpr UISwipeGestureRecognizerDirection UISwipeGestureRecognizerDirectionRight = 1 << 0;
inline constexpr UISwipeGestureRecognizerDirection UISwipeGestureRecognizerDirectionLeft = 1 << 1;
inline constexpr UISwipeGestureRecognizerDirection UISwipeGestureRecognizerDirectionUp = 1 << 2;
inline constexpr UISwipeGestureRecognizerDirection UISwipeGestureRecognizerDirectionDown = 1 << 3;

// Recognizes a quick, mostly straight stroke in one of the allowed directions.
class UISwipeGestureRecognizer : public UIGestureRecognizer {
public:
    // Measured from m_start along the stroke's main axis and inclusive: 50 is enough, 49 isn't.
    static constexpr CGFloat kMinimumDistance = 50;
    static constexpr double kMaximumDuration = 0.5;

    template<typename T, typename Action>
    static std::shared_ptr<UISwipeGestureRecognizer> initWithTarget(const std::shared_ptr<T>& target, Action action)
    {
        auto recognizer = std::make_shared<UISwipeGestureRecognizer>();
        recognizer->addTarget(target, action);
        return recognizer;
    }

    UISwipeGestureRecognizerDirection direction() const { return m_direction; }
    void setDirection(UISwipeGestureRecognizerDirection direction) { m_direction = direction; }
    unsigned numberOfTouchesRequired() const { return m_touchesRequired; }
    // Zero becomes 1, because with zero the first finger would already exceed the count and fail.
    void setNumberOfTouchesRequired(unsigned touches) { m_touchesRequired = touches == 0 ? 1 : touches; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    UISwipeGestureRecognizerDirection m_direction { UISwipeGestureRecognizerDirectionRight };
    unsigned m_touchesRequired { 1 };
    CGPoint m_start;
    double m_startTime { 0 };
};
