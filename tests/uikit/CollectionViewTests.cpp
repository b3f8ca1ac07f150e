/*
 * Checks a collection view and its flow layout by exact geometry: where items and headers go,
 * which cells exist, how they are reused, and how scrolling, flings and taps behave. The fixture
 * puts a 320 x 400 view in a shown window, with a recording data source, delegate and layout whose
 * notes the tests compare with frames worked out by hand. The view sits 100 points down the
 * window, so touches, given in window coordinates, are 100 more than the content's y at rest. A
 * virtual clock drives the flings.
 */
#include "GeometryPrinters.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewDelegateFlowLayout.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

class RecordingCell : public UICollectionViewCell {
public:
    RecordingCell() { ++s_made; }
    // Keeps a copy, so later changes to the layout's own object do not show here. Nothing is
    // applied to the cell, so a frame that matches was set by the collection view.
    void applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes) override { applied = attributes.copy(); }

    // Shared by all cells and counted up in the constructor, so it tells new cells from reused
    // ones. SetUp puts it back to zero for each test.
    static inline int s_made = 0;
    std::shared_ptr<UICollectionViewLayoutAttributes> applied;
};

class Header : public UICollectionReusableView { };

class CollectionDataSource : public UICollectionViewDataSource {
public:
    // Each entry is the number of items in one section: { 5, 1 } means two sections, of five items
    // and one.
    explicit CollectionDataSource(std::vector<long> items) : items(std::move(items)) { }
    long numberOfSectionsInCollectionView(UICollectionView&) override { return static_cast<long>(items.size()); }
    long collectionViewNumberOfItemsInSection(UICollectionView&, long section) override { return items[section]; }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView& view, const NSIndexPath& path) override
    {
        auto cell = view.dequeueReusableCellWithReuseIdentifier("cell", path);
        // Notes the size at the moment of dequeuing, before the cell is returned and could be
        // resized.
        dequeuedSizes.push_back(cell->bounds().size);
        return cell;
    }
    std::shared_ptr<UICollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(UICollectionView& view,
        const std::string& kind, const NSIndexPath& path) override
    {
        return view.dequeueReusableSupplementaryViewOfKind(kind, "header", path);
    }

    std::vector<long> items;
    std::vector<CGSize> dequeuedSizes;
};

class CollectionDelegate : public UICollectionViewDelegateFlowLayout {
public:
    void collectionViewDidSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& path) override { selected.push_back(path); }
    // Records the target as it arrives and leaves it unchanged, so the layout's answer stands.
    void scrollViewWillEndDragging(UIScrollView&, CGPoint, CGPoint& target) override { heardTarget = target; }
    std::optional<CGSize> collectionViewLayoutSizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&, const NSIndexPath& path) override
    {
        // Section 1 gets wide, low items of its own. For the others the empty answer leaves the
        // layout's item size, 100 x 50, in force.
        if (path.section == 1)
            return CGSizeMake(300, 20);
        return std::nullopt;
    }

    std::vector<NSIndexPath> selected;
    std::optional<CGPoint> heardTarget;
};

// A flow layout that rests flings on multiples of its step, and counts its preparations.
class SnappingLayout : public UICollectionViewFlowLayout {
public:
    void prepareLayout() override
    {
        UICollectionViewFlowLayout::prepareLayout();
        ++prepared;
    }
    bool shouldInvalidateLayoutForBoundsChange(const CGRect&) override { return invalidateOnScroll; }
    CGPoint targetContentOffsetForProposedContentOffset(CGPoint proposed, CGPoint velocity) override
    {
        lastVelocity = velocity;
        // Rounds to the nearest step: a proposed y of 130 is 2.17 steps, so it becomes 120. The x
        // passes through unchanged.
        answered = CGPointMake(proposed.x, std::round(proposed.y / kStep) * kStep);
        return *answered;
    }

    static constexpr CGFloat kStep = 60;
    int prepared { 0 };
    bool invalidateOnScroll { false };
    CGPoint lastVelocity;
    // Empty until the view asks for a target, so a test can tell that the layout was consulted.
    std::optional<CGPoint> answered;
};

class CollectionViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        RecordingCell::s_made = 0;
        window = UIWindow::make();
        window->makeKeyAndVisible();
        layout = std::make_shared<SnappingLayout>();
        layout->setItemSize({ 100, 50 });
        // Takes 10 points from each side of the 320-point width, which leaves 300 for the items of
        // a line.
        layout->setSectionInset({ 10, 10, 10, 10 });
    }

    std::shared_ptr<UICollectionView> makeView(std::vector<long> items)
    {
        auto view = UICollectionView::make(CGRectMake(0, 100, 320, 400), layout);
        // Keeps the safe area out of the insets, so content starts at offset 0 and the expected
        // positions hold.
        view->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::Never);
        view->registerClass<RecordingCell>("cell");
        view->registerClass<Header>(UICollectionElementKindSectionHeader, "header");
        dataSource = std::make_shared<CollectionDataSource>(std::move(items));
        delegate = std::make_shared<CollectionDelegate>();
        view->setDataSource(dataSource);
        view->setDelegate(delegate);
        window->addSubview(view);
        // Lays out only after the classes, data source and delegate are in place, because making
        // the first cells uses all of them. Callers get a view that already shows its cells.
        window->layoutIfNeeded();
        return view;
    }

    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<SnappingLayout> layout;
    std::shared_ptr<CollectionDataSource> dataSource;
    std::shared_ptr<CollectionDelegate> delegate;
};

} // namespace

TEST_F(CollectionViewTest, TheFlowLayoutFillsLinesAndSpreadsFullOnes)
{
    // The width of 0 does not matter for vertical scrolling: the header spans the view's 320
    // points. Its height of 30 and the top inset of 10 put the first line at 40.
    layout->setHeaderReferenceSize({ 0, 30 });
    auto view = makeView({ 5, 1 });
    auto frameOf = [&](long item, long section) { return layout->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(item, section))->frame(); };
    // 300 points across fit two 100-point items: full lines spread them to the edges.
    EXPECT_EQ(frameOf(0, 0), CGRectMake(10, 40, 100, 50));
    // Two items use 200 of the 300 points and the remaining 100 goes between them, so the second
    // starts at 10 + 100 + 100 = 210.
    EXPECT_EQ(frameOf(1, 0), CGRectMake(210, 40, 100, 50));
    EXPECT_EQ(frameOf(2, 0), CGRectMake(10, 100, 100, 50));
    // The last line keeps the items at the start.
    EXPECT_EQ(frameOf(4, 0), CGRectMake(10, 160, 100, 50));
    // Section 1 starts after the bottom inset, with its header; its lone item is the delegate's size, centred.
    auto header = layout->layoutAttributesForSupplementaryViewOfKind(UICollectionElementKindSectionHeader, NSIndexPath::indexPathForItem(0, 1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), CGRectMake(0, 220, 320, 30));
    EXPECT_EQ(frameOf(0, 1), CGRectMake(10, 260, 300, 20));
    // Section 0 ends at 160 + 50 + 10 = 220. Section 1 adds a header of 30, an inset of 10, an
    // item of 20 and an inset of 10, which makes 290.
    EXPECT_EQ(view->contentSize(), CGSizeMake(320, 290));
    EXPECT_EQ(view->visibleSupplementaryViewsOfKind(UICollectionElementKindSectionHeader).size(), 2u);
    // The second line covers y from 100 to 150 and its right item x from 210 to 310, so this is
    // item 3. At x = 150 the point falls in the gap, which belongs to no item.
    EXPECT_EQ(view->indexPathForItemAtPoint({ 250, 120 }), NSIndexPath::indexPathForItem(3, 0));
    EXPECT_EQ(view->indexPathForItemAtPoint({ 150, 120 }), std::nullopt);
}

