/*
 * Builds a retry button that fills the view and passes its taps to the delegate, which for the
 * footer's own failed view is the footer itself.
 */
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlFailedView.h"

#include "NSBundle+QVBluetoothUI.h"
#include "graphics/UIColor.h"
#include "uikit/UIButton.h"

std::shared_ptr<FYRLoadMoreControlFailedView> FYRLoadMoreControlFailedView::make(const CGRect& frame)
{
    auto view = std::make_shared<FYRLoadMoreControlFailedView>(frame);
    // Registered here rather than in the constructor, because the target is passed as a shared
    // pointer, which exists only after construction.
    view->m_retryButton->addTarget(view, &FYRLoadMoreControlFailedView::triggerLoading, UIControlEventTouchUpInside);
    return view;
}

FYRLoadMoreControlFailedView::FYRLoadMoreControlFailedView(const CGRect& frame)
    : UIView(frame)
    , m_retryButton(UIButton::buttonWithType(UIButtonType::Custom))
{
    m_retryButton->setFrame(bounds());
    // Keeps the button covering the whole view when the footer resizes it.
    m_retryButton->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_retryButton->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    m_retryButton->setTitle(qv_localizedStringForKey("QVW.LoadFailedRetryStr"), UIControlStateNormal);
    addSubview(m_retryButton);
}

void FYRLoadMoreControlFailedView::triggerLoading(UIButton*)
{
    // Without a living delegate a tap does nothing.
    if (auto delegate = this->delegate())
        delegate->loadMoreControlFailedViewDidTriggerLoading(*this);
}
