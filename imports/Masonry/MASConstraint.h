#pragma once

#include "Masonry/MASConstraintTarget.h"
#include "Masonry/MASViewConstraint.h"
#include "runtime/NSObject.h"

#include <memory>
#include <vector>

class UIView;

// One link of a chain: one or more attributes of a view (make.left().right(), make.edges())
// that a relation, constant, multiplier and priority apply to together. Kept after install,
// its constant can still be changed: the installed constraints follow.
//
//   std::shared_ptr<MASConstraint> bottom = make.bottom().equalTo(superview).offset(-20);
//   bottom->offset(0); // later, then lay out again
class MASConstraint : public NSObject {
public:
    explicit MASConstraint(UIView& view);

    MASConstraint& left() { return addAttribute(NSLayoutAttribute::Left); }
    MASConstraint& right() { return addAttribute(NSLayoutAttribute::Right); }
    MASConstraint& top() { return addAttribute(NSLayoutAttribute::Top); }
    MASConstraint& bottom() { return addAttribute(NSLayoutAttribute::Bottom); }
    MASConstraint& leading() { return addAttribute(NSLayoutAttribute::Leading); }
    MASConstraint& trailing() { return addAttribute(NSLayoutAttribute::Trailing); }
    MASConstraint& width() { return addAttribute(NSLayoutAttribute::Width); }
    MASConstraint& height() { return addAttribute(NSLayoutAttribute::Height); }
    MASConstraint& centerX() { return addAttribute(NSLayoutAttribute::CenterX); }
    MASConstraint& centerY() { return addAttribute(NSLayoutAttribute::CenterY); }
    MASConstraint& addAttribute(NSLayoutAttribute attribute);

    MASConstraint& equalTo(const MASConstraintTarget& target) { return relateTo(NSLayoutRelation::Equal, target); }
    MASConstraint& greaterThanOrEqualTo(const MASConstraintTarget& target) { return relateTo(NSLayoutRelation::GreaterThanOrEqual, target); }
    MASConstraint& lessThanOrEqualTo(const MASConstraintTarget& target) { return relateTo(NSLayoutRelation::LessThanOrEqual, target); }

    MASConstraint& offset(CGFloat offset);
    MASConstraint& inset(CGFloat inset) { return insets(UIEdgeInsetsMake(inset, inset, inset, inset)); }
    MASConstraint& insets(const UIEdgeInsets& insets);
    MASConstraint& multipliedBy(CGFloat multiplier);
    MASConstraint& dividedBy(CGFloat divider) { return multipliedBy(1.0 / divider); }
    MASConstraint& priority(UILayoutPriority priority);
    MASConstraint& priorityHigh() { return priority(UILayoutPriorityDefaultHigh); }
    MASConstraint& priorityLow() { return priority(UILayoutPriorityDefaultLow); }

    void install(bool updateExisting);
    void uninstall();

    const std::vector<std::shared_ptr<MASViewConstraint>>& viewConstraints() const { return m_viewConstraints; }

    // Lets a link be kept straight from the chain.
    operator std::shared_ptr<MASConstraint>() { return std::static_pointer_cast<MASConstraint>(shared_from_this()); }

private:
    MASConstraint& relateTo(NSLayoutRelation relation, const MASConstraintTarget& target);

    UIView& m_view;
    std::vector<std::shared_ptr<MASViewConstraint>> m_viewConstraints;
};
