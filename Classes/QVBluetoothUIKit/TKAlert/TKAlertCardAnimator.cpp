/*
 * Moves an alert card on and off its area and fades the dimming behind it. show and hide wrap the
 * caller's completion so that touches are blocked, then pick a routine by animation type. A
 * routine has to carry that wrapped completion to its last stage, because calling it, or dropping
 * its last copy, is what gives touches back. The sliding styles change the card's centre in UIView
 * animations, the bounce entrance runs keyframes on the layer, and path style lets a dynamics push
 * throw the card.
 */
#include "QVBluetoothUIKit/TKAlert/TKAlertCardAnimator.h"

#include "QVBluetoothUIKit/FoundationExtension/UIView+QVGeometry.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertOverlayWindow.h"
#include "QVBluetoothUIKit/TKAlert/TKFullScreenWindowBackground.h"
#include "dispatch/RunLoop.h"
#include "runtime/ClassRegistry.h"
#include "uikit/CAKeyframeAnimation.h"
#include "uikit/UIApplication.h"
#include "uikit/UIDynamicAnimator.h"
#include "uikit/UIPushBehavior.h"
#include "uikit/UIView.h"

namespace {

const std::string kAnimationCompletionKey = "AnimationCompletionKey";

// Keeps the application from taking touches until the animation's completion has run, and
// makes sure it runs: an animation dropped before its end still completes (unfinished, on the
// next turn of the run loop) and still hands touches back.
class TouchBlockingCompletion {
public:
    explicit TouchBlockingCompletion(TKAlertCardAnimator::Completion completion)
        : m_completion(std::move(completion))
    {
        UIApplication::sharedApplication().beginIgnoringInteractionEvents();
    }
    // Reached without complete() when the last copy of the wrapped completion is dropped, for
    // example with a removed push. Posting the callback keeps the caller's code from running in
    // the middle of that removal; here touches return before it runs.
    ~TouchBlockingCompletion()
    {
        if (m_done)
            return;
        UIApplication::sharedApplication().endIgnoringInteractionEvents();
        if (m_completion)
            RunLoop::main().post([completion = std::move(m_completion)] { completion(false); });
    }
    TouchBlockingCompletion(const TouchBlockingCompletion&) = delete;
    TouchBlockingCompletion& operator=(const TouchBlockingCompletion&) = delete;

    void complete(bool finished)
    {
        if (m_done)
            return;
        // Set before the callback, so a second or re-entrant call does nothing and the begin made
        // in the constructor is matched by exactly one end.
        m_done = true;
        auto completion = std::move(m_completion);
        if (completion)
            completion(finished);
        // Ended after the callback: if that starts another show or hide, the new block begins
        // before this one ends, and no touch slips in between.
        UIApplication::sharedApplication().endIgnoringInteractionEvents();
    }

private:
    TKAlertCardAnimator::Completion m_completion;
    bool m_done { false };
};

// The result is never empty, even for a null completion, so the routines may call it unchecked.
// std::function needs copyable captures; all copies share one guard, and thus one block on
// touches.
TKAlertCardAnimator::Completion blockingTouches(TKAlertCardAnimator::Completion completion)
{
    auto guard = std::make_shared<TouchBlockingCompletion>(std::move(completion));
    return [guard](bool finished) { guard->complete(finished); };
}

void setDimmingAlpha(CGFloat alpha)
{
    TKAlertOverlayWindow::defaultWindow()->backgroundView()->setAlpha(alpha);
}

// Moves the card's centre by dy.
void moveCenterY(UIView& view, CGFloat dy)
{
    CGPoint center = view.center();
    view.setCenter({ center.x, center.y + dy });
}

// A downward push on the card, a little left of its centre so that it also turns.
std::shared_ptr<UIPushBehavior> pushDown(const std::shared_ptr<UIView>& card, CGFloat offsetX)
{
    auto push = UIPushBehavior::initWithItems({ card }, UIPushBehaviorMode::Instantaneous);
    push->setTargetOffsetFromCenter({ offsetX, 0 }, *card);
    push->setPushDirection({ 0, 1 });
    // Scales the impulse with the card's height: a card 300 high gets 300 * 70 / 150 = 140.
    push->setMagnitude(card->bounds().size.height * 70 / 150);
    return push;
}

} // namespace