TEST_F(CollectionViewTest, OnlyVisibleItemsHaveCellsAndScrollingReusesThem)
{
    auto view = makeView({ 10'000 });
    // Lines of 60 points from 10: seven lines of two touch the 400-point bounds.
    EXPECT_EQ(view->visibleCells().size(), 14u);
    EXPECT_EQ(RecordingCell::s_made, 14);
    // Steps of 23 points stop at many positions within the 60-point line pitch. At most eight
    // lines, or 16 cells, can touch the 400-point height at once, so the count must stay within
    // that over 3000 lines.
    for (CGFloat y = 0; y < 60 * 3000; y += 23)
        view->setContentOffset({ 0, y });
    EXPECT_LE(RecordingCell::s_made, 16);
    auto cell = std::dynamic_pointer_cast<RecordingCell>(view->visibleCells().front());
    ASSERT_TRUE(cell && cell->applied);
    EXPECT_EQ(cell->frame(), cell->applied->frame());
    EXPECT_EQ(view->indexPathForCell(*cell), cell->applied->indexPath());
}

TEST_F(CollectionViewTest, ACellComesFromTheQueueSizedForItsPlace)
{
    // A data source lays the cell's content out in its bounds: they are the item's at once.
    makeView({ 2, 1 });
    const std::vector<CGSize> expected { { 100, 50 }, { 100, 50 }, { 300, 20 } };
    // Comparing the whole list also shows that each cell was asked for once, in order.
    EXPECT_EQ(dataSource->dequeuedSizes, expected);
}

TEST_F(CollectionViewTest, AFlingRestsWhereTheLayoutSays)
{
    auto view = makeView({ 1000 });
    // The finger moves up 200 points in 0.2 s inside the view, so the offset grows and the
    // velocity's y is positive.
    TouchInjector::panAlongPath({ { 160, 450 }, { 160, 250 } }, 0.2);
    ASSERT_TRUE(layout->answered);
    EXPECT_GT(layout->lastVelocity.y, 0.5);
    EXPECT_EQ(delegate->heardTarget, layout->answered) << "the delegate hears the layout's target";
    // Time enough for the fling to run out, after which the view must rest exactly on the snapped
    // target.
    clock.advance(10);
    EXPECT_EQ(view->contentOffset(), *layout->answered);
    EXPECT_EQ(std::fmod(view->contentOffset().y, SnappingLayout::kStep), 0);
    EXPECT_FALSE(view->isDecelerating());
}

TEST_F(CollectionViewTest, TheLayoutIsPreparedOnScrollStepsOnlyWhenItAsks)
{
    for (bool invalidate : { false, true }) {
        SCOPED_TRACE(invalidate ? "invalidates" : "keeps");
        layout->invalidateOnScroll = invalidate;
        auto view = makeView({ 100 });
        // Taken after the view is built, since its first layout prepares too. Ten scroll steps
        // then add ten preparations or none, and the explicit invalidation adds one more in both
        // rounds.
        const int before = layout->prepared;
        for (int step = 1; step <= 10; ++step)
            view->setContentOffset({ 0, step * 5.0 });
        EXPECT_EQ(layout->prepared - before, invalidate ? 10 : 0);
        layout->invalidateLayout();
        view->layoutIfNeeded();
        EXPECT_EQ(layout->prepared - before, invalidate ? 11 : 1);
        // Both rounds use the same window and layout, so the first view must go before the second
        // is made.
        view->removeFromSuperview();
    }
}

TEST_F(CollectionViewTest, ATapSelectsTheItemUnderTheFinger)
{
    auto view = makeView({ 6 });
    // 100 for the view's place, 10 for the inset, 60 for the first line and 25 to the middle of
    // the second. With x in the right column that is item 3.
    ASSERT_TRUE(TouchInjector::tapAtPoint({ 250, 100 + 10 + 60 + 25 }));
    ASSERT_EQ(delegate->selected.size(), 1u);
    EXPECT_EQ(delegate->selected.front(), NSIndexPath::indexPathForItem(3, 0));
    EXPECT_TRUE(view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(3, 0))->isSelected());
    EXPECT_EQ(view->indexPathsForSelectedItems(), std::vector<NSIndexPath> { NSIndexPath::indexPathForItem(3, 0) });
    // Between items nothing happens.
    ASSERT_TRUE(TouchInjector::tapAtPoint({ 160, 100 + 35 }));
    // The tap at x = 160 is delivered, but lies in the gap from 110 to 210, so the count stays at
    // one.
    EXPECT_EQ(delegate->selected.size(), 1u);
}

TEST_F(CollectionViewTest, ScrollingToAnItemCentresIt)
{
    auto view = makeView({ 100 });
    view->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(40, 0), UICollectionViewScrollPositionCenteredVertically, false);
    // Item 40 is on line 20, from 10 + 20 * 60.
    EXPECT_EQ(view->contentOffset().y, 10 + 20 * 60 + 25 - 200);
    EXPECT_TRUE(view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(40, 0)));
}

TEST_F(CollectionViewTest, AttributesCopyAndCompareEveryField)
{
    auto attributes = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(UICollectionElementKindSectionHeader,
        NSIndexPath::indexPathForItem(0, 2));
    // Set before the transform, so that 100 x 40 is the unscaled size and the centre is (60, 40).
    attributes->setFrame(CGRectMake(10, 20, 100, 40));
    attributes->setTransform(CGAffineTransformMakeScale(0.5, 2));
    attributes->setAlpha(0.4);
    attributes->setZIndex(3);
    // The frame is the box around the scaled view, about its centre.
    EXPECT_EQ(attributes->frame(), CGRectMake(35, 0, 50, 80));
    EXPECT_EQ(attributes->center(), CGPointMake(60, 40));
    auto copy = attributes->copy();
    EXPECT_TRUE(copy->isEqual(*attributes));
    EXPECT_EQ(copy->representedElementKind(), UICollectionElementKindSectionHeader);
    // One differing field is enough to make them unequal, and the original's alpha must not follow
    // the copy's.
    copy->setAlpha(1);
    EXPECT_FALSE(copy->isEqual(*attributes));
    EXPECT_EQ(attributes->alpha(), 0.4);
}
