/*
 * Provides a layout item without any view behind it, plus short functions that create and activate
 * constraints between items. An item owns its children and points back at its parent, and the
 * layout code reads the tree, frames and sizes through the LayoutItem overrides. Results come back
 * through setLayoutFrame and setLayoutContentSize, which store them and count the writes. Tests
 * set the public fields to choose sizes and read the counters afterwards.
 */
#pragma once

#include "layout/LayoutItem.h"
#include "layout/NSLayoutConstraint.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A bare layout item for driving the engine without the view layer. Text, when set, wraps
// at characterWidth per character with lineHeight per line.
class TestItem : public LayoutItem {
public:
    explicit TestItem(CGRect frame = CGRectZero, std::string name = {}) : m_frame(frame), m_name(std::move(name)) {}

    // Takes ownership and returns a plain pointer that stays good when more children are added,
    // because the vector moves the unique_ptrs and not the items. It is this item, the parent,
    // that is marked as needing layout.
    TestItem* add(std::unique_ptr<TestItem> child)
    {
        child->m_superitem = this;
        m_children.push_back(std::move(child));
        setNeedsLayout();
        return m_children.back().get();
    }
    TestItem* addChild(bool usesConstraints = true, CGRect frame = CGRectZero)
    {
        auto child = std::make_unique<TestItem>(frame);
        // The flag has the opposite sense: an item driven by constraints must not have its
        // autoresizing mask turned into constraints too.
        child->setTranslatesAutoresizingMaskIntoConstraints(!usesConstraints);
        return add(std::move(child));
    }
    // Hands the item back to the caller, who then owns it; dropping the result destroys the item.
    // It must have a parent when this is called.
    std::unique_ptr<TestItem> removeFromSuperitem()
    {
        // Runs while the parent link still stands, so layoutSuperitem still answers with the old
        // parent.
        willRemoveFromLayoutSuperitem();
        auto& siblings = m_superitem->m_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == this; });
        // Ownership moves out before the erase, which would otherwise destroy the item while its
        // own method is running.
        std::unique_ptr<TestItem> self = std::move(*it);
        siblings.erase(it);
        m_superitem = nullptr;
        return self;
    }

    LayoutItem* layoutSuperitem() const override { return m_superitem; }
    std::vector<LayoutItem*> layoutSubitems() const override
    {
        std::vector<LayoutItem*> items;
        for (const auto& child : m_children)
            items.push_back(child.get());
        return items;
    }
    CGRect layoutFrame() const override { return m_frame; }
    void setLayoutFrame(const CGRect& frame) override
    {
        m_frame = frame;
        ++frameWrites;
    }
    void setNeedsLayout() override { needsLayout = true; }

    CGSize intrinsicContentSize() const override
    {
        // Text reports its unwrapped size: 25 characters of width 10 ask for 250 by 20.
        if (textLength > 0)
            return { textLength * characterWidth, lineHeight };
        return intrinsicSize;
    }
    CGFloat intrinsicHeightForWidth(CGFloat width) const override
    {
        if (textLength <= 0 || width <= 0)
            return UIViewNoIntrinsicMetric;
        // At width 95 and 10 per character, 9 fit on a line, so 25 characters take 3 lines and 60
        // in height. The minimum of 1 avoids dividing by zero when the width is less than one
        // character.
        int perLine = std::max(1, static_cast<int>(width / characterWidth));
        return std::ceil(static_cast<double>(textLength) / perLine) * lineHeight;
    }
    std::optional<CGSize> layoutContentSize() const override { return contentSize; }
    void setLayoutContentSize(const CGSize& size) override
    {
        contentSize = size;
        ++contentSizeWrites;
    }
    void updateConstraints() override
    {
        ++updateConstraintsCalls;
        // The hook runs before the base class, so constraints it changes are in place by the time
        // the base call starts.
        if (onUpdateConstraints)
            onUpdateConstraints(*this);
        LayoutItem::updateConstraints();
    }

    // Sets the frame from the test's side without touching frameWrites, which counts only writes
    // through setLayoutFrame.
    void setFrame(CGRect frame) { m_frame = frame; }
    const CGRect& frame() const { return m_frame; }
    const std::string& name() const { return m_name; }

    CGSize intrinsicSize { UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric };
    int textLength { 0 };
    CGFloat characterWidth { 10 };
    CGFloat lineHeight { 20 };
    std::optional<CGSize> contentSize; // set for an item that scrolls
    int contentSizeWrites { 0 };
    int frameWrites { 0 };
    int updateConstraintsCalls { 0 };
    bool needsLayout { false };
    std::function<void(TestItem&)> onUpdateConstraints;

private:
    TestItem* m_superitem { nullptr };
    std::vector<std::unique_ptr<TestItem>> m_children;
    CGRect m_frame;
    std::string m_name;
};

// a.attribute relation b.attribute * multiplier + constant, installed on their common ancestor.
inline std::shared_ptr<NSLayoutConstraint> pin(LayoutItem* a, NSLayoutAttribute attributeA, NSLayoutRelation relation,
    LayoutItem* b, NSLayoutAttribute attributeB, CGFloat constant = 0, CGFloat multiplier = 1,
    UILayoutPriority priority = UILayoutPriorityRequired)
{
    auto constraint = NSLayoutConstraint::constraintWithItem(a, attributeA, relation, b, attributeB, multiplier, constant);
    // Set before activation, so the constraint is installed with its final priority. The
    // combination must be a valid one, as the result is used without a null check.
    constraint->setPriority(priority);
    constraint->setActive(true);
    return constraint;
}

inline std::shared_ptr<NSLayoutConstraint> pinEqual(LayoutItem* a, NSLayoutAttribute attributeA, LayoutItem* b,
    NSLayoutAttribute attributeB, CGFloat constant = 0)
{
    return pin(a, attributeA, NSLayoutRelation::Equal, b, attributeB, constant);
}

inline std::shared_ptr<NSLayoutConstraint> pinSize(LayoutItem* a, NSLayoutAttribute attribute, CGFloat constant,
    NSLayoutRelation relation = NSLayoutRelation::Equal, UILayoutPriority priority = UILayoutPriorityRequired)
{
    // With no second item the constant is the whole size: Width with 50 states width = 50.
    return pin(a, attribute, relation, nullptr, NSLayoutAttribute::NotAnAttribute, constant, 1, priority);
}