void TKAlertCardAnimator::show(TKAlertViewAnimationType type, Completion completion)
{
    auto done = blockingTouches(std::move(completion));
    switch (type) {
    case TKAlertViewAnimationType::Bounce:
        showAlertWithBounce(std::move(done));
        break;
    case TKAlertViewAnimationType::FromTop:
        showAlertWithFromTop(std::move(done));
        break;
    case TKAlertViewAnimationType::FromBottom:
        showAlertWithFromBottom(std::move(done));
        break;
    case TKAlertViewAnimationType::Fade:
        showAlertWithFade(std::move(done));
        break;
    case TKAlertViewAnimationType::DropDown:
        showAlertWithDropDown(std::move(done));
        break;
    case TKAlertViewAnimationType::PathStyle:
        // Without the dynamics class, path style falls back to the drop. hide makes the same test,
        // so an entrance and its exit stay in the same style.
        if (NSClassFromString("UIPushBehavior"))
            showAlertWithPathStyle(std::move(done));
        else
            showAlertWithDropDown(std::move(done));
        break;
    default:
        // An unknown type animates nothing, dimming included, and the completion runs before show
        // returns.
        done(true);
        break;
    }
}

void TKAlertCardAnimator::hide(TKAlertViewAnimationType type, Completion completion)
{
    auto done = blockingTouches(std::move(completion));
    switch (type) {
    case TKAlertViewAnimationType::Bounce:
        hiddenAlertWithBounce(std::move(done));
        break;
    case TKAlertViewAnimationType::FromTop:
        hiddenAlertWithFromTop(std::move(done));
        break;
    case TKAlertViewAnimationType::FromBottom:
        hiddenAlertWithFromBottom(std::move(done));
        break;
    case TKAlertViewAnimationType::Fade:
        hiddenAlertWithFade(std::move(done));
        break;
    case TKAlertViewAnimationType::DropDown:
        hiddenAlertWithDropDown(std::move(done));
        break;
    case TKAlertViewAnimationType::PathStyle:
        if (NSClassFromString("UIPushBehavior"))
            hiddenAlertWithPathStyle(std::move(done));
        else
            hiddenAlertWithDropDown(std::move(done));
        break;
    default:
        // The card and the dimming stay as they are; the caller's completion hears true at once.
        done(true);
        break;
    }
}

// How far a centred card must travel to lie just outside the area. With an area 600 high and a
// card of 200 it is 400: the centre goes from 300 to -100, which puts the lower edge at 0.
CGFloat TKAlertCardAnimator::offScreenDistance() const
{
    return m_area->bounds().size.height / 2 + m_card->bounds().size.height / 2;
}

void TKAlertCardAnimator::showOverlayWindowAniamted()
{
    setDimmingAlpha(0);
    UIView::animateWithDuration(0.4, 0, UIViewAnimationOptionCurveEaseOut, [] { setDimmingAlpha(1); }, nullptr);
}

void TKAlertCardAnimator::showAlertWithBounce(Completion completion)
{
    showOverlayWindowAniamted();
    const auto& layer = m_card->layer();
    CATransform3D current = layer->transform();
    auto animation = CAKeyframeAnimation::animationWithKeyPath("transform");
    // Scales are applied to the transform the layer already has, and the last one is that
    // transform itself, so the card does not jump when the animation is removed.
    animation->setValues({
        CATransform3DScale(current, 0.1, 0.1, 1),
        CATransform3DScale(current, 1.2, 1.2, 1),
        CATransform3DScale(current, 0.9, 0.9, 0.9),
        CATransform3DScale(current, 1, 1, 1),
    });
    animation->setDuration(0.5);
    animation->setTimingFunction(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut));
    animation->setRemovedOnCompletion(true);
    animation->setFillMode(kCAFillModeForwards);
    animation->setDelegate(sharedSelf());
    // The completion rides on the animation rather than in a field, so each bounce finishes its
    // own caller and an animation that is dropped releases its guard.
    animation->setValue(std::move(completion), kAnimationCompletionKey);
    layer->addAnimation(animation, "");
}

void TKAlertCardAnimator::animationDidStop(CAAnimation& animation, bool finished)
{
    auto value = animation.valueForKey(kAnimationCompletionKey);
    // The cast yields null when the animation carries no completion under the key, so such an
    // animation is ignored.
    if (const auto* completion = std::any_cast<Completion>(&value))
        if (*completion)
            (*completion)(finished);
}

void TKAlertCardAnimator::hiddenAlertWithBounce(Completion completion)
{
    auto self = sharedSelf();
    UIView::animateWithDuration(0.2, 0, UIViewAnimationOptionCurveEaseOut,
        [self] {
            self->m_card->setAlpha(0);
            setDimmingAlpha(0);
        },
        [self, completion = std::move(completion)](bool finished) {
            // Undoes the fade so that the card can be shown again. The completion therefore finds
            // it opaque and still in place.
            self->m_card->setAlpha(1);
            completion(finished);
        });
}

