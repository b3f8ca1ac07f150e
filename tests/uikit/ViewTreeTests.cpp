/*
 * Checks the view tree without any controllers: child order, move callbacks, geometry,
 * autoresizing, layout passes, constraints and tag lookup. Small helpers turn a tree into a list
 * of tags, so that an order can be compared as plain numbers. A recording view does the same for
 * callbacks by writing them to a log owned by the test. Each test builds its own tree, and most
 * need no clock because they ask for layout directly.
 */
#include "GeometryPrinters.h"
#include "support/VirtualClock.h"
#include "uikit/CALayer.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"
#include "layout/NSLayoutConstraint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lists the direct children from back to front, so the last tag belongs to the frontmost view.
std::vector<long> tags(const UIView& view)
{
    std::vector<long> result;
    for (const auto& subview : view.subviews())
        result.push_back(subview->tag());
    return result;
}

// The layer order must follow the subview order, with foreign sublayers where they were put.
std::vector<long> layerTags(const UIView& view)
{
    std::vector<long> result;
    for (const auto& sublayer : view.layer()->sublayers()) {
        // A layer that belongs to no subview is reported as -1, so that value must not be used as
        // a real tag in these tests.
        long tag = -1;
        for (const auto& subview : view.subviews())
            if (subview->layer() == sublayer)
                tag = subview->tag();
        result.push_back(tag);
    }
    return result;
}

// The views share one frame, so only the tag tells them apart.
std::shared_ptr<UIView> tagged(long tag)
{
    auto view = UIView::make(CGRectMake(0, 0, 10, 10));
    view->setTag(tag);
    return view;
}

