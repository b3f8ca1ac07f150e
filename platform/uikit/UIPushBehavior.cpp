/*
 * Turns a direction vector into impulses that the animator receives on each step. Magnitude and
 * angle are not stored but computed from the vector, so setting either rewrites it.
 */
#include "UIPushBehavior.h"

#include "UIDynamicAnimator.h"
#include "UIView.h"

#include <cmath>

std::shared_ptr<UIPushBehavior> UIPushBehavior::initWithItems(std::vector<std::shared_ptr<UIView>> items, UIPushBehaviorMode mode)
{
    return std::make_shared<UIPushBehavior>(std::move(items), mode);
}

UIPushBehavior::UIPushBehavior(std::vector<std::shared_ptr<UIView>> items, UIPushBehaviorMode mode)
    : m_items(std::move(items)), m_mode(mode)
{
}

CGFloat UIPushBehavior::magnitude() const
{
    return std::hypot(m_pushDirection.dx, m_pushDirection.dy);
}

// A direction of (3, 4) set to magnitude 10 becomes (6, 8). A zero direction has angle 0, so it
// then points along positive x.
void UIPushBehavior::setMagnitude(CGFloat magnitude)
{
    setAngle(angle(), magnitude);
}

CGFloat UIPushBehavior::angle() const
{
    return std::atan2(m_pushDirection.dy, m_pushDirection.dx);
}

void UIPushBehavior::setAngle(CGFloat angle, CGFloat magnitude)
{
    m_pushDirection = { magnitude * std::cos(angle), magnitude * std::sin(angle) };
}

CGPoint UIPushBehavior::targetOffsetFromCenterForItem(const UIView& item) const
{
    auto it = m_offsets.find(&item);
    // Items with no offset are pushed at their centre, which does not turn them.
    return it == m_offsets.end() ? CGPoint {} : it->second;
}

void UIPushBehavior::applyToItems(UIDynamicAnimator& animator, double dt)
{
    if (!m_active)
        return;
    // Magnitude 1 is 100 points per second on a unit mass, per second or at once.
    CGFloat scale = m_mode == UIPushBehaviorMode::Instantaneous ? 100 : 100 * dt;
    // Sixty continuous steps of 1/60 second add up to one instantaneous push.
    CGVector impulse { m_pushDirection.dx * scale, m_pushDirection.dy * scale };
    for (const auto& item : m_items)
        animator.applyImpulse(*item, impulse, targetOffsetFromCenterForItem(*item));
    if (m_mode == UIPushBehaviorMode::Instantaneous)
        m_active = false;
}
