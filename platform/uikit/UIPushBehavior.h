#pragma once

#include "UIDynamicBehavior.h"
#include "graphics/CGGeometry.h"

#include <map>
#include <memory>
#include <vector>

class UIView;

enum class UIPushBehaviorMode { Continuous = 0, Instantaneous = 1 };

// Pushes its items along a direction. A push of magnitude 1 on an item of 100 x 100 points
// gives it 100 points per second: per second while a continuous push is active, at once for an
// instantaneous one, which then turns itself off. Applied away from the item's centre, the push
// also turns the item.
class UIPushBehavior : public UIDynamicBehavior {
public:
    static std::shared_ptr<UIPushBehavior> initWithItems(std::vector<std::shared_ptr<UIView>> items, UIPushBehaviorMode mode);
    UIPushBehavior(std::vector<std::shared_ptr<UIView>> items, UIPushBehaviorMode mode);

    const std::vector<std::shared_ptr<UIView>>& items() const { return m_items; }
    std::vector<std::shared_ptr<UIView>> dynamicItems() const override { return m_items; }
    UIPushBehaviorMode mode() const { return m_mode; }
    // An instantaneous push becomes active again to push once more.
    bool active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // The direction's length is the magnitude.
    const CGVector& pushDirection() const { return m_pushDirection; }
    void setPushDirection(const CGVector& direction) { m_pushDirection = direction; }
    CGFloat magnitude() const;
    // Keeps the direction's angle.
    void setMagnitude(CGFloat magnitude);
    CGFloat angle() const;
    void setAngle(CGFloat angle, CGFloat magnitude);
    // Where the push acts, from the item's centre, in the item's unrotated frame.
    void setTargetOffsetFromCenter(CGPoint offset, const UIView& item) { m_offsets[&item] = offset; }
    CGPoint targetOffsetFromCenterForItem(const UIView& item) const;

    void applyToItems(UIDynamicAnimator& animator, double dt) override;

private:
    std::vector<std::shared_ptr<UIView>> m_items;
    UIPushBehaviorMode m_mode;
    bool m_active { true };
    CGVector m_pushDirection { 0, 0 };
    std::map<const UIView*, CGPoint> m_offsets;
};
