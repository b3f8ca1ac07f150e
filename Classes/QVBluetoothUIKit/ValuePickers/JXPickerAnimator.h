#pragma once

#include "uikit/UIPresentationController.h"
#include "uikit/UIViewControllerTransitioningDelegate.h"

#include <memory>

class UIView;

// Presents a sheet 230 points high along the bottom of the screen over a dimmed backdrop;
// a tap on the backdrop dismisses it. Installed as a transitioning delegate it only hands out
// fresh presentation controllers for the pair it is asked about, so the pair it was made with
// does not matter there.
class JXPickerAnimator : public UIPresentationController, public UIViewControllerTransitioningDelegate {
public:
    static constexpr CGFloat kSheetHeight = 230;

    static std::shared_ptr<JXPickerAnimator> initWithPresentedViewController(const std::shared_ptr<UIViewController>& presented,
        const std::shared_ptr<UIViewController>& presenting);
    // Use initWithPresentedViewController: the backdrop's tap needs the finished object.
    JXPickerAnimator(const std::shared_ptr<UIViewController>& presented, const std::shared_ptr<UIViewController>& presenting);

    const std::shared_ptr<UIView>& dimmingView() const { return m_dimmingView; }

    std::shared_ptr<UIPresentationController> presentationControllerForPresentedViewController(
        const std::shared_ptr<UIViewController>& presented, const std::shared_ptr<UIViewController>& presenting,
        UIViewController* source) override;
    CGRect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void dismissalTransitionWillBegin() override;

    virtual void tapDismmingView();

protected:
    void installDimmingTap();

private:
    std::shared_ptr<UIView> m_dimmingView;
};
