/*
 * Checks how a card layout places, shrinks, fades and snaps its items inside a collection view,
 * with a window and a virtual clock around it. Apart from the check of defaults, a test attaches a
 * layout to a data source and a window, lets a layout pass produce the laid-out frames, then
 * compares frames, attributes or resting offsets with numbers worked out by hand. Scrolling
 * restyles items by their distance from the middle but leaves the laid-out frames alone; a new
 * item size computes them again. Where a test changes a setting that affects frames or styling, it
 * runs another layout pass before reading results.
 */
#include "QVBluetoothUIKit/CardCollectionViewLayout/FYRCardCollectionViewLayout.h"
#include "QVBluetoothUIKit/ValuePickers/QVWValuePicker.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A data source with one section of plain cells. The count stays writable so that a test can
// change it after attaching and call reloadData, as the empty-content test does with 0.
class Items : public UICollectionViewDataSource {
public:
    explicit Items(long count) : count(count) { }
    long collectionViewNumberOfItemsInSection(UICollectionView&, long) override { return count; }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView& view, const NSIndexPath& path) override
    {
        // The identifier has to match the one attach registers, or there is no cell class to
        // dequeue.
        return view.dequeueReusableCellWithReuseIdentifier("card", path);
    }
    long count;
};

// Holds the window, layout, data source and view that a test works on. makeWheel or makeStrip must
// run before item or scrollTo, since layout and view start out null.
class CardLayoutTest : public testing::Test {
protected:
    // A wheel column as the value picker sets one up: 3 rows of 67 in 201.
    void makeWheel(long items, CGSize bounds = CGSizeMake(125, 201))
    {
        // The fade and padding settings come from the picker's own factory, so the wheel tests
        // exercise what the picker uses; only the item size is supplied here.
        layout = QVWValuePicker::wheelLayout();
        layout->setItemSize(CGSizeMake(bounds.width, bounds.height / 3));
        attach(items, CGRectMake(0, 100, bounds.width, bounds.height));
    }

    // A horizontal strip of cards with the defaults.
    void makeStrip(long items, CGSize item = CGSizeMake(200, 300), CGFloat width = 375)
    {
        layout = FYRCardCollectionViewLayout::make();
        layout->setItemSize(item);
        attach(items, CGRectMake(0, 100, width, 400));
    }

    // Expects layout to be set already. The cell class and data source are in place before the
    // view joins the window, so the closing layout pass can build cells and frames, and callers
    // may read oriFrames at once.
    void attach(long items, CGRect frame)
    {
        source = std::make_shared<Items>(items);
        view = UICollectionView::make(frame, layout);
        view->registerClass<UICollectionViewCell>("card");
        view->setDataSource(source);
        window->addSubview(view);
        window->layoutIfNeeded();
    }

    void scrollTo(CGPoint offset)
    {
        view->setContentOffset(offset);
        // The pass restyles the items for the new offset; without it, alpha and transform could
        // still belong to the old one.
        window->layoutIfNeeded();
    }

    // Looks only in section 0 and yields null for an index that has no item, so callers assert on
    // the result before using it.
    std::shared_ptr<UICollectionViewLayoutAttributes> item(long index) { return layout->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(index, 0)); }

    // Declared first, so it is built before the window and view and destroyed after them; they
    // live entirely under virtual time.
    VirtualClock clock;
    std::shared_ptr<UIWindow> window { [] { auto w = UIWindow::make(); w->makeKeyAndVisible(); return w; }() };
    std::shared_ptr<FYRCardCollectionViewLayout> layout;
    std::shared_ptr<Items> source;
    std::shared_ptr<UICollectionView> view;
};

} // namespace

TEST_F(CardLayoutTest, DefaultsAtCreation)
{
    auto fresh = FYRCardCollectionViewLayout::make();
    EXPECT_EQ(fresh->scrollDirection(), 1);
    EXPECT_TRUE(fresh->isHorizontalScolling());
    EXPECT_EQ(fresh->itemSize(), CGSizeZero);
    EXPECT_EQ(fresh->minimumInterItemSpacing(), 20);
    EXPECT_EQ(fresh->widthMinScale(), 0.95);
    EXPECT_EQ(fresh->heightMinScale(), 0.95);
    EXPECT_EQ(fresh->distanceToAchieveMinScale(), 400);
    EXPECT_EQ(fresh->centerLineWidth(), 0);
    EXPECT_TRUE(fresh->shouldMiantainItemSpaceWhenScrolling());
    EXPECT_FALSE(fresh->shouldChangeAlpha());
    EXPECT_EQ(fresh->minAlpha(), 0.3);
    EXPECT_FALSE(fresh->shouldCenterItem());
    EXPECT_FALSE(fresh->pagingEnabled());
    EXPECT_FALSE(fresh->shouldFillextraSpaceToCenterFirstAndLastItem());
    fresh->setScrollDirection(7);
    EXPECT_FALSE(fresh->isHorizontalScolling()) << "any value but 1 is vertical";
}

