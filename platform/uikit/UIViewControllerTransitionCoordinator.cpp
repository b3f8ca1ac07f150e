/*
 * Queues blocks to run beside a transition and runs them in two phases: animations in
 * startAlongsideAnimations, completions in finish. Each phase happens once, and the order of
 * adding is kept.
 */
#include "UIViewControllerTransitionCoordinator.h"

#include "UIView.h"

UIViewControllerTransitionCoordinator::UIViewControllerTransitionCoordinator(std::shared_ptr<UIViewControllerContextTransitioning> context, double duration)
    : m_context(std::move(context)), m_duration(duration)
{
}

bool UIViewControllerTransitionCoordinator::animateAlongsideTransition(Block animation, Block completion)
{
    if (m_finished)
        return false;
    if (m_started && animation) {
        auto keep = std::static_pointer_cast<UIViewControllerTransitionCoordinator>(shared_from_this());
        if (isAnimated())
            UIView::animateWithDuration(m_duration, 0, UIViewAnimationOptionOverrideInheritedDuration, [&] { animation(*this); }, nullptr);
        else
            UIView::performWithoutAnimation([&] { animation(*this); });
        // Cleared because it has just run: when added from inside another block, the loop in
        // startAlongsideAnimations still reaches this entry.
        animation = nullptr;
    }
    m_blocks.emplace_back(std::move(animation), std::move(completion));
    return true;
}

void UIViewControllerTransitionCoordinator::startAlongsideAnimations()
{
    if (m_started)
        return;
    m_started = true;
    auto keep = weak_from_this().lock();
    // Blocks may add further blocks while they run.
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        // Copied, since a block that adds another can make the vector reallocate under the running
        // one.
        auto animation = m_blocks[i].first;
        if (animation)
            animation(*this);
    }
}

void UIViewControllerTransitionCoordinator::finish()
{
    if (m_finished)
        return;
    // Set first, so completions that try to add blocks get false.
    m_finished = true;
    auto keep = weak_from_this().lock();
    auto blocks = std::move(m_blocks);
    m_blocks.clear();
    for (auto& [animation, completion] : blocks)
        if (completion)
            completion(*this);
}
