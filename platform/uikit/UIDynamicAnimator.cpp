/*
 * Runs a small physics simulation on views while at least one behaviour is attached. The first
 * addBehavior starts a display link; each frame calls step, which lets the behaviours push items
 * through applyImpulse, moves the items by their velocities, and then runs the behaviours'
 * actions. Velocity and angle live in m_items, keyed by view address, and are dropped when no
 * behaviour holds the view or the animator stops. Behaviours point back with a raw pointer, which
 * is cleared when they are detached or the animator dies.
 */
#include "UIDynamicAnimator.h"

#include "dispatch/MainThread.h"
#include "UIDynamicBehavior.h"
#include "UIView.h"
#include "dispatch/CADisplayLink.h"
#include "dispatch/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A 100 x 100 view has mass 1. The lower limit keeps the divisions in applyImpulse finite for an
// empty view.
CGFloat massOf(const UIView& item)
{
    CGSize size = item.bounds().size;
    return std::max<CGFloat>(size.width * size.height / 10000, 1e-6);
}

CGFloat momentOfInertia(const UIView& item)
{
    CGSize size = item.bounds().size;
    return std::max<CGFloat>(massOf(item) * (size.width * size.width + size.height * size.height) / 12, 1e-6);
}

} // namespace

std::shared_ptr<UIDynamicAnimator> UIDynamicAnimator::initWithReferenceView(const std::shared_ptr<UIView>& view)
{
    return std::make_shared<UIDynamicAnimator>(view);
}

UIDynamicAnimator::UIDynamicAnimator(const std::shared_ptr<UIView>& view)
    : m_referenceView(view)
{
}

UIDynamicAnimator::~UIDynamicAnimator()
{
    stop();
    for (auto& behavior : m_behaviors)
        behavior->setDynamicAnimator(nullptr);
}

void UIDynamicAnimator::addBehavior(const std::shared_ptr<UIDynamicBehavior>& behavior)
{
    assertMainThread();
    // A behaviour belongs to one animator at a time; one that is already attached, here or
    // elsewhere, is ignored.
    if (!behavior || behavior->dynamicAnimator())
        return;
    behavior->setDynamicAnimator(this);
    m_behaviors.push_back(behavior);
    start();
}

void UIDynamicAnimator::removeBehavior(const std::shared_ptr<UIDynamicBehavior>& behavior)
{
    auto it = std::find(m_behaviors.begin(), m_behaviors.end(), behavior);
    if (it == m_behaviors.end())
        return;
    // The argument may refer to the very element being erased, so this copy keeps the behaviour
    // alive until it is detached.
    auto keep = *it;
    m_behaviors.erase(it);
    keep->setDynamicAnimator(nullptr);
    if (m_behaviors.empty())
        stop();
}

void UIDynamicAnimator::removeAllBehaviors()
{
    auto behaviors = std::move(m_behaviors);
    m_behaviors.clear();
    for (auto& behavior : behaviors)
        behavior->setDynamicAnimator(nullptr);
    stop();
}

void UIDynamicAnimator::start()
{
    if (m_displayLink)
        return;
    // The link holds the animator weakly, so a running simulation does not keep it alive. The
    // first frame's dt is measured from this moment.
    std::weak_ptr<UIDynamicAnimator> weak = sharedFrom(this);
    auto last = std::make_shared<double>(RunLoop::main().now());
    m_displayLink = CADisplayLink::displayLinkWithTarget([weak, last](CADisplayLink& link) {
        double dt = link.timestamp() - *last;
        *last = link.timestamp();
        if (auto self = weak.lock())
            self->step(dt);
    });
    m_displayLink->addToRunLoop();
}

void UIDynamicAnimator::stop()
{
    // Velocities go too: after a restart the items begin at rest.
    m_items.clear();
    if (!m_displayLink)
        return;
    // A behaviour's action may stop the animator from inside the link's own frame: pause it
    // now, let it go once that frame is over.
    m_displayLink->setPaused(true);
    RunLoop::main().post([link = std::move(m_displayLink)] { link->invalidate(); });
    m_displayLink.reset();
}

UIDynamicAnimator::ItemState& UIDynamicAnimator::stateFor(UIView& item)
{
    auto it = m_items.find(&item);
    if (it != m_items.end())
        return it->second;
    CGAffineTransform transform = item.transform();
    ItemState state;
    state.item = std::static_pointer_cast<UIView>(item.shared_from_this());
    // Takes over a rotation the view already has: a quarter turn has a = 0 and b = 1, giving pi /
    // 2.
    state.angle = std::atan2(transform.b, transform.a);
    return m_items.emplace(&item, state).first->second;
}

void UIDynamicAnimator::applyImpulse(UIView& item, CGVector impulse, CGPoint offset)
{
    ItemState& state = stateFor(item);
    CGFloat mass = massOf(item);
    state.velocity.x += impulse.dx / mass;
    state.velocity.y += impulse.dy / mass;
    // The offset turns with the item.
    CGFloat c = std::cos(state.angle);
    CGFloat s = std::sin(state.angle);
    CGPoint arm { offset.x * c - offset.y * s, offset.x * s + offset.y * c };
    // A push of (0, 10) at arm (50, 0) on a 100 x 100 view adds 500 / 1666.7 = 0.3 radians per
    // second.
    state.angularVelocity += (arm.x * impulse.dy - arm.y * impulse.dx) / momentOfInertia(item);
}

CGPoint UIDynamicAnimator::linearVelocityForItem(const UIView& item) const
{
    auto it = m_items.find(&item);
    return it == m_items.end() ? CGPoint {} : it->second.velocity;
}

CGFloat UIDynamicAnimator::angularVelocityForItem(const UIView& item) const
{
    auto it = m_items.find(&item);
    return it == m_items.end() ? 0 : it->second.angularVelocity;
}

std::vector<std::shared_ptr<UIView>> UIDynamicAnimator::simulatedItems() const
{
    std::vector<std::shared_ptr<UIView>> items;
    // A view held by two behaviours must move only once per step.
    std::set<const UIView*> seen;
    for (const auto& behavior : m_behaviors)
        for (auto& item : behavior->dynamicItems())
            if (item && seen.insert(item.get()).second)
                items.push_back(item);
    return items;
}

void UIDynamicAnimator::step(double dt)
{
    auto keep = sharedFrom(this);
    // Loops over a copy because behaviours and actions may add or remove behaviours; the owner
    // check skips those detached meanwhile.
    auto behaviors = m_behaviors;
    for (auto& behavior : behaviors)
        if (behavior->dynamicAnimator() == this)
            behavior->applyToItems(*this, dt);
    auto items = simulatedItems();
    std::erase_if(m_items, [&items](const auto& entry) {
        return std::none_of(items.begin(), items.end(), [&entry](const auto& item) { return item.get() == entry.first; });
    });
    for (auto& item : items) {
        ItemState& state = stateFor(*item);
        CGPoint center = item->center();
        item->setCenter({ center.x + state.velocity.x * dt, center.y + state.velocity.y * dt });
        // Only a turning item gets a new transform, a pure rotation that replaces any scale it
        // had; a sliding item keeps its own.
        if (state.angularVelocity != 0) {
            state.angle += state.angularVelocity * dt;
            item->setTransform(CGAffineTransformMakeRotation(state.angle));
        }
    }
    for (auto& behavior : behaviors)
        if (behavior->dynamicAnimator() == this && behavior->action())
            behavior->action()();
}
