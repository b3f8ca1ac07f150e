/*
 * Carries the state that both sides of a transition share: the code that sets it up stores frames
 * and moving flags, the animator reads them back by key or controller, then reports the end
 * through completeTransition. Nothing here animates or moves a view.
 */
#pragma once

#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <string>

class UIView;
class UIViewController;

// Lookups compare these by value, so a separate string with the same text finds the same entry.
inline const std::string UITransitionContextFromViewControllerKey = "UITransitionContextFromViewControllerKey";
inline const std::string UITransitionContextToViewControllerKey = "UITransitionContextToViewControllerKey";
inline const std::string UITransitionContextFromViewKey = "UITransitionContextFromViewKey";
inline const std::string UITransitionContextToViewKey = "UITransitionContextToViewKey";

// What an animator needs to run one transition between two controllers.
class UIViewControllerContextTransitioning : public NSObject {
public:
    using Completion = std::function<void(bool didComplete)>;

    UIViewControllerContextTransitioning(std::shared_ptr<UIView> containerView, std::shared_ptr<UIViewController> from,
        std::shared_ptr<UIViewController> to, bool animated, Completion completion);

    // The context keeps ownership; the raw pointer is good only while something holds the view.
    UIView* containerView() const { return m_containerView.get(); }
    UIViewController* viewControllerForKey(const std::string& key) const;
    // The views that move: the incoming one on presentation, the outgoing one on dismissal.
    UIView* viewForKey(const std::string& key) const;
    CGRect initialFrameForViewController(const UIViewController* controller) const;
    CGRect finalFrameForViewController(const UIViewController* controller) const;
    void setInitialFrame(const UIViewController* controller, const CGRect& frame);
    void setFinalFrame(const UIViewController* controller, const CGRect& frame);
    void setMovingViews(bool fromViewMoves, bool toViewMoves);

    bool isAnimated() const { return m_animated; }
    bool isInteractive() const { return false; }
    bool transitionWasCancelled() const { return false; }

    // Ends the transition once; later calls are ignored.
    void completeTransition(bool didComplete);
    bool isCompleted() const { return m_completed; }

private:
    std::shared_ptr<UIView> m_containerView;
    std::shared_ptr<UIViewController> m_from;
    std::shared_ptr<UIViewController> m_to;
    bool m_animated;
    Completion m_completion;
    // Already true while the completion block runs.
    bool m_completed { false };
    // These defaults suit a presentation: the incoming view is given out and the outgoing one is
    // withheld until setMovingViews says otherwise.
    bool m_fromViewMoves { false };
    bool m_toViewMoves { true };
    CGRect m_fromInitial, m_fromFinal, m_toInitial, m_toFinal;
};