void TKAlertCardAnimator::showAlertWithFromTop(Completion completion)
{
    auto self = sharedSelf();
    CGFloat d = offScreenDistance();
    // The three moves cancel out, so the card ends where it stood. In an area of 600, a card of
    // 200 centred at 300 starts at -100, overshoots to 320 and settles at 300.
    moveCenterY(*m_card, -d);
    UIView::animateWithDuration(0.4, 0, UIViewAnimationOptionCurveEaseOut,
        [self, d] {
            setDimmingAlpha(1);
            moveCenterY(*self->m_card, d + 20);
        },
        [self, completion = std::move(completion)](bool) {
            UIView::animateWithDuration(0.1, 0, UIViewAnimationOptionCurveEaseInOut, [self] { moveCenterY(*self->m_card, -20); },
                completion);
        });
}

void TKAlertCardAnimator::hiddenAlertWithFromTop(Completion completion)
{
    auto self = sharedSelf();
    UIView::animateWithDuration(0.1, 0, UIViewAnimationOptionCurveEaseInOut, [self] { moveCenterY(*self->m_card, 20); },
        [self, completion = std::move(completion)](bool) {
            UIView::animateWithDuration(0.4, 0, UIViewAnimationOptionCurveEaseOut,
                [self] {
                    // An absolute position, unlike the 20 point dip before it, so the card clears
                    // the top edge wherever it stood.
                    setCenterY(*self->m_card, -self->m_card->bounds().size.height / 2);
                    TKAlertOverlayWindow::defaultWindow()->reduceAlphaIfEmpty();
                },
                completion);
        });
}

void TKAlertCardAnimator::showAlertWithFromBottom(Completion completion)
{
    auto self = sharedSelf();
    CGFloat d = offScreenDistance();
    // The entrance from the top mirrored: with the same sizes the centre goes 300, 700, 280 and
    // back to 300.
    moveCenterY(*m_card, d);
    UIView::animateWithDuration(0.4, 0, UIViewAnimationOptionCurveEaseOut,
        [self, d] {
            setDimmingAlpha(1);
            moveCenterY(*self->m_card, -(d + 20));
        },
        [self, completion = std::move(completion)](bool) {
            UIView::animateWithDuration(0.1, 0, UIViewAnimationOptionCurveEaseInOut, [self] { moveCenterY(*self->m_card, 20); },
                completion);
        });
}

void TKAlertCardAnimator::hiddenAlertWithFromBottom(Completion completion)
{
    auto self = sharedSelf();
    UIView::animateWithDuration(0.1, 0, UIViewAnimationOptionCurveEaseInOut, [self] { moveCenterY(*self->m_card, -20); },
        [self, completion = std::move(completion)](bool) {
            UIView::animateWithDuration(0.4, 0, UIViewAnimationOptionCurveEaseOut,
                [self] {
                    // Puts the card's upper edge on the area's lower edge: 600 + 200 / 2 = 700 for
                    // a card of 200 in an area of 600.
                    setCenterY(*self->m_card, self->m_area->bounds().size.height + self->m_card->bounds().size.height / 2);
                    TKAlertOverlayWindow::defaultWindow()->reduceAlphaIfEmpty();
                },
                completion);
        });
}

void TKAlertCardAnimator::showAlertWithFade(Completion completion)
{
    auto self = sharedSelf();
    // Set outside the animation block, so that the fade has 0 to start from.
    m_card->setAlpha(0);
    UIView::animateWithDuration(0.4, 0, UIViewAnimationOptionCurveEaseOut,
        [self] {
            setDimmingAlpha(1);
            self->m_card->setAlpha(1);
        },
        std::move(completion));
}

void TKAlertCardAnimator::hiddenAlertWithFade(Completion completion)
{
    auto self = sharedSelf();
    UIView::animateWithDuration(0.4, 0, UIViewAnimationOptionCurveEaseInOut,
        [self] {
            self->m_card->setAlpha(0);
            TKAlertOverlayWindow::defaultWindow()->reduceAlphaIfEmpty();
        },
        std::move(completion));
}

void TKAlertCardAnimator::showAlertWithDropDown(Completion completion)
{
    auto self = sharedSelf();
    CGFloat cardHeight = m_card->bounds().size.height;
    CGFloat areaHeight = m_area->bounds().size.height;
    // Starts from an absolute position, so the card's earlier centre does not matter and it ends
    // in the middle of the area. For 600 and 200: -100, then -100 + 20 + 100 + 300 = 320, then
    // 300.
    setCenterY(*m_card, -cardHeight / 2);
    UIView::animateWithDuration(0.4, 0, UIViewAnimationOptionCurveEaseOut,
        [self, cardHeight, areaHeight] {
            setDimmingAlpha(1);
            moveCenterY(*self->m_card, 20 + cardHeight / 2 + areaHeight / 2);
        },
        [self, completion = std::move(completion)](bool) {
            UIView::animateWithDuration(0.1, 0, UIViewAnimationOptionCurveEaseInOut, [self] { moveCenterY(*self->m_card, -20); },
                completion);
        });
}