TEST_F(CardLayoutTest, AWheelColumnPadsBothEndsSoTheFirstAndLastRowsReachTheMiddle)
{
    makeWheel(1000);
    // The padding is half of what one row leaves free: (201 - 67) / 2 = 67 at each end, which is
    // also the 134 added to the content height.
    EXPECT_EQ(layout->oriFrames().front(), CGRectMake(0, 67, 125, 67));
    EXPECT_EQ(layout->oriFrames()[5], CGRectMake(0, 67 + 5 * 67, 125, 67));
    EXPECT_EQ(view->contentSize(), CGSizeMake(125, 1000 * 67 + 134));
    EXPECT_EQ(layout->startIndexs(), (std::vector<long> { 0 }));

    // Row r rests in the middle at offset r x 67; the last one too.
    EXPECT_EQ(layout->targetContentOffsetForProposedContentOffset(CGPointMake(0, 999 * 67 + 20)), CGPointMake(0, 999 * 67));
    EXPECT_EQ(layout->targetContentOffsetForProposedContentOffset(CGPointMake(0, 5 * 67 + 30)), CGPointMake(0, 5 * 67));
    // The switch to the next row comes at half a row, 33.5: 30 past row 5 falls back to it, 40
    // past goes on to row 6.
    EXPECT_EQ(layout->targetContentOffsetForProposedContentOffset(CGPointMake(0, 5 * 67 + 40)), CGPointMake(0, 6 * 67));
}

