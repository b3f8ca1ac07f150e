#pragma once

#include "TargetAction.h"
#include "UIControlState.h"
#include "UIView.h"

#include <functional>
#include <memory>
#include <vector>

enum class UIControlContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3, Leading = 4, Trailing = 5 };
enum class UIControlContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

// A view that turns touches into actions: target/action pairs per event, and the enabled,
// selected and highlighted states. A disabled control takes touches and does nothing.
class UIControl : public UIView {
public:
    // How far a finger may stray outside the bounds and still count as inside.
    static constexpr CGFloat kTouchSlop = 70;

    explicit UIControl(const CGRect& frame = CGRectZero) : UIView(frame) { }

    template<typename T, typename Action>
    void addTarget(const std::shared_ptr<T>& target, Action action, UIControlEvents events)
    {
        m_actions.push_back({ TargetAction::make(target, action), events });
    }
    // Removes the action for those events; an entry left with no events goes.
    template<typename T, typename Action>
    void removeTarget(const std::shared_ptr<T>& target, Action action, UIControlEvents events)
    {
        removeTargetAction(target.get(), TargetAction::keyOf(action), events);
    }
    // A block for those events, for owners that cannot hand out a reference to themselves yet
    // (a view wiring its subviews while it is being made). The control keeps the block, so it
    // must not hold the control's owner strongly.
    using ActionBlock = std::function<void(UIControl& sender)>;
    void addAction(ActionBlock action, UIControlEvents events);
    // Every action of the target (every action at all for null) for those events.
    void removeTarget(const NSObject* target, UIControlEvents events = UIControlEventAllEvents);
    std::vector<std::shared_ptr<NSObject>> allTargets() const;
    UIControlEvents allControlEvents() const;
    void sendActionsForControlEvents(UIControlEvents events);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    UIControlState state() const;
    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment);
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment);
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    // Tracking of one touch; return false from begin or continue to stop tracking it.
    virtual bool beginTrackingWithTouch(UITouch& touch, UIEvent* event);
    virtual bool continueTrackingWithTouch(UITouch& touch, UIEvent* event);
    virtual void endTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual void cancelTrackingWithEvent(UIEvent* event);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    // A one-finger tap recognizer of an ancestor does not take a tap from an enabled control.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

protected:
    // The state changed; subclasses refresh what they show.
    virtual void stateDidChange() { }

private:
    struct Entry {
        TargetAction action;
        UIControlEvents events;
    };
    void removeTargetAction(const NSObject* target, const std::string& key, UIControlEvents events);
    bool isInsideWithSlop(CGPoint point) const;

    std::vector<Entry> m_actions;
    std::vector<std::pair<ActionBlock, UIControlEvents>> m_blockActions;
    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_tracking { false };
    bool m_touchInside { false };
    UIControlContentHorizontalAlignment m_horizontalAlignment { UIControlContentHorizontalAlignment::Center };
    UIControlContentVerticalAlignment m_verticalAlignment { UIControlContentVerticalAlignment::Center };
};
