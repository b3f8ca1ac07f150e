/*
 * Picks out the event's touches on one view, in the event's own order.
 */
#include "UIEvent.h"

UITouchSet UIEvent::touchesForView(const UIView* view) const
{
    UITouchSet touches;
    for (const auto& touch : m_touches)
        if (touch->view() == view)
            touches.push_back(touch);
    return touches;
}
