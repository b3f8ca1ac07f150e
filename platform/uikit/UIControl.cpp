/*
 * Turns the touches a control receives into event masks and runs the actions registered for them.
 * Each touch handler updates the tracking, inside and highlight flags, then passes one mask to
 * sendActionsForControlEvents, which matches it first against the target actions and then against
 * the blocks. The state setters call stateDidChange only when a value really changes. Actions may
 * change the entries or release the control, hence the copies and the self-references held while
 * sending.
 */
#include "UIControl.h"

#include "dispatch/MainThread.h"
#include "SetIfChanged.h"
#include "UIGestureRecognizer.h"
#include "UITouch.h"

#include <algorithm>

void UIControl::addAction(ActionBlock action, UIControlEvents events)
{
    m_blockActions.emplace_back(std::move(action), events);
}

// Clears the given bits from matching entries and drops those left with none. An entry for touch
// down and touch up inside (1 | 64 = 65) that loses touch down keeps 64 and stays. Blocks from
// addAction are not affected, even for a null target.
void UIControl::removeTarget(const NSObject* target, UIControlEvents events)
{
    for (auto& entry : m_actions)
        if (!target || entry.action.isTarget(target))
            entry.events &= ~events;
    std::erase_if(m_actions, [](const Entry& entry) { return entry.events == 0; });
}

void UIControl::removeTargetAction(const NSObject* target, const std::string& key, UIControlEvents events)
{
    for (auto& entry : m_actions)
        if (entry.action.isTarget(target) && entry.action.actionKey() == key)
            entry.events &= ~events;
    std::erase_if(m_actions, [](const Entry& entry) { return entry.events == 0; });
}

std::vector<std::shared_ptr<NSObject>> UIControl::allTargets() const
{
    std::vector<std::shared_ptr<NSObject>> targets;
    for (const auto& entry : m_actions)
        if (auto target = entry.action.target(); target && std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(std::move(target));
    return targets;
}

UIControlEvents UIControl::allControlEvents() const
{
    UIControlEvents events = 0;
    for (const auto& entry : m_actions)
        events |= entry.events;
    for (const auto& [action, actionEvents] : m_blockActions)
        events |= actionEvents;
    return events;
}

void UIControl::sendActionsForControlEvents(UIControlEvents events)
{
    assertMainThread();
    auto keep = weak_from_this().lock();
    // Sends from a copy, since an action may add or remove entries. An entry removed during the
    // loop still runs this time; one added waits for the next send.
    auto actions = m_actions;
    for (const auto& entry : actions)
        if (entry.events & events)
            entry.action.invoke(*this);
    std::erase_if(m_actions, [](const Entry& entry) { return !entry.action.isAlive(); });
    // Copied only after the target actions have run, so a block that one of them adds still runs
    // in this send.
    auto blocks = m_blockActions;
    for (const auto& [action, actionEvents] : blocks)
        if (actionEvents & events)
            action(*this);
}

void UIControl::setEnabled(bool enabled)
{
    if (!setIfChanged(m_enabled, enabled))
        return;
    // Writes the highlight directly, so the single stateDidChange below covers both changes.
    if (!enabled && m_tracking) {
        m_tracking = false;
        m_highlighted = false;
    }
    stateDidChange();
}

void UIControl::setSelected(bool selected)
{
    if (!setIfChanged(m_selected, selected))
        return;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted)
{
    if (!setIfChanged(m_highlighted, highlighted))
        return;
    stateDidChange();
}

UIControlState UIControl::state() const
{
    UIControlState state = UIControlStateNormal;
    if (m_highlighted)
        state |= UIControlStateHighlighted;
    if (!m_enabled)
        state |= UIControlStateDisabled;
    if (m_selected)
        state |= UIControlStateSelected;
    return state;
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment)
{
    if (setIfChanged(m_horizontalAlignment, alignment))
        setNeedsLayout();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment alignment)
{
    if (setIfChanged(m_verticalAlignment, alignment))
        setNeedsLayout();
}

bool UIControl::beginTrackingWithTouch(UITouch&, UIEvent*)
{
    return true;
}

bool UIControl::continueTrackingWithTouch(UITouch&, UIEvent*)
{
    return true;
}

void UIControl::endTrackingWithTouch(UITouch*, UIEvent*)
{
}

void UIControl::cancelTrackingWithEvent(UIEvent*)
{
}

bool UIControl::isInsideWithSlop(CGPoint point) const
{
    // A negative inset grows the box: bounds of 100 x 40 at the origin take x from -70 to 170 and
    // y from -70 to 110.
    return CGRectContainsPoint(CGRectInset(bounds(), -kTouchSlop, -kTouchSlop), point);
}

void UIControl::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (!m_enabled || touches.empty())
        return;
    auto keep = weak_from_this().lock();
    UITouch& touch = *touches.front();
    m_touchInside = true;
    // When this returns false the touch is not tracked, but the highlight and the events go on as
    // before.
    m_tracking = beginTrackingWithTouch(touch, event);
    setHighlighted(true);
    UIControlEvents events = UIControlEventTouchDown;
    // A second tap sends 1 | 2 = 3 in one call, so an action registered for both events runs once.
    if (touch.tapCount() > 1)
        events |= UIControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void UIControl::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (!m_enabled || touches.empty())
        return;
    auto keep = weak_from_this().lock();
    UITouch& touch = *touches.front();
    bool inside = isInsideWithSlop(touch.locationInView(this));
    bool wasInside = m_touchInside;
    m_touchInside = inside;
    setHighlighted(inside);
    if (m_tracking)
        m_tracking = continueTrackingWithTouch(touch, event);
    UIControlEvents events = inside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    // Crossing the edge outwards sends drag outside and drag exit together, 8 | 32 = 40.
    if (inside != wasInside)
        events |= inside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void UIControl::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (!m_enabled || touches.empty())
        return;
    auto keep = weak_from_this().lock();
    UITouch& touch = *touches.front();
    bool inside = isInsideWithSlop(touch.locationInView(this));
    m_touchInside = inside;
    if (m_tracking)
        endTrackingWithTouch(&touch, event);
    // Tracking and highlight are cleared before sending, so actions see the control at rest, while
    // isTouchInside still tells where the finger lifted.
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? UIControlEventTouchUpInside | UIControlEventPrimaryActionTriggered : UIControlEventTouchUpOutside);
    m_touchInside = false;
}

void UIControl::touchesCancelled(const UITouchSet&, UIEvent* event)
{
    if (!m_enabled)
        return;
    auto keep = weak_from_this().lock();
    if (m_tracking)
        cancelTrackingWithEvent(event);
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchCancel);
}

bool UIControl::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer)
{
    // Only a recognizer on another view is refused here; UIGestureEnvironment::shouldBegin asks
    // the touched view, and false makes the recognizer fail. The control's own tap recognizers go
    // on to UIView's check.
    if (recognizer.view() != this && recognizer.isSingleTap() && m_enabled)
        return false;
    return UIView::gestureRecognizerShouldBegin(recognizer);
}
