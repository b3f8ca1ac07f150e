/*
 * Lets the base pan take the touches, then fails the gesture if it started too far from the chosen
 * edges.
 */
#include "UIScreenEdgePanGestureRecognizer.h"

#include "UIWindow.h"

void UIScreenEdgePanGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    // Read before the base class runs, which may change the state.
    bool fresh = state() == UIGestureRecognizerState::Possible && trackedTouches().size() == touches.size();
    UIPanGestureRecognizer::touchesBegan(touches, event);
    if (!fresh || state() != UIGestureRecognizerState::Possible)
        return;
    UIWindow* window = touches.front()->window();
    if (!window)
        return;
    CGPoint p = startInWindow();
    CGRect b = window->bounds();
    // The limit is inclusive: in a window 375 wide, the right edge accepts x from 355.
    bool nearEdge = ((m_edges & UIRectEdgeLeft) && p.x - b.minX() <= kEdgeWidth) || ((m_edges & UIRectEdgeRight) && b.maxX() - p.x <= kEdgeWidth)
        || ((m_edges & UIRectEdgeTop) && p.y - b.minY() <= kEdgeWidth) || ((m_edges & UIRectEdgeBottom) && b.maxY() - p.y <= kEdgeWidth);
    if (!nearEdge)
        setState(UIGestureRecognizerState::Failed);
}
