/*
 * Tracks one touch as window points and converts them only when a view asks, so the answer
 * reflects where that view is at the time of the call.
 */
#include "UITouch.h"

#include "UIView.h"
#include "UIWindow.h"

UITouch::UITouch(std::shared_ptr<UIWindow> window, std::shared_ptr<UIView> view, CGPoint locationInWindow, double timestamp, int tapCount)
    : m_window(std::move(window))
    , m_view(std::move(view))
    , m_location(locationInWindow)
    , m_previousLocation(locationInWindow)
    , m_timestamp(timestamp)
    , m_tapCount(tapCount)
{
}

CGPoint UITouch::convertFromWindow(CGPoint point, const UIView* view) const
{
    if (!view || !m_window)
        return point;
    return view->convertPointFromView(point, m_window.get());
}

CGPoint UITouch::locationInView(const UIView* view) const
{
    return convertFromWindow(m_location, view);
}

CGPoint UITouch::previousLocationInView(const UIView* view) const
{
    return convertFromWindow(m_previousLocation, view);
}

void UITouch::moveTo(CGPoint locationInWindow, double timestamp)
{
    // Saved before the overwrite, so the difference between the two points is the travel of the
    // latest move.
    m_previousLocation = m_location;
    m_location = locationInWindow;
    m_timestamp = timestamp;
    m_phase = UITouchPhase::Moved;
}

void UITouch::setPhase(UITouchPhase phase, double timestamp)
{
    m_phase = phase;
    m_timestamp = timestamp;
}
