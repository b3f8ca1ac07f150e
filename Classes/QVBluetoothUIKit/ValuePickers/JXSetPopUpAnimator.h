#pragma once

#include "QVBluetoothUIKit/ValuePickers/JXPickerAnimator.h"

#include <memory>

// As the picker sheet's presentation, but the presented card is centred: 60 points narrower
// than the screen and 460 high. A tap on the backdrop dismisses it at once.
class JXSetPopUpAnimator : public JXPickerAnimator {
public:
    static constexpr CGFloat kCardHeight = 460;
    static constexpr CGFloat kSideMargin = 30;

    static std::shared_ptr<JXSetPopUpAnimator> initWithPresentedViewController(const std::shared_ptr<UIViewController>& presented,
        const std::shared_ptr<UIViewController>& presenting);
    using JXPickerAnimator::JXPickerAnimator;

    std::shared_ptr<UIPresentationController> presentationControllerForPresentedViewController(
        const std::shared_ptr<UIViewController>& presented, const std::shared_ptr<UIViewController>& presenting,
        UIViewController* source) override;
    CGRect frameOfPresentedViewInContainerView() const override;
    void tapDismmingView() override;
};