TEST_F(CardLayoutTest, RowsFadeOutWithinTwentyPointsBeyondTheCentreBand)
{
    makeWheel(50);
    // Row 0 is centred at 100.5; the band reaches 10 either side.
    struct Case {
        CGFloat offset;
        CGFloat alpha;
    };
    // With d the distance from the middle, alpha is 1 - (d - 10) / 20, held between 0 and 1. An
    // offset of 15 gives 1 - 5 / 20 = 0.75, and -15, the list pulled past its start, gives the
    // same because only the distance counts.
    const Case cases[] = { { 0, 1 }, { 10, 1 }, { 15, 0.75 }, { 20, 0.5 }, { 30, 0 }, { 67, 0 }, { -15, 0.75 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        scrollTo(CGPointMake(0, c.offset));
        view->layoutIfNeeded();
        auto row = item(0);
        ASSERT_TRUE(row);
        EXPECT_NEAR(row->alpha(), c.alpha, 1e-9);
        EXPECT_EQ(row->transform(), CGAffineTransformIdentity) << "the wheel keeps its rows at full size";
    }
}

TEST_F(CardLayoutTest, ItemsShrinkByDistanceAndKeepTheirEdgeTowardsTheCentre)
{
    // 200 wide cards 20 apart: card i is centred at 100 + 220 i, in the middle at 220 i - 87.5.
    makeStrip(10);
    layout->setCenterLineWidth(20);
    layout->setShouldChangeAlpha(true);
    window->layoutIfNeeded();
    struct Case {
        long index;
        CGFloat offset;
        CGFloat scale;
        CGFloat alpha;
    };
    // Past the band, progress is the remaining distance over 400. For 190 that is 0.475, so the
    // scale is 1 - 0.05 x 0.475 = 0.97625. Alpha is 1 - 0.475 = 0.525: it falls by the full
    // progress and is merely stopped at 0.3, rather than being spread between 1 and 0.3.
    const Case cases[] = {
        { 1, 132.5, 1, 1 },          // centred
        { 1, 142.5, 1, 1 },          // 10 from the centre: inside the band
        { 1, 332.5, 0.97625, 0.525 }, // 200 from the centre, 190 past the band
        { 4, 0, 0.95, 0.3 },         // 400 or more past it: the floor of the defaults
        { 1, 900, 0.95, 0.3 },       // as far the other way
    };
    for (const Case& c : cases) {
        // Packs index and offset into one label: card 1 at 132.5 shows as 1132.5.
        SCOPED_TRACE(c.index * 1000 + c.offset);
        scrollTo(CGPointMake(c.offset, 0));
        // Ask for everything, so that cards out of sight are styled too.
        layout->layoutAttributesForElementsInRect(CGRectMake(-1000, -1000, 10000, 10000));
        auto card = item(c.index);
        ASSERT_TRUE(card);
        EXPECT_NEAR(card->transform().a, c.scale, 1e-9);
        EXPECT_NEAR(card->transform().d, c.scale, 1e-9);
        EXPECT_NEAR(card->alpha(), c.alpha, 1e-9);
        const CGRect laidOut = layout->oriFrames()[static_cast<std::size_t>(c.index)];
        // The bounds of a scrolling view start at its content offset, so this middle is in content
        // coordinates like the laid-out frames. At offset 332.5 it is 520, and card 1, laid out
        // from 220 to 420, lies before it. The card is 195.25 wide once scaled and keeps its far
        // end at 420, so the gap towards the centre does not grow.
        const CGFloat centre = view->bounds().midX();
        // The shift is the length lost, in the collection view's own units.
        if (laidOut.midX() > centre + 10)
            EXPECT_NEAR(card->frame().minX(), laidOut.minX(), 1e-9);
        else if (laidOut.midX() < centre - 10)
            EXPECT_NEAR(card->frame().maxX(), laidOut.maxX(), 1e-9);
        else
            EXPECT_EQ(card->frame(), laidOut);
        EXPECT_NEAR(card->frame().height(), 300 * c.scale, 1e-9);
    }
}

// The nearest card's centring offset is taken first and then held between 0 and the last resting
// offset. Card 2 is centred at 540, half the width is 187.5, hence 352.5.
TEST_F(CardLayoutTest, RestingOffsetsSnapToTheNearestCardWithinTheContent)
{
    makeStrip(5);
    layout->setShouldCenterItem(true);
    window->layoutIfNeeded();
    // Content 5 x 200 + 4 x 20 = 1080; the last resting offset is 1080 - 375 = 705.
    EXPECT_EQ(view->contentSize(), CGSizeMake(1080, 300));
    struct Case {
        CGFloat proposed;
        CGFloat rested;
    };
    const Case cases[] = {
        { 0, 0 },                 // card 0 would need -87.5
        { 140, 132.5 },           // card 1 centred
        { 360, 352.5 },           // card 2
        { 700, 705 },             // card 4 would need 792.5: held at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        // The proposed 33 across the scroll line is dropped for the view's current 0. Paging
        // differs here: it passes the proposed cross value through.
        EXPECT_EQ(layout->targetContentOffsetForProposedContentOffset(CGPointMake(c.proposed, 33), CGPointMake(1, 0)), CGPointMake(c.rested, 0))
            << "across the line the offset stays the current one";
    }
}

TEST_F(CardLayoutTest, WithoutCentringTheProposedOffsetStands)
{
    makeStrip(5);
    EXPECT_EQ(layout->targetContentOffsetForProposedContentOffset(CGPointMake(140, 3)), CGPointMake(140, 3));
}

// The upper limit, content length less bounds length, is negative for 100 in 375, so the start has
// to win over it.
TEST_F(CardLayoutTest, ShortOrEmptyContentRestsAtTheStart)
{
    makeStrip(1, CGSizeMake(100, 100));
    layout->setShouldCenterItem(true);
    window->layoutIfNeeded();
    EXPECT_EQ(view->contentSize().width, 100);
    EXPECT_EQ(layout->targetContentOffsetForProposedContentOffset(CGPointMake(40, 0)), CGPointZero) << "content shorter than the bounds";

    source->count = 0;
    view->reloadData();
    EXPECT_EQ(view->contentSize(), CGSizeZero) << "no items: no length, not minus one spacing";
    // Without items there is no closest index, so both centring and paging must return the
    // proposal untouched instead of looking up a frame.
    EXPECT_FALSE(layout->indexOfClosestFrameForContentOffset(CGPointZero));
    EXPECT_EQ(layout->targetContentOffsetForProposedContentOffset(CGPointMake(40, 0)), CGPointMake(40, 0));
    layout->setPagingEnabled(true);
    EXPECT_EQ(layout->targetContentOffsetForProposedContentOffset(CGPointMake(40, 0), CGPointMake(5, 0)), CGPointMake(40, 0));
}

// The page is counted from the card closest to the current offset, not from the proposed one, and
// the velocity along the line gives the direction. Centring needs no shouldCenterItem here.
TEST_F(CardLayoutTest, PagingMovesOneCardPerGesture)
{
    // Cards 300 wide in 375: each page offset is the card's left edge less 37.5.
    makeStrip(10, CGSizeMake(300, 300));
    layout->setPagingEnabled(true);
    window->layoutIfNeeded();
    const CGFloat pitch = 320;
    scrollTo(CGPointMake(3 * pitch - 37.5, 0));
    ASSERT_EQ(layout->indexOfClosestFrameForContentOffset(view->contentOffset()), 3u);
    // The proposal reaches far beyond card 8's page offset, yet from card 3 a forward fling stops
    // at card 4: 4 x 320 - 37.5 = 1242.5. The 7 across the line is kept.
    EXPECT_EQ(layout->targetContentOffsetForProposedContentOffset(CGPointMake(8 * pitch, 7), CGPointMake(9, 0)), CGPointMake(4 * pitch - 37.5, 7));
    // With no velocity the page does not change, so a small drag settles back on card 3.
    EXPECT_EQ(layout->targetContentOffsetForProposedContentOffset(CGPointMake(3 * pitch, 0), CGPointZero), CGPointMake(3 * pitch - 37.5, 0));
    EXPECT_EQ(layout->targetContentOffsetForProposedContentOffset(CGPointMake(2 * pitch - 37.5, 0), CGPointMake(-1, 0)), CGPointMake(2 * pitch - 37.5, 0));
    // A fling back whose nearest card is the first lands at 0, though only one page back.
    EXPECT_EQ(layout->targetContentOffsetForProposedContentOffset(CGPointMake(0, 0), CGPointMake(-9, 0)), CGPointZero);
}

TEST_F(CardLayoutTest, AFlingOfTheWheelComesToRestWithARowCentred)
{
    makeWheel(1000);
    const CGRect frame = view->frame();
    // The finger travels 181 points upwards inside the view, from 10 above its bottom edge to 10
    // below its top edge, which scrolls towards later rows.
    TouchInjector::panAlongPath({ { 60, frame.maxY() - 10 }, { 60, frame.minY() + 10 } }, 0.08);
    clock.advance(0.1);
    EXPECT_TRUE(view->isDecelerating());
    clock.advance(20);
    EXPECT_FALSE(view->isDecelerating());
    const CGFloat offset = view->contentOffset().y;
    // 335 is more than the 181 points dragged, so the rest must have come from deceleration.
    EXPECT_GT(offset, 67 * 5);
    // The remainder is compared exactly: the wheel has to end on a whole multiple of the row
    // height, not just near one.
    EXPECT_EQ(std::fmod(offset, 67), 0) << offset;
    // Three rows fill the height at rest. The small bound shows that cells for rows left behind
    // are given up rather than piling up over the fling.
    EXPECT_LE(view->visibleCells().size(), 5u);
}

TEST_F(CardLayoutTest, ScrollStepsKeepTheLaidOutFramesAndTheirObjects)
{
    makeWheel(100);
    // The shared pointer itself is compared later, so this checks that the same object is reused,
    // not that an equal one was made.
    auto before = item(4);
    const auto frames = layout->oriFrames();
    for (int step = 1; step <= 20; ++step)
        scrollTo(CGPointMake(0, step * 13.0));
    EXPECT_EQ(item(4), before) << "objects are kept by index";
    EXPECT_EQ(layout->oriFrames(), frames);
    // A new size lays the items out again, and every kept object starts from its new place.
    layout->setItemSize(CGSizeMake(125, 40));
    window->layoutIfNeeded();
    EXPECT_EQ(item(4), before);
    // The padding follows the row height: (201 - 40) / 2 = 80.5, so row 4 now starts at 240.5.
    EXPECT_EQ(layout->oriFrames()[4], CGRectMake(0, 80.5 + 4 * 40, 125, 40));
    EXPECT_FALSE(view->visibleCells().empty());
}

// Frames sit in one flat list across sections, and startIndexs holds the flat index of each
// section's first item. Item 1 of section 1 is therefore 3 + 1 = 4, at 4 x 120 = 480, with no
// extra gap between the sections.
TEST_F(CardLayoutTest, SectionsFollowOneAnotherOnTheLine)
{
    class TwoSections : public Items {
    public:
        TwoSections() : Items(0) { }
        long numberOfSectionsInCollectionView(UICollectionView&) override { return 2; }
        long collectionViewNumberOfItemsInSection(UICollectionView&, long section) override { return section == 0 ? 3 : 2; }
    };
    layout = FYRCardCollectionViewLayout::make();
    layout->setItemSize(CGSizeMake(100, 100));
    auto sections = std::make_shared<TwoSections>();
    view = UICollectionView::make(CGRectMake(0, 0, 375, 200), layout);
    view->registerClass<UICollectionViewCell>("card");
    view->setDataSource(sections);
    window->addSubview(view);
    window->layoutIfNeeded();
    EXPECT_EQ(layout->startIndexs(), (std::vector<long> { 0, 3 }));
    auto second = layout->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(1, 1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->indexPath(), NSIndexPath::indexPathForItem(1, 1));
    EXPECT_EQ(layout->oriFrames()[4].minX(), 4 * 120);
    // Bounds are checked per section. Item 3 of section 0 would otherwise give flat index 3, which
    // belongs to the first item of section 1.
    EXPECT_FALSE(layout->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(3, 0)));
    EXPECT_FALSE(layout->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(2, 1)));
    EXPECT_FALSE(layout->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 2)));
}
