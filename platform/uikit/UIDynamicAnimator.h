#pragma once

#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <map>
#include <memory>
#include <vector>

class CADisplayLink;
class UIDynamicBehavior;
class UIView;

// Moves and turns views by the behaviours added to it, one step per display frame on the main
// run loop's clock. The physics is deliberately plain: an item's mass is its area / 10,000
// points (density 1), its moment of inertia that of a uniform rectangle; pushes change its
// linear and angular velocity; there is no damping, gravity or collision. An item is simulated
// while a behaviour holds it; the animator stops when no behaviour is left.
class UIDynamicAnimator : public NSObject {
public:
    static std::shared_ptr<UIDynamicAnimator> initWithReferenceView(const std::shared_ptr<UIView>& view);
    explicit UIDynamicAnimator(const std::shared_ptr<UIView>& view);
    ~UIDynamicAnimator() override;

    std::shared_ptr<UIView> referenceView() const { return m_referenceView.lock(); }
    const std::vector<std::shared_ptr<UIDynamicBehavior>>& behaviors() const { return m_behaviors; }
    void addBehavior(const std::shared_ptr<UIDynamicBehavior>& behavior);
    void removeBehavior(const std::shared_ptr<UIDynamicBehavior>& behavior);
    void removeAllBehaviors();
    bool isRunning() const { return m_displayLink != nullptr; }

    // For behaviours: a push (mass x points per second) at an offset from the item's centre.
    void applyImpulse(UIView& item, CGVector impulse, CGPoint offset);
    CGPoint linearVelocityForItem(const UIView& item) const;
    CGFloat angularVelocityForItem(const UIView& item) const;

private:
    struct ItemState {
        std::weak_ptr<UIView> item;
        CGPoint velocity;
        CGFloat angularVelocity { 0 };
        CGFloat angle { 0 };
    };

    void start();
    void stop();
    void step(double dt);
    ItemState& stateFor(UIView& item);
    std::vector<std::shared_ptr<UIView>> simulatedItems() const;

    std::weak_ptr<UIView> m_referenceView;
    std::vector<std::shared_ptr<UIDynamicBehavior>> m_behaviors;
    std::map<const UIView*, ItemState> m_items;
    std::shared_ptr<CADisplayLink> m_displayLink;
};
