#pragma once

#include "layout/LayoutItem.h"
#include "runtime/NSObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Left-to-right layout only: leading is left and trailing is right.
enum class NSLayoutAttribute {
    NotAnAttribute = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    Leading = 5,
    Trailing = 6,
    Width = 7,
    Height = 8,
    CenterX = 9,
    CenterY = 10,
};

enum class NSLayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

// For the visual format: align every view of the format on one attribute.
using NSLayoutFormatOptions = unsigned;
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllLeft = 1u << static_cast<int>(NSLayoutAttribute::Left);
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllRight = 1u << static_cast<int>(NSLayoutAttribute::Right);
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllTop = 1u << static_cast<int>(NSLayoutAttribute::Top);
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllBottom = 1u << static_cast<int>(NSLayoutAttribute::Bottom);
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllLeading = 1u << static_cast<int>(NSLayoutAttribute::Leading);
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllTrailing = 1u << static_cast<int>(NSLayoutAttribute::Trailing);
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllCenterX = 1u << static_cast<int>(NSLayoutAttribute::CenterX);
inline constexpr NSLayoutFormatOptions NSLayoutFormatAlignAllCenterY = 1u << static_cast<int>(NSLayoutAttribute::CenterY);

// firstItem.firstAttribute  relation  multiplier * secondItem.secondAttribute + constant
// With no second item (or NotAnAttribute) the right side is the constant alone, which only a
// width or height may be set to.
class NSLayoutConstraint : public NSObject {
public:
    // Null, with the reason logged, for a combination that means nothing: no first item, a
    // position against a size or the other axis, a position against a bare constant.
    static std::shared_ptr<NSLayoutConstraint> constraintWithItem(LayoutItem* view1, NSLayoutAttribute attr1,
        NSLayoutRelation relation, LayoutItem* view2, NSLayoutAttribute attr2, CGFloat multiplier, CGFloat c);

    // Constraints (inactive) from the visual format language, views bound by name; empty,
    // with the reason logged, when the format does not parse.
    static std::vector<std::shared_ptr<NSLayoutConstraint>> constraintsWithVisualFormat(const std::string& format,
        NSLayoutFormatOptions options, const std::map<std::string, CGFloat>& metrics, const std::map<std::string, LayoutItem*>& views);

    // Installs each on the closest common ancestor of its items (or removes it from there).
    static void activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    // Null once the item has been destroyed.
    LayoutItem* firstItem() const;
    LayoutItem* secondItem() const;
    NSLayoutAttribute firstAttribute() const { return m_firstAttribute; }
    NSLayoutAttribute secondAttribute() const { return m_secondAttribute; }
    NSLayoutRelation relation() const { return m_relation; }
    CGFloat multiplier() const { return m_multiplier; }

    CGFloat constant() const { return m_constant; }
    // Cheap on an installed constraint: the solver edits the value in place on the next pass.
    void setConstant(CGFloat constant);

    // 1 to 1000; values outside are clamped.
    UILayoutPriority priority() const { return m_priority; }
    void setPriority(UILayoutPriority priority);

    bool isActive() const { return m_owner != nullptr; }
    void setActive(bool active);
    // The item this constraint is installed on, if any.
    LayoutItem* owner() const { return m_owner; }

    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    std::string description() const override;

    static bool isHorizontal(NSLayoutAttribute attribute);
    static bool isSize(NSLayoutAttribute attribute);

private:
    friend class LayoutItem;
    NSLayoutConstraint() = default;
    void ownerChanged(LayoutItem* owner) { m_owner = owner; }
    void setNeedsLayout() const;

    LayoutItem* m_firstItem { nullptr };
    std::weak_ptr<void> m_firstLifetime;
    NSLayoutAttribute m_firstAttribute { NSLayoutAttribute::NotAnAttribute };
    NSLayoutRelation m_relation { NSLayoutRelation::Equal };
    LayoutItem* m_secondItem { nullptr };
    std::weak_ptr<void> m_secondLifetime;
    NSLayoutAttribute m_secondAttribute { NSLayoutAttribute::NotAnAttribute };
    CGFloat m_multiplier { 1 };
    CGFloat m_constant { 0 };
    UILayoutPriority m_priority { UILayoutPriorityRequired };
    LayoutItem* m_owner { nullptr };
    std::string m_identifier;
};
