/*
 * Shows the loading dots in the middle of the footer and hands start and stop on to the dots view.
 */
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlLoadingView.h"

#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControlAnimationView.h"

FYRLoadMoreControlLoadingView::FYRLoadMoreControlLoadingView(const CGRect& frame)
    : UIView(frame)
    , m_animationView(QVWRefreshControlAnimationView::make())
{
    setClipsToBounds(true);
    addSubview(m_animationView);
    // Centres the dots without waiting for a layout pass; called from a constructor, this runs the
    // class's own version.
    layoutSubviews();
}

void FYRLoadMoreControlLoadingView::startLoading()
{
    m_animationView->startAnimating();
}

void FYRLoadMoreControlLoadingView::stopLoading()
{
    m_animationView->stopAnimating();
}

void FYRLoadMoreControlLoadingView::layoutSubviews()
{
    m_animationView->setCenter(CGPointMake(CGRectGetMidX(bounds()), CGRectGetMidY(bounds())));
}
