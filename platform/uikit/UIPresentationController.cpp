/*
 * Supplies the default frame and presenter-removal rule for one presentation. Both controllers are
 * held weakly, so each is locked before use; a presented controller that is gone gives a null view
 * and false for removal.
 */
#include "UIPresentationController.h"

#include "UIView.h"
#include "UIViewController.h"

UIPresentationController::UIPresentationController(const std::shared_ptr<UIViewController>& presentedViewController,
    const std::shared_ptr<UIViewController>& presentingViewController)
    : m_presented(presentedViewController), m_presenting(presentingViewController)
{
}

UIView* UIPresentationController::presentedView() const
{
    auto presented = m_presented.lock();
    return presented ? presented->view().get() : nullptr;
}

CGRect UIPresentationController::frameOfPresentedViewInContainerView() const
{
    // Zero until the container is set.
    return m_containerView ? m_containerView->bounds() : CGRectZero;
}

bool UIPresentationController::shouldRemovePresentersView() const
{
    auto presented = m_presented.lock();
    return presented && presented->modalPresentationStyle() == UIModalPresentationStyle::FullScreen;
}
