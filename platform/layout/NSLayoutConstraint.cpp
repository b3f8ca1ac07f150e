/*
 * Builds, checks and switches layout constraints, which relate an attribute of one item to that of
 * another item or to a bare constant. constraintWithItem refuses meaningless combinations, so the
 * other methods can count on a first item having been set. Items are kept as raw pointers with a
 * weak lifetime token beside each, and firstItem and secondItem check the token before handing a
 * pointer out. setActive installs the constraint on an owner item, while setConstant and
 * setPriority ask for a new layout once a value really changes.
 */
#include "layout/NSLayoutConstraint.h"

#include "layout/LayoutLog.h"
#include "layout/VisualFormatParser.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

const char* attributeName(NSLayoutAttribute attribute)
{
    switch (attribute) {
    case NSLayoutAttribute::Left: return "left";
    case NSLayoutAttribute::Right: return "right";
    case NSLayoutAttribute::Top: return "top";
    case NSLayoutAttribute::Bottom: return "bottom";
    case NSLayoutAttribute::Leading: return "leading";
    case NSLayoutAttribute::Trailing: return "trailing";
    case NSLayoutAttribute::Width: return "width";
    case NSLayoutAttribute::Height: return "height";
    case NSLayoutAttribute::CenterX: return "centerX";
    case NSLayoutAttribute::CenterY: return "centerY";
    case NSLayoutAttribute::NotAnAttribute: break;
    }
    return "notAnAttribute";
}

const char* relationName(NSLayoutRelation relation)
{
    switch (relation) {
    case NSLayoutRelation::LessThanOrEqual: return "<=";
    case NSLayoutRelation::GreaterThanOrEqual: return ">=";
    case NSLayoutRelation::Equal: break;
    }
    return "==";
}

LayoutItem* alive(LayoutItem* item, const std::weak_ptr<void>& lifetime)
{
    // A raw pointer cannot tell that its item is gone, so an expired token turns it into null.
    return item && !lifetime.expired() ? item : nullptr;
}

} // namespace

bool NSLayoutConstraint::isHorizontal(NSLayoutAttribute attribute)
{
    switch (attribute) {
    case NSLayoutAttribute::Left:
    case NSLayoutAttribute::Right:
    case NSLayoutAttribute::Leading:
    case NSLayoutAttribute::Trailing:
    case NSLayoutAttribute::Width:
    case NSLayoutAttribute::CenterX:
        return true;
    // NotAnAttribute lands here and would count as vertical, so constraintWithItem rules it out
    // before asking.
    default:
        return false;
    }
}

bool NSLayoutConstraint::isSize(NSLayoutAttribute attribute)
{
    return attribute == NSLayoutAttribute::Width || attribute == NSLayoutAttribute::Height;
}

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::constraintWithItem(LayoutItem* view1, NSLayoutAttribute attr1,
    NSLayoutRelation relation, LayoutItem* view2, NSLayoutAttribute attr2, CGFloat multiplier, CGFloat c)
{
    // An item without an attribute, or an attribute without an item, counts as no second side at
    // all. Such a call then passes only if attr1 is a width or a height.
    bool hasSecond = view2 && attr2 != NSLayoutAttribute::NotAnAttribute;
    // The first check that fails supplies the message. Sizes may cross axes, so width = 1.5 *
    // height passes as an aspect ratio, while left = top is refused.
    const char* problem = nullptr;
    if (!view1 || attr1 == NSLayoutAttribute::NotAnAttribute)
        problem = "a constraint needs a first item and attribute";
    else if (!std::isfinite(multiplier) || !std::isfinite(c))
        problem = "multiplier and constant must be finite";
    else if (!hasSecond && !isSize(attr1))
        problem = "a position cannot equal a bare constant";
    else if (hasSecond && isSize(attr1) != isSize(attr2))
        problem = "a position and a size cannot be related";
    else if (hasSecond && !isSize(attr1) && isHorizontal(attr1) != isHorizontal(attr2))
        problem = "positions on different axes cannot be related";
    if (problem) {
        layoutLog(std::string("Invalid constraint: ") + problem + " (" + attributeName(attr1) + " "
            + relationName(relation) + " " + attributeName(attr2) + ")");
        return nullptr;
    }
    // The private constructor rules out make_shared. The object has to be held by a shared_ptr
    // from the start because setActive calls shared_from_this.
    auto constraint = std::shared_ptr<NSLayoutConstraint>(new NSLayoutConstraint());
    constraint->m_firstItem = view1;
    constraint->m_firstLifetime = view1->layoutLifetime();
    constraint->m_firstAttribute = attr1;
    constraint->m_relation = relation;
    // Without a second side the multiplier passed in is dropped and the defaults stay: a null
    // item, NotAnAttribute and 1.
    if (hasSecond) {
        constraint->m_secondItem = view2;
        constraint->m_secondLifetime = view2->layoutLifetime();
        constraint->m_secondAttribute = attr2;
        constraint->m_multiplier = multiplier;
    }
    constraint->m_constant = c;
    return constraint;
}

