#pragma once

#include "UIViewControllerContextTransitioning.h"
#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Lets code run its own animations beside a running transition and hear when it ends. The
// blocks get the coordinator itself as their context.
class UIViewControllerTransitionCoordinator : public NSObject {
public:
    using Block = std::function<void(UIViewControllerTransitionCoordinator&)>;

    UIViewControllerTransitionCoordinator(std::shared_ptr<UIViewControllerContextTransitioning> context, double duration);

    // False once the transition has ended. An animation added after the transition's
    // animations started runs over the same duration from now.
    bool animateAlongsideTransition(Block animation, Block completion);

    bool isAnimated() const { return m_context->isAnimated(); }
    bool isInteractive() const { return false; }
    bool isCancelled() const { return false; }
    double transitionDuration() const { return m_duration; }
    UIView* containerView() const { return m_context->containerView(); }
    UIViewController* viewControllerForKey(const std::string& key) const { return m_context->viewControllerForKey(key); }

    // The transition's side: runs the alongside animations inside its animation block, and
    // the completions when it is over.
    void startAlongsideAnimations();
    void finish();
    bool isFinished() const { return m_finished; }

private:
    std::shared_ptr<UIViewControllerContextTransitioning> m_context;
    double m_duration;
    std::vector<std::pair<Block, Block>> m_blocks;
    bool m_started { false };
    bool m_finished { false };
};
