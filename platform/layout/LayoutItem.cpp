/*
 * Keeps the constraint state of one item in a view tree and feeds it to the solver held by the
 * tree's root. Changes to priorities, intrinsic size, the translates flag or the constraint list
 * do no solving; they mark state and call setNeedsLayout(). A later layoutWithConstraints() climbs
 * to the root, runs pending constraint updates and hands the whole tree to the engine there. Each
 * constraint in an item's list has that item as its owner, and the add and remove paths keep list
 * and owner in step.
 */
#include "layout/LayoutItem.h"

#include "layout/LayoutEngine.h"
#include "layout/NSLayoutConstraint.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

namespace {

// Starts at 1, so 0, the initial value of the engine's identifier fields, never names an item.
// Relaxed ordering is enough because only uniqueness matters.
std::uint64_t nextLayoutIdentifier()
{
    static std::atomic<std::uint64_t> s_next { 1 };
    return s_next.fetch_add(1, std::memory_order_relaxed);
}

int axisIndex(UILayoutConstraintAxis axis) { return axis == UILayoutConstraintAxis::Vertical ? 1 : 0; }

// Keeps priorities within 1 to 1000: 0 becomes 1, and 1200 becomes 1000.
UILayoutPriority clampPriority(UILayoutPriority priority) { return std::clamp(priority, 1.0f, UILayoutPriorityRequired); }

void collectSubtree(LayoutItem* item, std::unordered_set<const LayoutItem*>& into)
{
    into.insert(item);
    for (LayoutItem* child : item->layoutSubitems())
        collectSubtree(child, into);
}

} // namespace

LayoutItem::LayoutItem()
    : m_layoutIdentifier(nextLayoutIdentifier())
    , m_lifetime(std::make_shared<char>())
{
}

LayoutItem::~LayoutItem()
{
    // Constraints are shared and can outlive the item, so each one's owner is cleared before the
    // list goes.
    for (auto& constraint : m_constraints)
        constraint->ownerChanged(nullptr);
}

CGSize LayoutItem::intrinsicContentSize() const
{
    return { UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric };
}

CGFloat LayoutItem::intrinsicHeightForWidth(CGFloat) const
{
    return UIViewNoIntrinsicMetric;
}

std::optional<CGSize> LayoutItem::layoutContentSize() const
{
    return std::nullopt;
}

void LayoutItem::setLayoutContentSize(const CGSize&)
{
}

void LayoutItem::invalidateIntrinsicContentSize()
{
    layoutPropertiesDidChange();
}

UILayoutPriority LayoutItem::contentHuggingPriorityForAxis(UILayoutConstraintAxis axis) const
{
    return m_hugging[axisIndex(axis)];
}

void LayoutItem::setContentHuggingPriority(UILayoutPriority priority, UILayoutConstraintAxis axis)
{
    // Clamped before the comparison, so setting 1500 on an axis already at 1000 counts as no
    // change and asks for no layout.
    priority = clampPriority(priority);
    if (m_hugging[axisIndex(axis)] == priority)
        return;
    m_hugging[axisIndex(axis)] = priority;
    layoutPropertiesDidChange();
}

UILayoutPriority LayoutItem::contentCompressionResistancePriorityForAxis(UILayoutConstraintAxis axis) const
{
    return m_compressionResistance[axisIndex(axis)];
}

void LayoutItem::setContentCompressionResistancePriority(UILayoutPriority priority, UILayoutConstraintAxis axis)
{
    priority = clampPriority(priority);
    if (m_compressionResistance[axisIndex(axis)] == priority)
        return;
    m_compressionResistance[axisIndex(axis)] = priority;
    layoutPropertiesDidChange();
}

void LayoutItem::setTranslatesAutoresizingMaskIntoConstraints(bool translates)
{
    if (m_translatesAutoresizingMask == translates)
        return;
    m_translatesAutoresizingMask = translates;
    layoutPropertiesDidChange();
}

void LayoutItem::layoutPropertiesDidChange()
{
    m_layoutPropertiesChanged = true;
    // The superitem is marked as well, since a new size or priority here can shift siblings placed
    // by constraints there.
    if (LayoutItem* superitem = layoutSuperitem())
        superitem->setNeedsLayout();
    setNeedsLayout();
}

