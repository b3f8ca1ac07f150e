/*
 * Lays a presented view along the bottom edge and fades a dark backdrop in behind it. As a
 * transitioning delegate it makes a new controller for each request; that controller supplies the
 * frame, puts the backdrop into the container when presentation begins and takes it out when
 * dismissal begins. A tap on the backdrop asks the presenting controller to dismiss.
 */
#include "QVBluetoothUIKit/ValuePickers/JXPickerAnimator.h"

#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "graphics/UIColor.h"
#include "uikit/UITapGestureRecognizer.h"
#include "uikit/UIView.h"
#include "uikit/UIViewController.h"

std::shared_ptr<JXPickerAnimator> JXPickerAnimator::initWithPresentedViewController(const std::shared_ptr<UIViewController>& presented,
    const std::shared_ptr<UIViewController>& presenting)
{
    auto animator = std::make_shared<JXPickerAnimator>(presented, presenting);
    // Kept out of the constructor because sharedFrom(this) needs an object that a shared_ptr
    // already owns.
    animator->installDimmingTap();
    return animator;
}

JXPickerAnimator::JXPickerAnimator(const std::shared_ptr<UIViewController>& presented, const std::shared_ptr<UIViewController>& presenting)
    : UIPresentationController(presented, presenting)
    , m_dimmingView(UIView::make())
{
    m_dimmingView->setBackgroundColor(UIColor::colorWithWhite(0, 0.2));
    m_dimmingView->setAlpha(0);
}

void JXPickerAnimator::installDimmingTap()
{
    // The action is a virtual member, so a subclass's override is what runs for its backdrop.
    m_dimmingView->addGestureRecognizer(UITapGestureRecognizer::initWithTarget(sharedFrom(this), &JXPickerAnimator::tapDismmingView));
}

std::shared_ptr<UIPresentationController> JXPickerAnimator::presentationControllerForPresentedViewController(
    const std::shared_ptr<UIViewController>& presented, const std::shared_ptr<UIViewController>& presenting, UIViewController*)
{
    return initWithPresentedViewController(presented, presenting);
}

CGRect JXPickerAnimator::frameOfPresentedViewInContainerView() const
{
    const UIView* container = containerView();
    if (!container)
        return CGRectZero;
    const CGSize size = container->bounds().size;
    // The sheet grows by the home indicator's strip, which its own view keeps clear.
    const CGFloat height = kSheetHeight + qv_homeIndicatorInset();
    // In a container 390 by 844 with an inset of 34, the height is 264 and the top edge lies at
    // 580.
    return CGRectMake(0, size.height - height, size.width, height);
}

void JXPickerAnimator::presentationTransitionWillBegin()
{
    UIView* container = containerView();
    if (!container)
        return;
    m_dimmingView->setFrame(container->bounds());
    // Index 0 puts the backdrop behind the container's other subviews, so it cannot cover the
    // sheet.
    container->insertSubview(m_dimmingView, 0);
    UIViewController* presented = presentedViewController();
    UIViewControllerTransitionCoordinator* coordinator = presented ? presented->transitionCoordinator() : nullptr;
    // With no coordinator there is no animation to join, so the backdrop goes straight to full
    // alpha; its colour still limits it to 20% black.
    if (!coordinator) {
        m_dimmingView->setAlpha(1);
        return;
    }
    // Held weakly, so a pending animation does not keep the backdrop alive.
    std::weak_ptr<UIView> dimming = m_dimmingView;
    coordinator->animateAlongsideTransition(
        [dimming](UIViewControllerTransitionCoordinator&) {
            if (auto view = dimming.lock())
                view->setAlpha(1);
        },
        nullptr);
}

void JXPickerAnimator::dismissalTransitionWillBegin()
{
    m_dimmingView->removeFromSuperview();
}

void JXPickerAnimator::tapDismmingView()
{
    auto keep = sharedFrom(this);
    if (UIViewController* presenting = presentingViewController())
        presenting->dismissViewControllerAnimated(true, nullptr);
}