// Logs the callbacks in the order they arrive. The "(nil)" ending marks leaving a superview or
// window, which is known only in the "will" callbacks as they alone receive the destination. The
// log is borrowed and must outlive the view.
class RecordingView : public UIView {
public:
    explicit RecordingView(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) { }
    void willMoveToSuperview(UIView* superview) override { m_log.push_back(m_name + (superview ? " willMoveToSuperview" : " willMoveToSuperview(nil)")); }
    void didMoveToSuperview() override { m_log.push_back(m_name + " didMoveToSuperview"); }
    void willMoveToWindow(UIWindow* window) override { m_log.push_back(m_name + (window ? " willMoveToWindow" : " willMoveToWindow(nil)")); }
    void didMoveToWindow() override { m_log.push_back(m_name + " didMoveToWindow"); }
    void layoutSubviews() override { m_log.push_back(m_name + " layoutSubviews"); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

} // namespace

TEST(ViewTree, SubviewOrderOperationsKeepLayersInStep)
{
    auto parent = UIView::make();
    auto a = tagged(1), b = tagged(2), c = tagged(3), d = tagged(4);
    auto foreign = CALayer::layer();
    parent->addSubview(a);
    parent->addSubview(b);
    // The extra layer goes in below the views' layers, so from here on a view's index and its
    // layer's index differ by one.
    parent->layer()->insertSublayer(foreign, 0);
    EXPECT_EQ(tags(*parent), (std::vector<long> { 1, 2 }));
    EXPECT_EQ(layerTags(*parent), (std::vector<long> { -1, 1, 2 }));

    // The index counts subviews, not layers: 3 lands between 1 and 2 in spite of the extra layer.
    parent->insertSubview(c, 1);
    EXPECT_EQ(tags(*parent), (std::vector<long> { 1, 3, 2 }));
    parent->insertSubviewAboveSubview(d, a.get());
    EXPECT_EQ(tags(*parent), (std::vector<long> { 1, 4, 3, 2 }));
    parent->bringSubviewToFront(a.get());
    EXPECT_EQ(tags(*parent), (std::vector<long> { 4, 3, 2, 1 }));
    parent->sendSubviewToBack(b.get());
    EXPECT_EQ(tags(*parent), (std::vector<long> { 2, 4, 3, 1 }));
    // View 1 is already a child, so this moves it rather than adding it twice: 2, 4, 3, 1 becomes
    // 2, 1, 4, 3.
    parent->insertSubviewBelowSubview(a, d.get());
    EXPECT_EQ(tags(*parent), (std::vector<long> { 2, 1, 4, 3 }));
    // Swaps the two ends, 2 and 3, and leaves the middle alone.
    parent->exchangeSubviewAtIndex(0, 3);
    EXPECT_EQ(tags(*parent), (std::vector<long> { 3, 1, 4, 2 }));
    // An index past the end means the front. View 2 is there already, so the order stays the same
    // and no duplicate appears.
    parent->insertSubview(b, 99);
    EXPECT_EQ(tags(*parent), (std::vector<long> { 3, 1, 4, 2 }));
    c->removeFromSuperview();
    EXPECT_EQ(tags(*parent), (std::vector<long> { 1, 4, 2 }));
    EXPECT_EQ(c->superview(), nullptr);

    // The extra layer is filtered out, because after so much reordering only the relative order of
    // the views' layers is checked. The total of 4 shows that it is still there beside the three
    // views.
    std::vector<long> viewOrder;
    for (long tag : layerTags(*parent))
        if (tag != -1)
            viewOrder.push_back(tag);
    EXPECT_EQ(viewOrder, tags(*parent));
    EXPECT_EQ(parent->layer()->sublayers().size(), 4u);
}

// Either call would make a loop in the tree, and any walk up or down it would then never end. Both
// are ignored and leave the tree as it was.
TEST(ViewTree, RefusesToAddAnAncestorOrItself)
{
    auto root = UIView::make();
    auto child = UIView::make();
    root->addSubview(child);
    child->addSubview(root);
    child->addSubview(child);
    EXPECT_EQ(root->superview(), nullptr);
    EXPECT_TRUE(child->subviews().empty());
}

TEST(ViewTree, MoveCallbacksComeInThePlatformOrder)
{
    std::vector<std::string> log;
    auto window = UIWindow::make();
    auto view = std::make_shared<RecordingView>(log, "view");
    auto inner = std::make_shared<RecordingView>(log, "inner");
    view->addSubview(inner);
    // Adding the inner view has logged callbacks of its own, which are dropped here.
    log.clear();

    window->addSubview(view);
    // The superview callbacks enclose the window callbacks. Within each window phase the parent is
    // told before its child, and the child hears nothing about superviews because its own has not
    // changed.
    EXPECT_EQ(log, (std::vector<std::string> { "view willMoveToSuperview", "view willMoveToWindow", "inner willMoveToWindow",
                       "view didMoveToWindow", "inner didMoveToWindow", "view didMoveToSuperview" }));
    EXPECT_EQ(inner->window(), window.get());

    log.clear();
    auto other = UIView::make();
    window->addSubview(other);
    // Moving to another parent in the same window skips the window callbacks, and there is no step
    // through a nil superview in between.
    other->addSubview(view);
    EXPECT_EQ(log, (std::vector<std::string> { "view willMoveToSuperview", "view didMoveToSuperview" }));

    log.clear();
    view->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string> { "view willMoveToSuperview(nil)", "view willMoveToWindow(nil)", "inner willMoveToWindow(nil)",
                       "view didMoveToWindow", "inner didMoveToWindow", "view didMoveToSuperview" }));
    EXPECT_EQ(inner->window(), nullptr);
}

// The frame is derived from centre, bounds size and transform. Here the centre is (10 + 50, 20 +
// 25) = (60, 45).
TEST(ViewTree, FrameFollowsBoundsCentreAndTransform)
{
    auto view = UIView::make(CGRectMake(10, 20, 100, 50));
    EXPECT_EQ(view->center(), CGPointMake(60, 45));
    EXPECT_EQ(view->bounds(), CGRectMake(0, 0, 100, 50));

    view->setTransform(CGAffineTransformMakeScale(2, 2));
    // Scaling works about the centre: 200 x 100 around (60, 45) starts at (60 - 100, 45 - 50). The
    // bounds keep their unscaled size.
    EXPECT_EQ(view->frame(), CGRectMake(-40, -5, 200, 100));
    EXPECT_EQ(view->bounds().size, CGSizeMake(100, 50));

    view->setTransform(CGAffineTransformIdentity);
    view->setCenter({ 0, 0 });
    EXPECT_EQ(view->frame(), CGRectMake(-50, -25, 100, 50));
    // The bounds origin shifts only the content, so the frame depends on the new size alone: 20 x
    // 20 around (0, 0).
    view->setBounds(CGRectMake(5, 5, 20, 20));
    EXPECT_EQ(view->frame(), CGRectMake(-10, -10, 20, 20));
}

