#pragma once

#include "TargetAction.h"
#include "UIGestureRecognizerDelegate.h"
#include "UITouch.h"
#include "runtime/NSObject.h"

#include <memory>
#include <optional>
#include <vector>

class UIEvent;
class UIView;

enum class UIGestureRecognizerState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5, Recognized = Ended };

// Turns touches on a view (and its subviews) into a gesture. Subclasses follow the touches
// and move the state; the state machine, the delegate's vetoes, failure requirements and
// exclusion between recognizers are handled here and by the gesture environment.
class UIGestureRecognizer : public NSObject {
public:
    UIGestureRecognizer() = default;
    ~UIGestureRecognizer() override;

    template<typename T, typename Action>
    void addTarget(const std::shared_ptr<T>& target, Action action) { m_targets.push_back(TargetAction::make(target, action)); }
    template<typename T, typename Action>
    void removeTarget(const std::shared_ptr<T>& target, Action action) { removeTargetAction(target.get(), TargetAction::keyOf(action)); }
    // Every action of the target; a null target removes all.
    void removeTarget(const NSObject* target);

    UIGestureRecognizerState state() const { return m_state; }
    UIView* view() const { return m_view; }
    // Called by UIView when the recognizer is attached or detached.
    void setView(UIView* view);
    bool isEnabled() const { return m_enabled; }
    // Disabling a recognizer in the middle of a gesture cancels it.
    void setEnabled(bool enabled);
    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UIGestureRecognizerDelegate>& delegate) { m_delegate = delegate; }
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    bool delaysTouchesBegan() const { return m_delaysTouchesBegan; }
    void setDelaysTouchesBegan(bool delays) { m_delaysTouchesBegan = delays; }

    // This recognizer only leaves the possible state after the other one has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other);
    std::vector<std::shared_ptr<UIGestureRecognizer>> failureRequirements() const;

    // The centroid of the touches, in the view's coordinates (the window's for null).
    CGPoint locationInView(const UIView* view) const;
    std::size_t numberOfTouches() const { return m_touches.size(); }
    CGPoint locationOfTouch(std::size_t index, const UIView* view) const;

    // --- For subclasses ---
    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);
    // Back to the possible state after a gesture; subclasses clear their tracking.
    virtual void reset();
    virtual bool canPreventGestureRecognizer(const UIGestureRecognizer&) const { return true; }
    virtual bool canBePreventedByGestureRecognizer(const UIGestureRecognizer&) const { return true; }
    // A single tap of one finger: a control under it keeps its own tap.
    virtual bool isSingleTap() const { return false; }

    // The environment's side.
    void addTrackedTouch(const std::shared_ptr<UITouch>& touch);
    void removeTrackedTouch(const UITouch* touch);
    const UITouchSet& trackedTouches() const { return m_touches; }
    bool tracks(const UITouch* touch) const;
    // A recognition that waits for other recognizers to fail.
    bool isWaitingToRecognize() const { return m_pendingState != UIGestureRecognizerState::Possible; }
    UIGestureRecognizerState pendingState() const { return m_pendingState; }
    void setPendingState(UIGestureRecognizerState state) { m_pendingState = state; }
    // Sets the state without asking anybody and calls the actions.
    void applyState(UIGestureRecognizerState state);
    void resetToPossible();

protected:
    // Moves the state the way a subclass asks: leaving the possible state goes through the
    // delegate, the views, failure requirements and exclusion first.
    void setState(UIGestureRecognizerState state);

private:
    void removeTargetAction(const NSObject* target, const std::string& key);
    void sendActions();

    std::vector<TargetAction> m_targets;
    UIGestureRecognizerState m_state { UIGestureRecognizerState::Possible };
    UIGestureRecognizerState m_pendingState { UIGestureRecognizerState::Possible };
    UIView* m_view { nullptr };
    bool m_enabled { true };
    std::weak_ptr<UIGestureRecognizerDelegate> m_delegate;
    bool m_cancelsTouchesInView { true };
    bool m_delaysTouchesBegan { false };
    std::vector<std::weak_ptr<UIGestureRecognizer>> m_failureRequirements;
    UITouchSet m_touches;
    // Where the last gesture's touches were (window coordinates), for reads after it ended.
    // Not the touches themselves: they hold their view, which holds this recognizer.
    std::optional<CGPoint> m_lastLocationInWindow;
};
