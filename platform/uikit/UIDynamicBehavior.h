#pragma once

#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <vector>

class UIDynamicAnimator;
class UIView;

// A rule of a dynamic animator's simulation. Its action runs after every step.
class UIDynamicBehavior : public NSObject {
public:
    using Action = std::function<void()>;

    const Action& action() const { return m_action; }
    void setAction(Action action) { m_action = std::move(action); }
    UIDynamicAnimator* dynamicAnimator() const { return m_animator; }
    // The views the behaviour acts on.
    virtual std::vector<std::shared_ptr<UIView>> dynamicItems() const { return {}; }

    // The animator's side: attached or detached, and a step of dt seconds about to move the items.
    void setDynamicAnimator(UIDynamicAnimator* animator) { m_animator = animator; }
    virtual void applyToItems(UIDynamicAnimator&, double /*dt*/) { }

private:
    Action m_action;
    UIDynamicAnimator* m_animator { nullptr };
};