std::vector<std::shared_ptr<NSLayoutConstraint>> NSLayoutConstraint::constraintsWithVisualFormat(const std::string& format,
    NSLayoutFormatOptions options, const std::map<std::string, CGFloat>& metrics, const std::map<std::string, LayoutItem*>& views)
{
    VisualFormatParser parser(format, options, metrics, views);
    // Only a failed parse is logged; a format that parses to an empty list is returned as it is.
    if (auto constraints = parser.parse())
        return std::move(*constraints);
    layoutLog("Unable to parse constraint format: " + parser.error());
    return {};
}

void NSLayoutConstraint::activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints)
{
    // Null entries are skipped, since constraintWithItem returns null for a refused constraint and
    // callers may pass its results straight on.
    for (const auto& constraint : constraints) {
        if (constraint)
            constraint->setActive(true);
    }
}

void NSLayoutConstraint::deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints)
{
    for (const auto& constraint : constraints) {
        if (constraint)
            constraint->setActive(false);
    }
}

LayoutItem* NSLayoutConstraint::firstItem() const
{
    return alive(m_firstItem, m_firstLifetime);
}

LayoutItem* NSLayoutConstraint::secondItem() const
{
    return alive(m_secondItem, m_secondLifetime);
}

void NSLayoutConstraint::setConstant(CGFloat constant)
{
    // This comes before the store, so a NaN or an infinity leaves the old constant in force.
    if (!std::isfinite(constant)) {
        layoutLog("Ignored a constant that is not finite for " + description());
        return;
    }
    if (m_constant == constant)
        return;
    m_constant = constant;
    setNeedsLayout();
}

void NSLayoutConstraint::setPriority(UILayoutPriority priority)
{
    // Clamping comes before the comparison, so setting 0 on a constraint already at 1 changes
    // nothing and asks for no layout.
    priority = std::clamp(priority, 1.0f, UILayoutPriorityRequired);
    if (m_priority == priority)
        return;
    m_priority = priority;
    setNeedsLayout();
}

void NSLayoutConstraint::setActive(bool active)
{
    // Being active means having an owner. m_owner is not written here but through ownerChanged,
    // which LayoutItem can reach as a friend.
    if (active == isActive())
        return;
    // This reference also keeps the constraint alive during removeConstraint, should the owner
    // hold the last other one.
    auto self = std::static_pointer_cast<NSLayoutConstraint>(shared_from_this());
    if (!active) {
        m_owner->removeConstraint(self);
        return;
    }
    LayoutItem* first = firstItem();
    LayoutItem* second = secondItem();
    // m_secondItem keeps its value after the item is destroyed, so a set pointer with a null
    // secondItem() means a lost item, not a constraint that has only one.
    if (!first || (m_secondItem && !second)) {
        layoutLog("Cannot activate a constraint whose item is gone: " + description());
        return;
    }
    // A constraint on one item, such as a fixed width, is installed on that item itself.
    LayoutItem* owner = second ? LayoutItem::closestCommonAncestor(first, second) : first;
    if (!owner) {
        layoutLog("Cannot activate a constraint between items with no common ancestor: " + description());
        return;
    }
    owner->addConstraint(self);
}

void NSLayoutConstraint::setNeedsLayout() const
{
    // An inactive constraint has no owner, yet the first item's superitem is still marked below.
    if (m_owner)
        m_owner->setNeedsLayout();
    // The first item's frame is what moves, and its superitem lays it out.
    if (LayoutItem* first = firstItem()) {
        if (LayoutItem* superitem = first->layoutSuperitem())
            superitem->setNeedsLayout();
    }
}

std::string NSLayoutConstraint::description() const
{
    std::ostringstream text;
    text << "<NSLayoutConstraint";
    if (!m_identifier.empty())
        text << " '" << m_identifier << "'";
    text << " item" << firstItem() << "." << attributeName(m_firstAttribute) << " " << relationName(m_relation);
    // The raw pointer is tested, so a constraint whose second item is gone still prints its second
    // side, with a null address.
    if (m_secondItem)
        text << " " << m_multiplier << "*item" << secondItem() << "." << attributeName(m_secondAttribute) << " +";
    text << " " << m_constant << " @" << m_priority << ">";
    return text.str();
}