void TKAlertCardAnimator::hiddenAlertWithDropDown(Completion completion)
{
    auto self = sharedSelf();
    UIView::animateWithDuration(0.4, 0, UIViewAnimationOptionCurveEaseInOut,
        [self] {
            // The card came in from above and leaves below, in one movement without a recoil.
            setCenterY(*self->m_card, self->m_area->bounds().size.height + self->m_card->bounds().size.height / 2);
            TKAlertOverlayWindow::defaultWindow()->reduceAlphaIfEmpty();
        },
        std::move(completion));
}

// Returns a reference to the field itself, which the path style exit resets when it ends; don't
// keep it past that point.
const std::shared_ptr<UIDynamicAnimator>& TKAlertCardAnimator::createAnimatorIfNeed()
{
    if (!m_animator)
        m_animator = UIDynamicAnimator::initWithReferenceView(m_area);
    return m_animator;
}

void TKAlertCardAnimator::showAlertWithPathStyle(Completion completion)
{
    showOverlayWindowAniamted();
    m_dismissBySwipe = true;
    // Read before the card is moved away: the push has to carry it 20 points past this resting
    // centre before it is caught.
    CGFloat target = m_card->center().y + 20;
    moveCenterY(*m_card, -offScreenDistance());
    const auto& animator = createAnimatorIfNeed();
    animator->removeAllBehaviors();
    auto push = pushDown(m_card, -1);
    // The animator holds the push and the push holds its action, so a strong capture here would
    // keep this object alive in a cycle.
    std::weak_ptr<TKAlertCardAnimator> weak = sharedSelf();
    // Dropping the push before it arrives (a hide taking over) completes the show unfinished.
    push->setAction([weak, target, completion = std::move(completion)] {
        auto self = weak.lock();
        if (!self || self->m_card->center().y < target)
            return;
        // Removing the behaviours can destroy this very closure and its captures. The local copy
        // keeps the guard alive; without it the completion would be reported as unfinished before
        // the card has settled.
        auto done = completion;
        self->m_animator->removeAllBehaviors();
        self->fixOnCenterWithCompletion(std::move(done));
    });
    animator->addBehavior(push);
}

// Catches the thrown card, which the dynamics must have let go of first, or both would drive its
// position. It is drawn to 20 points below the middle with a tilt of about 2 degrees, then to the
// middle, where the identity transform clears any turn left by the push.
void TKAlertCardAnimator::fixOnCenterWithCompletion(Completion completion)
{
    auto self = sharedSelf();
    UIView::animateWithDuration(0.08, 0, UIViewAnimationOptionBeginFromCurrentState,
        [self] {
            CGFloat middle = self->m_area->bounds().size.height / 2;
            self->m_card->setCenter({ self->m_card->center().x, middle + 20 });
            self->m_card->setTransform(CGAffineTransformMakeRotation(0.0349066));
        },
        [self, completion = std::move(completion)](bool) {
            UIView::animateWithDuration(0.12, 0, UIViewAnimationOptionBeginFromCurrentState,
                [self] {
                    CGFloat middle = self->m_area->bounds().size.height / 2;
                    self->m_card->setCenter({ self->m_card->center().x, middle });
                    self->m_card->setTransform(CGAffineTransformIdentity);
                },
                completion);
        });
}

void TKAlertCardAnimator::hiddenAlertWithPathStyle(Completion completion)
{
    auto self = sharedSelf();
    const auto& animator = createAnimatorIfNeed();
    // Also drops the push of an entrance still under way, whose caller then hears false.
    animator->removeAllBehaviors();
    animator->addBehavior(pushDown(m_card, -2));
    // Nothing stops the falling card but the end of this fade, so its 0.4 seconds also set how
    // long the push acts.
    UIView::animateWithDuration(0.4, 0, UIViewAnimationOptionCurveEaseOut, [] { TKAlertOverlayWindow::defaultWindow()->reduceAlphaIfEmpty(); },
        [self, completion = std::move(completion)](bool finished) {
            // An overlapping hide may have finished first and reset the animator already.
            // Behaviours go before the completion runs, so the card is no longer being moved when
            // the caller takes over.
            if (self->m_animator) {
                self->m_animator->removeAllBehaviors();
                self->m_animator.reset();
            }
            completion(finished);
        });
}
