/*
 * Passes each layout to the stored callback, if there is one, and requests another on entering a
 * window.
 */
#include "UILayoutContainerView.h"

std::shared_ptr<UILayoutContainerView> UILayoutContainerView::make(const CGRect& frame, Layout layout)
{
    return std::make_shared<UILayoutContainerView>(frame, std::move(layout));
}

void UILayoutContainerView::layoutSubviews()
{
    if (m_layout)
        m_layout();
}

void UILayoutContainerView::didMoveToWindow()
{
    if (window())
        setNeedsLayout();
}