void LayoutItem::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint)
{
    if (!constraint || constraint->owner() == this)
        return;
    if (LayoutItem* previous = constraint->owner())
        previous->removeConstraint(constraint);
    m_constraints.push_back(constraint);
    constraint->ownerChanged(this);
    setNeedsLayout();
}

void LayoutItem::addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints)
{
    for (const auto& constraint : constraints)
        addConstraint(constraint);
}

void LayoutItem::removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint)
{
    removeConstraints({ constraint });
}

void LayoutItem::removeConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints)
{
    // Null entries and constraints owned by another item are passed over, and duplicates collapse
    // in the set. The argument is not read again once erasing starts, so it may be this item's own
    // constraints() list.
    std::unordered_set<const NSLayoutConstraint*> doomed;
    for (const auto& constraint : constraints) {
        if (constraint && constraint->owner() == this)
            doomed.insert(constraint.get());
    }
    if (doomed.empty())
        return;
    std::erase_if(m_constraints, [&](const std::shared_ptr<NSLayoutConstraint>& constraint) {
        if (!doomed.contains(constraint.get()))
            return false;
        constraint->ownerChanged(nullptr);
        return true;
    });
    setNeedsLayout();
}

void LayoutItem::updateConstraints()
{
}

void LayoutItem::setNeedsUpdateConstraints()
{
    if (m_needsUpdateConstraints)
        return;
    m_needsUpdateConstraints = true;
    setNeedsLayout();
}

void LayoutItem::updateConstraintsIfNeeded()
{
    // The walk enters the children even when this item is not flagged itself, because a flag
    // deeper down is not passed up to its ancestors.
    for (LayoutItem* child : layoutSubitems())
        child->updateConstraintsIfNeeded();
    if (!m_needsUpdateConstraints)
        return;
    // Cleared first so that an override may ask again for the next pass.
    m_needsUpdateConstraints = false;
    updateConstraints();
}

void LayoutItem::layoutWithConstraints()
{
    LayoutItem* root = layoutRoot();
    // Runs before the solve so that constraints added by updateConstraints() overrides count in
    // this same pass.
    root->updateConstraintsIfNeeded();
    if (!root->m_engine)
        root->m_engine = std::make_unique<LayoutEngine>();
    root->m_engine->layout(*root);
}

CGSize LayoutItem::systemLayoutSizeFittingSize(CGSize targetSize)
{
    // Updates this subtree only, unlike layoutWithConstraints(), and leaves the engine kept on the
    // root alone.
    updateConstraintsIfNeeded();
    return LayoutEngine::fittingSize(*this, targetSize);
}

void LayoutItem::discardLayoutEngine()
{
    m_engine.reset();
}

void LayoutItem::willRemoveFromLayoutSuperitem()
{
    // Needs the superitem link still in place, as the climb below starts from it. If A holds B and
    // B holds C, removing B drops a constraint on A that mentions C, while one installed on B
    // between B and C stays.
    std::unordered_set<const LayoutItem*> leaving;
    collectSubtree(this, leaving);
    auto refersToLeaving = [&](const NSLayoutConstraint& constraint) {
        return leaving.contains(constraint.firstItem()) || leaving.contains(constraint.secondItem());
    };
    for (LayoutItem* ancestor = layoutSuperitem(); ancestor; ancestor = ancestor->layoutSuperitem()) {
        // Gathered first because removeConstraints() erases from the very list being iterated.
        std::vector<std::shared_ptr<NSLayoutConstraint>> doomed;
        for (const auto& constraint : ancestor->m_constraints) {
            if (refersToLeaving(*constraint))
                doomed.push_back(constraint);
        }
        ancestor->removeConstraints(doomed);
    }
}

LayoutItem* LayoutItem::layoutRoot()
{
    LayoutItem* item = this;
    while (LayoutItem* superitem = item->layoutSuperitem())
        item = superitem;
    return item;
}

// An item counts as its own ancestor: a parent and its child give the parent, two siblings their
// superitem. With one argument null the other is returned; items of separate trees give null.
LayoutItem* LayoutItem::closestCommonAncestor(LayoutItem* a, LayoutItem* b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    std::unordered_set<const LayoutItem*> ancestorsOfA;
    for (LayoutItem* item = a; item; item = item->layoutSuperitem())
        ancestorsOfA.insert(item);
    for (LayoutItem* item = b; item; item = item->layoutSuperitem()) {
        if (ancestorsOfA.contains(item))
            return item;
    }
    return nullptr;
}
