/*
 * Presents a view as a vertically centred card, reusing the backdrop and its fade from
 * JXPickerAnimator and replacing the frame, the factory methods and the tap's dismissal.
 */
#include "QVBluetoothUIKit/ValuePickers/JXSetPopUpAnimator.h"

#include "uikit/UIView.h"
#include "uikit/UIViewController.h"

std::shared_ptr<JXSetPopUpAnimator> JXSetPopUpAnimator::initWithPresentedViewController(const std::shared_ptr<UIViewController>& presented,
    const std::shared_ptr<UIViewController>& presenting)
{
    auto animator = std::make_shared<JXSetPopUpAnimator>(presented, presenting);
    animator->installDimmingTap();
    return animator;
}

std::shared_ptr<UIPresentationController> JXSetPopUpAnimator::presentationControllerForPresentedViewController(
    const std::shared_ptr<UIViewController>& presented, const std::shared_ptr<UIViewController>& presenting, UIViewController*)
{
    // Overridden although it reads like the base version: there the same call makes a
    // JXPickerAnimator, and the card would appear as a bottom sheet.
    return initWithPresentedViewController(presented, presenting);
}

CGRect JXSetPopUpAnimator::frameOfPresentedViewInContainerView() const
{
    const UIView* container = containerView();
    if (!container)
        return CGRectZero;
    const CGSize size = container->bounds().size;
    // In a container 390 by 844 this gives x 30, y (844 - 460) / 2 = 192, width 330 and height
    // 460.
    return CGRectMake(kSideMargin, (size.height - kCardHeight) / 2, size.width - 2 * kSideMargin, kCardHeight);
}

void JXSetPopUpAnimator::tapDismmingView()
{
    auto keep = sharedFrom(this);
    if (UIViewController* presenting = presentingViewController())
        presenting->dismissViewControllerAnimated(false, nullptr);
}
