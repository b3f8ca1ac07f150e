/*
 * Spreads each chain call over the MASViewConstraints of one link, one per attribute, and returns
 * the link so that calls can follow each other. Attributes have to come before the relation,
 * constant, multiplier and priority, since a call reaches just the constraints added so far.
 * Before install the values are only stored; afterwards a new constant or priority goes on to the
 * layout constraint.
 */
#include "Masonry/MASConstraint.h"

#include "uikit/UIView.h"

MASConstraint::MASConstraint(UIView& view)
    : m_view(view)
{
}

MASConstraint& MASConstraint::addAttribute(NSLayoutAttribute attribute)
{
    m_viewConstraints.push_back(std::make_shared<MASViewConstraint>(m_view, attribute));
    return *this;
}

MASConstraint& MASConstraint::relateTo(NSLayoutRelation relation, const MASConstraintTarget& target)
{
    using Kind = MASConstraintTarget::Kind;
    for (const auto& constraint : m_viewConstraints) {
        constraint->setRelation(relation);
        NSLayoutAttribute attribute = constraint->firstAttribute();
        switch (target.kind) {
        case Kind::View:
            // Each attribute pairs with its own kind: left().right().equalTo(v) ties left to left
            // and right to right.
            constraint->setSecond({ target.view, attribute });
            break;
        case Kind::Attribute:
            constraint->setSecond(target.attribute);
            break;
        case Kind::Number:
            // The number fills the same field as offset, so the later call wins:
            // equalTo(100).offset(20) leaves 20.
            constraint->setConstant(target.number);
            break;
        case Kind::Size:
            if (attribute == NSLayoutAttribute::Width)
                constraint->setConstant(target.size.width);
            else if (attribute == NSLayoutAttribute::Height)
                constraint->setConstant(target.size.height);
            break;
        case Kind::Point:
            if (attribute == NSLayoutAttribute::CenterX)
                constraint->setConstant(target.point.x);
            else if (attribute == NSLayoutAttribute::CenterY)
                constraint->setConstant(target.point.y);
            break;
        case Kind::Insets:
            constraint->setInsets(target.insets);
            break;
        }
    }
    return *this;
}

MASConstraint& MASConstraint::offset(CGFloat offset)
{
    // The sign is the same for each attribute: left().right().offset(10) shifts both edges by 10,
    // while inset(10) gives 10 and -10.
    for (const auto& constraint : m_viewConstraints)
        constraint->setConstant(offset);
    return *this;
}

MASConstraint& MASConstraint::insets(const UIEdgeInsets& insets)
{
    for (const auto& constraint : m_viewConstraints)
        constraint->setInsets(insets);
    return *this;
}

MASConstraint& MASConstraint::multipliedBy(CGFloat multiplier)
{
    for (const auto& constraint : m_viewConstraints)
        constraint->setMultiplier(multiplier);
    return *this;
}

MASConstraint& MASConstraint::priority(UILayoutPriority priority)
{
    for (const auto& constraint : m_viewConstraints)
        constraint->setPriority(priority);
    return *this;
}

void MASConstraint::install(bool updateExisting)
{
    // The result is not looked at, so a constraint that fails to install does not stop the others.
    for (const auto& constraint : m_viewConstraints)
        constraint->install(updateExisting);
}

void MASConstraint::uninstall()
{
    for (const auto& constraint : m_viewConstraints)
        constraint->uninstall();
}
