/*
 * Answers an animator's lookups about one transition and runs its completion block at most once.
 * The constructor takes shared ownership of the container view and both controllers;
 * setInitialFrame, setFinalFrame and setMovingViews then fill in what the getters return.
 * Controllers are told apart by pointer, and a key or controller that matches neither side gets
 * null or a zero rectangle.
 */
#include "UIViewControllerContextTransitioning.h"

#include "UIView.h"
#include "UIViewController.h"

UIViewControllerContextTransitioning::UIViewControllerContextTransitioning(std::shared_ptr<UIView> containerView,
    std::shared_ptr<UIViewController> from, std::shared_ptr<UIViewController> to, bool animated, Completion completion)
    : m_containerView(std::move(containerView))
    , m_from(std::move(from))
    , m_to(std::move(to))
    , m_animated(animated)
    , m_completion(std::move(completion))
{
}

UIViewController* UIViewControllerContextTransitioning::viewControllerForKey(const std::string& key) const
{
    if (key == UITransitionContextFromViewControllerKey)
        return m_from.get();
    if (key == UITransitionContextToViewControllerKey)
        return m_to.get();
    return nullptr;
}

UIView* UIViewControllerContextTransitioning::viewForKey(const std::string& key) const
{
    // The view is handed out only when setMovingViews marked that side as moving, so an animator
    // can treat null as a view it should leave alone.
    if (key == UITransitionContextFromViewKey && m_fromViewMoves && m_from)
        return m_from->view().get();
    if (key == UITransitionContextToViewKey && m_toViewMoves && m_to)
        return m_to->view().get();
    return nullptr;
}

CGRect UIViewControllerContextTransitioning::initialFrameForViewController(const UIViewController* controller) const
{
    if (controller == m_from.get())
        return m_fromInitial;
    if (controller == m_to.get())
        return m_toInitial;
    return CGRectZero;
}

CGRect UIViewControllerContextTransitioning::finalFrameForViewController(const UIViewController* controller) const
{
    if (controller == m_from.get())
        return m_fromFinal;
    if (controller == m_to.get())
        return m_toFinal;
    return CGRectZero;
}

void UIViewControllerContextTransitioning::setInitialFrame(const UIViewController* controller, const CGRect& frame)
{
    if (controller == m_from.get())
        m_fromInitial = frame;
    else if (controller == m_to.get())
        m_toInitial = frame;
}

void UIViewControllerContextTransitioning::setFinalFrame(const UIViewController* controller, const CGRect& frame)
{
    if (controller == m_from.get())
        m_fromFinal = frame;
    else if (controller == m_to.get())
        m_toFinal = frame;
}

void UIViewControllerContextTransitioning::setMovingViews(bool fromViewMoves, bool toViewMoves)
{
    m_fromViewMoves = fromViewMoves;
    m_toViewMoves = toViewMoves;
}

void UIViewControllerContextTransitioning::completeTransition(bool didComplete)
{
    if (m_completed)
        return;
    // Set before the block runs, so a nested call from inside it returns at once.
    m_completed = true;
    // The block may drop the last outside reference to this context; this one holds it until the
    // call returns.
    auto keep = weak_from_this().lock();
    // Moved into a local, so whatever the block captured is released when this statement ends.
    if (auto completion = std::move(m_completion))
        completion(didComplete);
}
