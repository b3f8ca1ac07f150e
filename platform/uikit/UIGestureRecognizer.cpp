/*
 * Keeps the state, tracked touches and target list of one recognizer, and leaves decisions that
 * involve other recognizers to the shared gesture environment. A subclass asks for a state through
 * setState, which only forwards the request; applyState is where the new state is stored and the
 * actions are sent. Detaching or disabling is reported to the environment too, so a running
 * gesture can be wound up. resetToPossible closes the cycle, clearing the touches but keeping
 * their last centroid for later reads.
 */
#include "UIGestureRecognizer.h"

#include "SetIfChanged.h"
#include "UIGestureEnvironment.h"
#include "UIView.h"

#include <algorithm>

UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::removeTarget(const NSObject* target)
{
    // A null target matches every entry, which empties the list.
    std::erase_if(m_targets, [target](const TargetAction& entry) { return !target || entry.isTarget(target); });
}

void UIGestureRecognizer::removeTargetAction(const NSObject* target, const std::string& key)
{
    std::erase_if(m_targets, [&](const TargetAction& entry) { return entry.isTarget(target) && entry.actionKey() == key; });
}

void UIGestureRecognizer::setView(UIView* view)
{
    if (m_view == view)
        return;
    // Must run before m_view changes, so that actions sent by a cancellation still read the old
    // view. A first attachment has no gesture to leave and skips this.
    if (m_view)
        UIGestureEnvironment::shared().recognizerLeavesGesture(*this);
    m_view = view;
}

void UIGestureRecognizer::setEnabled(bool enabled)
{
    if (!setIfChanged(m_enabled, enabled))
        return;
    if (!enabled)
        UIGestureEnvironment::shared().recognizerLeavesGesture(*this);
}

void UIGestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other)
{
    // Waiting for its own failure would block the recognizer for good, so itself is refused along
    // with null. The reference is weak: a requirement lapses when the other recognizer is
    // destroyed.
    if (other && other.get() != this)
        m_failureRequirements.push_back(other);
}

std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureRecognizer::failureRequirements() const
{
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    for (const auto& weak : m_failureRequirements)
        if (auto other = weak.lock())
            result.push_back(std::move(other));
    return result;
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const
{
    // Without touches the answer comes from the centroid saved by resetToPossible, or is the zero
    // point before any gesture has left one.
    if (m_touches.empty()) {
        if (!m_lastLocationInWindow)
            return CGPointZero;
        return view ? view->convertPointFromView(*m_lastLocationInWindow, nullptr) : *m_lastLocationInWindow;
    }
    const UITouchSet& touches = m_touches;
    CGPoint sum;
    for (const auto& touch : touches) {
        CGPoint p = touch->locationInView(view);
        sum.x += p.x;
        sum.y += p.y;
    }
    // The early return above guarantees at least one touch, so this can't divide by zero. Touches
    // at (10, 20) and (30, 40) sum to (40, 60) and give (20, 30).
    return { sum.x / static_cast<CGFloat>(touches.size()), sum.y / static_cast<CGFloat>(touches.size()) };
}

CGPoint UIGestureRecognizer::locationOfTouch(std::size_t index, const UIView* view) const
{
    // Unlike locationInView there is no fallback to a saved point: once the touches are cleared,
    // every index gives zero.
    if (index >= m_touches.size())
        return CGPointZero;
    return m_touches[index]->locationInView(view);
}

void UIGestureRecognizer::touchesBegan(const UITouchSet&, UIEvent*)
{
}

void UIGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*)
{
}

void UIGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*)
{
}

void UIGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent*)
{
}

void UIGestureRecognizer::reset()
{
}

void UIGestureRecognizer::addTrackedTouch(const std::shared_ptr<UITouch>& touch)
{
    // A touch listed twice would count double in the centroid and in numberOfTouches.
    if (!tracks(touch.get()))
        m_touches.push_back(touch);
}

void UIGestureRecognizer::removeTrackedTouch(const UITouch* touch)
{
    std::erase_if(m_touches, [touch](const auto& t) { return t.get() == touch; });
}

bool UIGestureRecognizer::tracks(const UITouch* touch) const
{
    return std::any_of(m_touches.begin(), m_touches.end(), [touch](const auto& t) { return t.get() == touch; });
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state)
{
    UIGestureEnvironment::shared().requestState(*this, state);
}

void UIGestureRecognizer::applyState(UIGestureRecognizerState state)
{
    // Stored before the actions go out, so a target reading state() sees the new value. Possible
    // and Failed are entered silently.
    m_state = state;
    if (state != UIGestureRecognizerState::Possible && state != UIGestureRecognizerState::Failed)
        sendActions();
}

void UIGestureRecognizer::sendActions()
{
    // An action may drop the last outside reference to this recognizer; the strong pointer keeps
    // it alive until m_targets has been pruned below.
    auto keep = weak_from_this().lock();
    // Actions may add or remove targets, which would invalidate a loop over m_targets itself. The
    // copy means such changes take effect from the next send.
    auto targets = m_targets;
    for (const auto& target : targets)
        target.invoke(*this);
    std::erase_if(m_targets, [](const TargetAction& entry) { return !entry.isAlive(); });
}

void UIGestureRecognizer::resetToPossible()
{
    m_state = UIGestureRecognizerState::Possible;
    m_pendingState = UIGestureRecognizerState::Possible;
    // Has to come before the clear, since the centroid needs the touches. A reset without touches
    // keeps the earlier point.
    if (!m_touches.empty())
        m_lastLocationInWindow = locationInView(nullptr);
    m_touches.clear();
    // Runs last, so a subclass override finds the state Possible and no tracked touches.
    reset();
}
