#pragma once

#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"
#include "uikit/CAAnimationDelegate.h"

#include <functional>
#include <memory>

class UIDynamicAnimator;
class UIView;

// How the card comes in and goes; any other number shows and hides at once.
enum class TKAlertViewAnimationType : int { Bounce = 0, FromTop = 1, FromBottom = 2, Fade = 3, DropDown = 4, PathStyle = 5 };

// The ways an alert's card comes in and goes within the alert's area, each with the dimming of
// the alert window behind it. While one runs the application takes no touches; its completion
// runs once, also when the animation is dropped before its end (unfinished, a turn later).
class TKAlertCardAnimator : public NSObject, public CAAnimationDelegate {
public:
    using Completion = std::function<void(bool finished)>;

    static std::shared_ptr<TKAlertCardAnimator> make(std::shared_ptr<UIView> area, std::shared_ptr<UIView> card)
    {
        return std::make_shared<TKAlertCardAnimator>(std::move(area), std::move(card));
    }
    TKAlertCardAnimator(std::shared_ptr<UIView> area, std::shared_ptr<UIView> card) : m_area(std::move(area)), m_card(std::move(card)) { }

    void show(TKAlertViewAnimationType type, Completion completion);
    void hide(TKAlertViewAnimationType type, Completion completion);

    // The path style's show leaves the card to be swiped away.
    bool dismissBySwipe() const { return m_dismissBySwipe; }
    // The physics of the path style, while it runs.
    const std::shared_ptr<UIDynamicAnimator>& animator() const { return m_animator; }

    // CAAnimationDelegate: the bounce carries its completion.
    void animationDidStop(CAAnimation& animation, bool finished) override;

private:
    std::shared_ptr<TKAlertCardAnimator> sharedSelf() { return sharedFrom(this); }
    CGFloat offScreenDistance() const;
    void showOverlayWindowAniamted();

    void showAlertWithBounce(Completion completion);
    void showAlertWithFromTop(Completion completion);
    void showAlertWithFromBottom(Completion completion);
    void showAlertWithFade(Completion completion);
    void showAlertWithDropDown(Completion completion);
    void showAlertWithPathStyle(Completion completion);
    void hiddenAlertWithBounce(Completion completion);
    void hiddenAlertWithFromTop(Completion completion);
    void hiddenAlertWithFromBottom(Completion completion);
    void hiddenAlertWithFade(Completion completion);
    void hiddenAlertWithDropDown(Completion completion);
    void hiddenAlertWithPathStyle(Completion completion);
    const std::shared_ptr<UIDynamicAnimator>& createAnimatorIfNeed();
    void fixOnCenterWithCompletion(Completion completion);

    std::shared_ptr<UIView> m_area;
    std::shared_ptr<UIView> m_card;
    std::shared_ptr<UIDynamicAnimator> m_animator;
    bool m_dismissBySwipe { false };
};