TEST(ViewTree, ConvertsPointsThroughBoundsOriginsTransformsAndWindows)
{
    auto window = UIWindow::make(CGRectMake(0, 0, 375, 667));
    auto outer = UIView::make(CGRectMake(10, 20, 200, 200));
    auto inner = UIView::make(CGRectMake(30, 40, 50, 50));
    window->addSubview(outer);
    outer->addSubview(inner);

    // A null view stands for the window. The offsets add up on the way out: x = 1 + 30 + 10 and y
    // = 2 + 40 + 20.
    EXPECT_EQ(inner->convertPointToView({ 1, 2 }, nullptr), CGPointMake(41, 62));
    EXPECT_EQ(inner->convertPointFromView({ 41, 62 }, nullptr), CGPointMake(1, 2));
    EXPECT_EQ(outer->convertPointFromView({ 0, 0 }, inner.get()), CGPointMake(30, 40));

    // A bounds origin of (5, 5) moves the children back by as much: x = 30 - 5 + 10 = 35 and y =
    // 40 - 5 + 20 = 55.
    outer->setBounds(CGRectMake(5, 5, 200, 200));
    EXPECT_EQ(inner->convertPointToView({ 0, 0 }, nullptr), CGPointMake(35, 55));

    inner->setTransform(CGAffineTransformMakeScale(2, 2));
    // (25, 25) is the middle of the inner view, the point that scaling leaves in place, so it maps
    // to the centre (55, 65). The outer view's bounds origin does not enter, as the result is in
    // its own coordinates.
    CGPoint p = inner->convertPointToView({ 25, 25 }, outer.get());
    EXPECT_DOUBLE_EQ(p.x, 55);
    EXPECT_DOUBLE_EQ(p.y, 65);
    CGPoint back = inner->convertPointFromView(p, outer.get());
    EXPECT_DOUBLE_EQ(back.x, 25);
    EXPECT_DOUBLE_EQ(back.y, 25);

    auto second = UIWindow::make(CGRectMake(100, 100, 100, 100));
    // Between windows the conversion goes through the screen: 150 - 100 = 50 on both axes.
    EXPECT_EQ(second->convertPointFromView({ 150, 150 }, window.get()), CGPointMake(50, 50));
    // The scaled view is 100 x 100 around (55, 65), which puts its corner at (5, 15).
    EXPECT_EQ(inner->convertRectToView(inner->bounds(), outer.get()), CGRectMake(5, 15, 100, 100));
}

// Flexible parts share the change in proportion to their old sizes. With left margin, width and
// right margin at 10, 30 and 60, the extra 100 doubles each part, giving x = 20 and width 60. With
// top and bottom margins at 20 and 40, the top gets 20/60 of the extra 50.
TEST(ViewTree, AutoresizingSharesTheChangeAmongFlexibleParts)
{
    struct Case {
        UIViewAutoresizing mask;
        CGRect expected;
    };
    // The parent grows from 100 x 100 to 200 x 150; the child starts at (10, 20, 30, 40).
    const Case cases[] = {
        { UIViewAutoresizingNone, CGRectMake(10, 20, 30, 40) },
        { UIViewAutoresizingFlexibleWidth, CGRectMake(10, 20, 130, 40) },
        { UIViewAutoresizingFlexibleLeftMargin, CGRectMake(110, 20, 30, 40) },
        { UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight, CGRectMake(10, 20, 130, 90) },
        { UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin, CGRectMake(10, 20 + 50.0 * 20 / 60, 30, 40) },
        { UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin,
            CGRectMake(20, 20, 60, 40) },
    };
    for (const auto& c : cases) {
        auto parent = UIView::make(CGRectMake(0, 0, 100, 100));
        auto child = UIView::make(CGRectMake(10, 20, 30, 40));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The child must be attached before this resize, since the change of the parent's size is
        // what gets shared out.
        parent->setFrame(CGRectMake(0, 0, 200, 150));
        CGRect frame = child->frame();
        // Thirds have no exact binary form, hence the tolerance. The mask is printed on failure to
        // show which row went wrong.
        EXPECT_NEAR(frame.origin.x, c.expected.origin.x, 1e-9) << c.mask;
        EXPECT_NEAR(frame.origin.y, c.expected.origin.y, 1e-9) << c.mask;
        EXPECT_NEAR(frame.size.width, c.expected.size.width, 1e-9) << c.mask;
        EXPECT_NEAR(frame.size.height, c.expected.size.height, 1e-9) << c.mask;
    }
}

