/*
 * Pairs a set of touches with a timestamp, both set once in the constructor;
 * UIGestureEnvironment::deliver reads the set and sorts it by phase. The touches are shared
 * objects, so delivery can still change them.
 */
#pragma once

#include "UITouch.h"
#include "runtime/NSObject.h"

enum class UIEventType { Touches = 0, Motion = 1, RemoteControl = 2, Presses = 3 };

// A touch event: every touch on the screen at that moment.
class UIEvent : public NSObject {
public:
    UIEvent(UITouchSet touches, double timestamp) : m_touches(std::move(touches)), m_timestamp(timestamp) { }

    UIEventType type() const { return UIEventType::Touches; }
    double timestamp() const { return m_timestamp; }
    const UITouchSet& allTouches() const { return m_touches; }
    UITouchSet touchesForView(const UIView* view) const;

private:
    UITouchSet m_touches;
    double m_timestamp;
};
