#pragma once

#include "graphics/CGGeometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class LayoutEngine;
class NSLayoutConstraint;

enum class UILayoutConstraintAxis { Horizontal = 0, Vertical = 1 };

using UILayoutPriority = float;
inline constexpr UILayoutPriority UILayoutPriorityRequired = 1000;
inline constexpr UILayoutPriority UILayoutPriorityDefaultHigh = 750;
inline constexpr UILayoutPriority UILayoutPriorityDefaultLow = 250;
inline constexpr UILayoutPriority UILayoutPriorityFittingSizeLevel = 50;

// An intrinsic size component with no natural value.
inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;

inline constexpr CGSize UILayoutFittingCompressedSize { 0, 0 };
inline constexpr CGSize UILayoutFittingExpandedSize { 1e7, 1e7 };

// Something constraints can position: the view side (UIView) derives from this and gets the
// platform's constraint API (constraints, priorities, intrinsic size, update cycle) from here.
//
// What the view side must do:
// - implement the five hooks below (tree, frame, setNeedsLayout);
// - override intrinsicContentSize() where the view has a natural size, and call
//   invalidateIntrinsicContentSize() whenever that size changes (text, font, image);
//   multi-line text also overrides intrinsicHeightForWidth();
// - in layoutIfNeeded(): call layoutWithConstraints() once, then run layoutSubviews top-down
//   on the views that need it; repeat while a layoutSubviews asked for layout again (changed
//   constants), with a small cap;
// - a scroll view overrides layoutContentSize() and setLayoutContentSize();
// - before a view leaves its superview, call willRemoveFromLayoutSuperitem() so that its
//   ancestors drop the constraints that refer to the subtree that leaves;
// - a controller's updateViewConstraints is reached through its view's updateConstraints.
// Items without constraints keep the frames the view side gives them.
class LayoutItem {
public:
    LayoutItem();
    LayoutItem(const LayoutItem&) = delete;
    LayoutItem& operator=(const LayoutItem&) = delete;
    virtual ~LayoutItem();

    // --- Hooks the view side implements ---------------------------------------------------
    virtual LayoutItem* layoutSuperitem() const = 0;
    virtual std::vector<LayoutItem*> layoutSubitems() const = 0;
    // Frame in the superitem's coordinates.
    virtual CGRect layoutFrame() const = 0;
    // Called only when the solved frame differs from layoutFrame().
    virtual void setLayoutFrame(const CGRect& frame) = 0;
    // Constraints and intrinsic sizes changed: the next layout pass must run for this item.
    virtual void setNeedsLayout() = 0;

    // Natural size; UIViewNoIntrinsicMetric in a component means none on that axis.
    virtual CGSize intrinsicContentSize() const;
    // Height of wrapping content laid out at width; UIViewNoIntrinsicMetric when the height
    // does not depend on the width (the default). The engine measures again at the width it
    // solved and solves a second time when the height changes.
    virtual CGFloat intrinsicHeightForWidth(CGFloat width) const;
    void invalidateIntrinsicContentSize();

    // A scrolling item answers its content size. Constraints between it and its descendants
    // then put its right, trailing and bottom edges at the end of the content, which they
    // decide (a content size set from outside stays when they do not); its width, height and
    // centres stay those of its frame. Empty (the default) for items that do not scroll.
    virtual std::optional<CGSize> layoutContentSize() const;
    // Called with the content size the constraints gave when it differs from the current one.
    virtual void setLayoutContentSize(const CGSize& size);

    UILayoutPriority contentHuggingPriorityForAxis(UILayoutConstraintAxis axis) const;
    void setContentHuggingPriority(UILayoutPriority priority, UILayoutConstraintAxis axis);
    UILayoutPriority contentCompressionResistancePriorityForAxis(UILayoutConstraintAxis axis) const;
    void setContentCompressionResistancePriority(UILayoutPriority priority, UILayoutConstraintAxis axis);

    // True (the default): the frame set from outside is kept, and constraints that refer to
    // this item see it fixed at that frame within its superitem.
    bool translatesAutoresizingMaskIntoConstraints() const { return m_translatesAutoresizingMask; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);

    // Constraints installed on this item (on the closest common ancestor of their items).
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const { return m_constraints; }
    void addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    void removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void removeConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    // Update cycle. updateConstraintsIfNeeded() runs updateConstraints() bottom-up over the
    // subtree for the items that need it; a new item needs it once. Overrides make their
    // constraints, then call up.
    virtual void updateConstraints();
    void setNeedsUpdateConstraints();
    bool needsUpdateConstraints() const { return m_needsUpdateConstraints; }
    void updateConstraintsIfNeeded();

    // Runs the update cycle over this item's whole tree, solves the constraints of the tree
    // (incrementally: the solver is kept on the root) and writes the frames that changed.
    void layoutWithConstraints();
    // The smallest (or largest) size the constraints inside this subtree allow near target;
    // frames are not changed.
    CGSize systemLayoutSizeFittingSize(CGSize targetSize);

    // Drops, from every ancestor, constraints that refer to this item or its subitems.
    void willRemoveFromLayoutSuperitem();

    // Stable identity for the engine's bookkeeping; never reused.
    std::uint64_t layoutIdentifier() const { return m_layoutIdentifier; }
    // Expires when the item is destroyed; constraints hold it to stop referring to dead items.
    std::weak_ptr<void> layoutLifetime() const { return m_lifetime; }
    // Set when priorities, the translates flag or the intrinsic size changed since the engine
    // last read them.
    bool layoutPropertiesChanged() const { return m_layoutPropertiesChanged; }
    void clearLayoutPropertiesChanged() { m_layoutPropertiesChanged = false; }

    LayoutItem* layoutRoot();
    static LayoutItem* closestCommonAncestor(LayoutItem* a, LayoutItem* b);
    // The engine kept from when this item was the root of a laid-out tree, now stale.
    void discardLayoutEngine();

private:
    friend class LayoutEngine;
    void layoutPropertiesDidChange();

    std::uint64_t m_layoutIdentifier;
    std::shared_ptr<char> m_lifetime;
    std::vector<std::shared_ptr<NSLayoutConstraint>> m_constraints;
    UILayoutPriority m_hugging[2] { UILayoutPriorityDefaultLow, UILayoutPriorityDefaultLow };
    UILayoutPriority m_compressionResistance[2] { UILayoutPriorityDefaultHigh, UILayoutPriorityDefaultHigh };
    bool m_translatesAutoresizingMask { true };
    bool m_needsUpdateConstraints { true };
    bool m_layoutPropertiesChanged { true };
    std::unique_ptr<LayoutEngine> m_engine; // on the root of a tree that was laid out
    // The engine's marks for the pass that collects a tree: in it, and taking part.
    std::uint64_t m_memberOfPass { 0 };
    std::uint64_t m_chosenInPass { 0 };
};