TEST(ViewTree, LayoutRunsOncePerRequestAndOnResize)
{
    std::vector<std::string> log;
    auto view = std::make_shared<RecordingView>(log, "view");
    // A new view starts out needing layout, so the first call runs it and the second finds nothing
    // to do.
    view->layoutIfNeeded();
    EXPECT_EQ(log.size(), 1u);
    view->layoutIfNeeded();
    EXPECT_EQ(log.size(), 1u);
    // Two frame changes before the next pass cost a single layout.
    view->setFrame(CGRectMake(0, 0, 10, 10));
    view->setFrame(CGRectMake(5, 5, 10, 10));
    view->layoutIfNeeded();
    EXPECT_EQ(log.size(), 2u);
    // Moving the centre leaves the size alone, so no layout is due.
    view->setCenter({ 50, 50 });
    view->layoutIfNeeded();
    EXPECT_EQ(log.size(), 2u);

    auto child = std::make_shared<RecordingView>(log, "child");
    view->addSubview(child);
    log.clear();
    child->setNeedsLayout();
    view->layoutIfNeeded();
    // The parent is laid out before its child, so a size it gives the child is already in place
    // when the child's turn comes.
    EXPECT_EQ(log, (std::vector<std::string> { "view layoutSubviews", "child layoutSubviews" }));
}

TEST(ViewTree, ViewsInAWindowAreLaidOutOnTheNextTurnOfTheRunLoop)
{
    VirtualClock clock;
    std::vector<std::string> log;
    auto window = UIWindow::make();
    window->makeKeyAndVisible();
    auto view = std::make_shared<RecordingView>(log, "view");
    window->addSubview(view);
    // Adding the view only marks it for layout; the pass must not have run inside the call.
    EXPECT_TRUE(log.empty() || log.back() != "view layoutSubviews");
    // One turn of the loop with no time passing is enough, and it must lay the view out exactly
    // once.
    clock.advance(0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "view layoutSubviews"), 1);
}

TEST(ViewTree, ConstraintsPlaceSubviewsOnLayout)
{
    auto parent = UIView::make(CGRectMake(0, 0, 300, 200));
    auto child = UIView::make();
    // Turned off so that the child's empty frame does not add constraints that conflict with the
    // ones below.
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(child);
    NSLayoutConstraint::activateConstraints({
        NSLayoutConstraint::constraintWithItem(child.get(), NSLayoutAttribute::Left, NSLayoutRelation::Equal, parent.get(), NSLayoutAttribute::Left, 1, 20),
        NSLayoutConstraint::constraintWithItem(child.get(), NSLayoutAttribute::Top, NSLayoutRelation::Equal, parent.get(), NSLayoutAttribute::Top, 1, 10),
        NSLayoutConstraint::constraintWithItem(child.get(), NSLayoutAttribute::Width, NSLayoutRelation::Equal, parent.get(), NSLayoutAttribute::Width, 0.5, 0),
        NSLayoutConstraint::constraintWithItem(child.get(), NSLayoutAttribute::Height, NSLayoutRelation::Equal, nullptr, NSLayoutAttribute::NotAnAttribute, 1, 40),
    });
    parent->layoutIfNeeded();
    // The width is 0.5 * 300 + 0 = 150. The height is the constant 40, as that constraint has no
    // second item.
    EXPECT_EQ(child->frame(), CGRectMake(20, 10, 150, 40));

    // Removing the child must also drop the constraints that tie it to the parent, or they would
    // refer to a view no longer in the tree.
    child->removeFromSuperview();
    EXPECT_TRUE(parent->constraints().empty());
}

// Two views carry tag 2. The one nested in the first child is found before the second child,
// because a whole branch is searched before its next sibling. The search starts with the receiver
// itself, and an unknown tag gives null.
TEST(ViewTree, FindsViewsByTagDepthFirst)
{
    auto root = tagged(0);
    auto a = tagged(1), b = tagged(2), deep = tagged(2);
    root->addSubview(a);
    a->addSubview(deep);
    root->addSubview(b);
    EXPECT_EQ(root->viewWithTag(2), deep);
    EXPECT_EQ(root->viewWithTag(0), root);
    EXPECT_EQ(root->viewWithTag(7), nullptr);
}
