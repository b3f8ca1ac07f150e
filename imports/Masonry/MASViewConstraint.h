#pragma once

#include "Masonry/MASViewAttribute.h"
#include "runtime/NSObject.h"

#include <memory>
#include <vector>

class UIView;

// One layout constraint made by a chain: the first view's attribute against a second
// attribute (or the superview's same one, or nothing for a size), with its constant.
class MASViewConstraint : public NSObject {
public:
    MASViewConstraint(UIView& firstView, NSLayoutAttribute firstAttribute);

    NSLayoutAttribute firstAttribute() const { return m_firstAttribute; }
    void setSecond(const MASViewAttribute& second);
    void setRelation(NSLayoutRelation relation) { m_relation = relation; }
    void setMultiplier(CGFloat multiplier);
    void setPriority(UILayoutPriority priority);

    // These change the installed constraint too; a multiplier cannot change once installed.
    void setConstant(CGFloat constant);
    CGFloat constant() const { return m_constant; }
    // The inset that applies to this attribute: left and top inward, right and bottom inward
    // with the sign turned; other attributes keep their constant.
    void setInsets(const UIEdgeInsets& insets);

    // With updateExisting, a constraint this view installed earlier between the same
    // attributes, relation, multiplier and priority only takes the new constant.
    bool install(bool updateExisting);
    void uninstall();
    bool isInstalled() const { return m_layoutConstraint && m_layoutConstraint->isActive(); }
    const std::shared_ptr<NSLayoutConstraint>& layoutConstraint() const { return m_layoutConstraint; }

    // What the chains of a view have installed, for update and remake.
    static std::vector<std::shared_ptr<MASViewConstraint>> installedConstraints(UIView& view);

private:
    UIView* firstView() const;
    static std::vector<std::shared_ptr<MASViewConstraint>>& installedList(UIView& view);

    std::weak_ptr<NSObject> m_firstViewLifetime;
    UIView* m_firstView;
    NSLayoutAttribute m_firstAttribute;
    MASViewAttribute m_second;
    std::weak_ptr<NSObject> m_secondViewLifetime;
    NSLayoutRelation m_relation { NSLayoutRelation::Equal };
    CGFloat m_multiplier { 1 };
    CGFloat m_constant { 0 };
    UILayoutPriority m_priority { UILayoutPriorityRequired };
    std::shared_ptr<NSLayoutConstraint> m_layoutConstraint;
};
