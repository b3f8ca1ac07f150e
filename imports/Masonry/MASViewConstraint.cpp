/*
 * Holds the values of one constraint until install turns them into an NSLayoutConstraint on a
 * common ancestor of the two views. Each first view carries a list of what was installed on it;
 * update searches that list for a match and remake empties it through uninstall. Views are held as
 * raw pointers with a weak pointer beside them, which is checked before install uses them.
 */
#include "Masonry/MASViewConstraint.h"

#include "layout/LayoutLog.h"
#include "uikit/UIView.h"

#include <algorithm>

namespace {

// Only the address matters: it is the key of the list associated with a view.
const char s_installedConstraintsKey = 0;

} // namespace

MASViewConstraint::MASViewConstraint(UIView& firstView, NSLayoutAttribute firstAttribute)
    : m_firstViewLifetime(firstView.weak_from_this())
    , m_firstView(&firstView)
    , m_firstAttribute(firstAttribute)
{
}

UIView* MASViewConstraint::firstView() const
{
    // The raw pointer is good only while the weak one lives. A view not owned by a shared_ptr when
    // the constraint is made counts as gone.
    return m_firstViewLifetime.expired() ? nullptr : m_firstView;
}

void MASViewConstraint::setSecond(const MASViewAttribute& second)
{
    m_second = second;
    m_secondViewLifetime = second.view ? second.view->weak_from_this() : std::weak_ptr<NSObject>();
}

void MASViewConstraint::setConstant(CGFloat constant)
{
    m_constant = constant;
    if (m_layoutConstraint)
        m_layoutConstraint->setConstant(constant);
}

void MASViewConstraint::setInsets(const UIEdgeInsets& insets)
{
    switch (m_firstAttribute) {
    case NSLayoutAttribute::Left:
    case NSLayoutAttribute::Leading:
        setConstant(insets.left);
        break;
    case NSLayoutAttribute::Top:
        setConstant(insets.top);
        break;
    case NSLayoutAttribute::Bottom:
        // A positive constant moves an edge right or down, so a bottom inset of 20 becomes -20.
        setConstant(-insets.bottom);
        break;
    case NSLayoutAttribute::Right:
    case NSLayoutAttribute::Trailing:
        setConstant(-insets.right);
        break;
    default:
        break;
    }
}

void MASViewConstraint::setMultiplier(CGFloat multiplier)
{
    // Setting the value it already has passes quietly, so repeating a chain call does no harm.
    if (m_layoutConstraint && multiplier != m_multiplier) {
        layoutLog("A multiplier cannot change once the constraint is installed: " + m_layoutConstraint->description());
        return;
    }
    m_multiplier = multiplier;
}

void MASViewConstraint::setPriority(UILayoutPriority priority)
{
    m_priority = priority;
    if (m_layoutConstraint)
        m_layoutConstraint->setPriority(priority);
}

bool MASViewConstraint::install(bool updateExisting)
{
    if (isInstalled())
        return true;
    UIView* first = firstView();
    // A second view that was set but has died fails here; it must not fall through to the
    // superview case below.
    if (!first || (m_second.view && m_secondViewLifetime.expired()))
        return false;
    // A position with no view on the right side is taken against the superview's same one.
    UIView* second = m_second.view;
    NSLayoutAttribute secondAttribute = m_second.layoutAttribute;
    // So left().offset(16) without equalTo becomes superview left + 16, while a width goes on with
    // no second item and its constant as the length.
    if (!second && !NSLayoutConstraint::isSize(m_firstAttribute)) {
        second = first->superview();
        secondAttribute = m_firstAttribute;
        if (!second) {
            layoutLog("A constraint against the superview needs a superview: install it after adding the view");
            return false;
        }
    }
    if (second && secondAttribute == NSLayoutAttribute::NotAnAttribute)
        secondAttribute = m_firstAttribute;
    LayoutItem* owner = second ? LayoutItem::closestCommonAncestor(first, second) : first;
    if (!owner) {
        layoutLog("No common superview for the two views of a constraint");
        return false;
    }

    auto self = std::static_pointer_cast<MASViewConstraint>(shared_from_this());
    auto& installed = installedList(*first);
    // Drops entries deactivated elsewhere, so the loop below can rely on m_layoutConstraint being
    // set.
    std::erase_if(installed, [](const std::shared_ptr<MASViewConstraint>& entry) { return !entry->isInstalled(); });
    if (updateExisting) {
        for (auto& existing : installed) {
            const NSLayoutConstraint& candidate = *existing->m_layoutConstraint;
            // Everything but the constant must match. Going from width 100 to 120 reuses the
            // constraint, but a changed priority adds another one beside it. With no second view
            // the multiplier is compared as 1, whatever was set.
            if (candidate.firstAttribute() == m_firstAttribute && candidate.relation() == m_relation
                && candidate.secondItem() == second && candidate.secondAttribute() == secondAttribute
                && candidate.multiplier() == (second ? m_multiplier : 1) && candidate.priority() == m_priority) {
                m_layoutConstraint = existing->m_layoutConstraint;
                existing->m_constant = m_constant;
                m_layoutConstraint->setConstant(m_constant);
                // This object takes the old one's place in the list. The old one still points at
                // the shared layout constraint, so uninstalling either deactivates it for both.
                existing = self;
                return true;
            }
        }
    }
    auto constraint = NSLayoutConstraint::constraintWithItem(first, m_firstAttribute, m_relation, second, secondAttribute, m_multiplier, m_constant);
    if (!constraint)
        return false;
    constraint->setPriority(m_priority);
    owner->addConstraint(constraint);
    // Stored only after everything has worked, so install can be called again after a failure, for
    // example once the view has a superview.
    m_layoutConstraint = std::move(constraint);
    installed.push_back(self);
    return true;
}

void MASViewConstraint::uninstall()
{
    if (!m_layoutConstraint)
        return;
    m_layoutConstraint->setActive(false);
    m_layoutConstraint.reset();
    if (UIView* first = firstView()) {
        auto& installed = installedList(*first);
        // The list may be the last owner of this object, so no member may be used after the erase.
        std::erase_if(installed, [this](const std::shared_ptr<MASViewConstraint>& entry) { return entry.get() == this; });
    }
}

std::vector<std::shared_ptr<MASViewConstraint>> MASViewConstraint::installedConstraints(UIView& view)
{
    std::vector<std::shared_ptr<MASViewConstraint>> result;
    for (const auto& entry : installedList(view)) {
        if (entry->isInstalled())
            result.push_back(entry);
    }
    return result;
}

std::vector<std::shared_ptr<MASViewConstraint>>& MASViewConstraint::installedList(UIView& view)
{
    using List = std::vector<std::shared_ptr<MASViewConstraint>>;
    // The list is made on first use and kept with the view, so the constraints stay owned when the
    // caller drops the returned links.
    if (List* list = view.associated<List>(&s_installedConstraintsKey))
        return *list;
    view.setAssociatedObject(&s_installedConstraintsKey, List());
    return *view.associated<List>(&s_installedConstraintsKey);
}
