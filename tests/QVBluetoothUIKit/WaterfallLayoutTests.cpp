/*
 * Runs a waterfall layout inside a real collection view and checks where items, section headers
 * and the global header end up, at rest and while scrolling. A test typically puts settings on the
 * layout and sizes in Content, which is both the layout's delegate and the view's data source, and
 * then calls show(). That call wires the objects together and forces a layout pass, so the sizes
 * have to be in place before it. From there the test reads frames back from the layout, or scrolls
 * and reads them again.
 */
#include "QVBluetoothUIKit/WaterfallLayout/FYRCollectionViewWaterfallLayout.h"

#include "RenderArtifacts.h"
#include "graphics/UIColor.h"
#include "uikit/GeometryPrinters.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The window and the collection view share this size. The least content height comes from the
// screen instead, so 480 plays no part in the expected content sizes.
constexpr CGFloat kWidth = 320;
constexpr CGFloat kHeight = 480;
// Content shorter than the screen reports the screen's height and one point more.
constexpr CGFloat kScreenPlusOne = -1;

// Serves section headers and the global header alike, since both are dequeued under the one
// "header" identifier. The text and the colour tell them apart.
class HeaderView : public UICollectionReusableView {
public:
    HeaderView()
    {
        label = UILabel::make();
        label->setTextColor(UIColor::whiteColor());
        label->setTextAlignment(NSTextAlignment::Center);
        label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        addSubview(label);
    }
    void applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes) override
    {
        // The label is made without a frame, so it takes the view's bounds whenever attributes
        // arrive.
        label->setFrame(bounds());
        // A global header's index path holds one index and a section header's holds two, so the
        // length is enough to tell them apart.
        const bool global = attributes.indexPath().length == 1;
        // "Section " is eight characters, and the sticky header test cuts off exactly that many to
        // read the number back. The two have to change together.
        label->setText(global ? "Global header" : "Section " + std::to_string(attributes.indexPath().section));
        setBackgroundColor(global ? UIColor::colorWithRed(0.2, 0.3, 0.5, 1) : UIColor::colorWithRed(0.1, 0.55, 0.75, 0.95));
    }
    std::shared_ptr<UILabel> label;
};

// Sizes per section and the views that show them.
class Content : public FYRCollectionViewWaterfallLayoutDelegate, public UICollectionViewDataSource {
public:
    CGSize collectionViewLayoutSizeForGlobalHeaderAtIndexPath(UICollectionView&, FYRCollectionViewWaterfallLayout&, const NSIndexPath& path) override
    {
        // Kept so that a test can check the length of the path the layout asked with.
        globalHeaderPaths.push_back(path);
        return globalHeader;
    }
    CGSize collectionViewLayoutSizeForHeaderAtIndexPath(UICollectionView&, FYRCollectionViewWaterfallLayout&, const NSIndexPath& path) override
    {
        // Sections past the end of the list get a zero size, so a case without headers can leave
        // the list empty.
        return static_cast<std::size_t>(path.section) < headers.size() ? headers[static_cast<std::size_t>(path.section)] : CGSizeZero;
    }
    CGSize collectionViewLayoutSizeForItemAtIndexPath(UICollectionView&, FYRCollectionViewWaterfallLayout&, const NSIndexPath& path) override
    {
        // There is no bounds check: a path outside items is undefined behaviour, so the layout may
        // ask only for items that the counts below announce.
        return items[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.item())];
    }

    // The outer list decides the number of sections. A section without items still needs its own
    // empty list here.
    long numberOfSectionsInCollectionView(UICollectionView&) override { return static_cast<long>(items.size()); }
    long collectionViewNumberOfItemsInSection(UICollectionView&, long section) override
    {
        return static_cast<long>(items[static_cast<std::size_t>(section)].size());
    }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView& view, const NSIndexPath& path) override
    {
        auto cell = view.dequeueReusableCellWithReuseIdentifier("cell", path);
        // Five shades repeat, from 0.55 for item 0 to 0.87 for item 4, and item 5 starts again at
        // 0.55, so neighbouring cells can be told apart in a picture.
        const CGFloat shade = 0.55 + 0.08 * static_cast<CGFloat>(path.item() % 5);
        cell->setBackgroundColor(UIColor::colorWithRed(shade, 0.75, 0.45, 1));
        cell->layer()->setBorderWidth(1);
        cell->layer()->setBorderColor(UIColor::whiteColor()->CGColor());
        return cell;
    }
    std::shared_ptr<UICollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(UICollectionView& view,
        const std::string& kind, const NSIndexPath& path) override
    {
        // The identifier has to match the one registered in show().
        return view.dequeueReusableSupplementaryViewOfKind(kind, "header", path);
    }

    CGSize globalHeader;
    std::vector<CGSize> headers;
    std::vector<std::vector<CGSize>> items;
    std::vector<NSIndexPath> globalHeaderPaths;
};

std::vector<CGSize> repeated(std::size_t count, CGSize size)
{
    return std::vector<CGSize>(count, size);
}

class WaterfallLayoutTests : public ::testing::Test {
protected:
    // Leaves m_view alone: there is no collection view until show() makes one, and a repeated call
    // keeps the previous view until the next show().
    void SetUp() override
    {
        m_window = UIWindow::make(CGRectMake(0, 0, kWidth, kHeight));
        m_window->setBackgroundColor(UIColor::whiteColor());
        m_layout = FYRCollectionViewWaterfallLayout::make();
        m_content = std::make_shared<Content>();
    }

    // Registers the header class before the data source is set, so that the class is known by the
    // time a header is dequeued.
    void show()
    {
        m_layout->setDelegate(m_content);
        m_view = UICollectionView::make(CGRectMake(0, 0, kWidth, kHeight), m_layout);
        m_view->setBackgroundColor(UIColor::whiteColor());
        m_view->registerClass<HeaderView>(UICollectionElementKindSectionHeader, "header");
        m_view->setDataSource(m_content);
        m_window->addSubview(m_view);
        m_window->setHidden(false);
        // Runs the layout now, so the attributes can be read as soon as show() returns.
        m_window->layoutIfNeeded();
    }

    // The sticky, pinned and stretchy tests read the attributes straight after this, without a
    // layout pass of their own, so they also check that a change of offset alone updates the
    // headers.
    void scrollTo(CGFloat y) { m_view->setContentOffset(CGPointMake(0, y)); }

    // Reads the current frame, which moves with scrolling, unlike headerOriFrames(). The section
    // must have header attributes; one with a zero header size has none.
    CGRect headerFrame(long section) const { return m_layout->headerLayoutAttributes().at(NSIndexPath::indexPathForItem(0, section))->frame(); }

    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<FYRCollectionViewWaterfallLayout> m_layout;
    std::shared_ptr<Content> m_content;
    std::shared_ptr<UICollectionView> m_view;
};

// One row of the placement table: the inputs come first, then the expected results after the blank
// line.
struct PlacementCase {
    const char* name;
    int columns;
    CGFloat interitemSpacing;
    CGFloat columnSpacing;
    CGFloat leading;
    // No value switches the global header off, which is different from a header of zero size.
    std::optional<CGSize> globalHeader;
    UIEdgeInsets globalInset;
    UIEdgeInsets sectionInset;
    std::vector<CGSize> headers;
    std::vector<std::vector<CGSize>> items;

    // One flat list over all sections, in layout order. Items that get no place are left out, so
    // it can be shorter than the number of items.
    std::vector<CGRect> itemFrames;
    // Keyed by section. A zero header has no entry, but a header with no width and some height
    // does.
    std::map<long, CGRect> headerFrames;
    std::optional<CGRect> globalFrame;
    // Counts the items before each section and ends with the total, so it is one longer than the
    // number of sections. Sections of 2, 1 and 1 items give 0, 2, 3, 4. Items without a place
    // still count.
    std::vector<long> startIndexes;
    CGFloat contentHeight;
};

}

TEST_F(WaterfallLayoutTests, PlacesItemsHeadersAndGlobalHeaderForEachCase)
{
    const UIEdgeInsets none;
    // In the first case the second item starts at 8 + 100 + 5 = 113 and the third at 100 + 10 =
    // 110 in column 0, though column 1 ends at 50. In the third case the section header sits at 50
    // + 7 + 4 = 61 and the item at 61 + 20 + 2 = 83. Headers are centred, as in (320 - 200) / 2 =
    // 60, but one 400 wide would start at -40 and is held at the left inset of 6.
    const std::vector<PlacementCase> cases {
        { "a row's third item goes under the first column, not the shortest", 2, 5, 10, 8, std::nullopt, none, none, {},
            { { { 100, 100 }, { 100, 50 }, { 100, 80 } } },
            { { 8, 0, 100, 100 }, { 113, 0, 100, 50 }, { 8, 110, 100, 80 } }, {}, std::nullopt, { 0, 3 }, kScreenPlusOne },
        { "a zero header keeps the row gap, a flat one ends it", 2, 0, 10, 0, std::nullopt, none, none, { { 0, 0 }, { 0, 0 }, { 0, 10 } },
            { repeated(2, { 100, 40 }), repeated(1, { 100, 40 }), repeated(1, { 100, 40 }) },
            { { 0, 0, 100, 40 }, { 100, 0, 100, 40 }, { 0, 50, 100, 40 }, { 0, 100, 100, 40 } }, { { 2, { 160, 90, 0, 10 } } },
            std::nullopt, { 0, 2, 3, 4 }, kScreenPlusOne },
        { "global header insets: columns start below it without its top inset", 1, 0, 0, 0, CGSize { 200, 50 }, { 5, 3, 7, 0 }, { 4, 6, 2, 0 },
            { { 400, 20 } }, { repeated(1, { 50, 30 }) },
            { { 0, 83, 50, 30 } }, { { 0, { 6, 61, 400, 20 } } }, CGRect { 60, 5, 200, 50 }, { 0, 1 }, kScreenPlusOne },
        { "no columns: headers stack, items get no place", 0, 0, 10, 0, std::nullopt, none, none, { { 100, 20 }, { 100, 30 } },
            { repeated(2, { 10, 10 }), repeated(1, { 10, 10 }) },
            {}, { { 0, { 110, 0, 100, 20 } }, { 1, { 110, 20, 100, 30 } } }, std::nullopt, { 0, 2, 3 }, kScreenPlusOne },
        { "three columns taller than the screen", 3, 0, 0, 0, std::nullopt, none, none, {}, { repeated(7, { 100, 300 }) },
            { { 0, 0, 100, 300 }, { 100, 0, 100, 300 }, { 200, 0, 100, 300 }, { 0, 300, 100, 300 }, { 100, 300, 100, 300 }, { 200, 300, 100, 300 },
                { 0, 600, 100, 300 } },
            {}, std::nullopt, { 0, 7 }, 900 },
        { "empty sections still take a start index", 2, 0, 0, 0, std::nullopt, none, none, {}, { {}, repeated(1, { 10, 10 }), {} },
            { { 0, 0, 10, 10 } }, {}, std::nullopt, { 0, 0, 1, 1 }, kScreenPlusOne },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once for the whole test, so it is called again here. Otherwise
        // one case's settings would carry over into the next.
        SetUp();
        m_layout->setColumnCount(c.columns);
        // Despite the names, interitem spacing is the gap across between columns, and column
        // spacing is the gap down between the items of one column.
        m_layout->setMinimumInteritemSpacing(c.interitemSpacing);
        m_layout->setMinimumColumnSpacing(c.columnSpacing);
        m_layout->setItemLeadingSpace(c.leading);
        m_layout->setEnableGlobalHeader(c.globalHeader.has_value());
        m_layout->setGlobalHeaderInset(c.globalInset);
        m_layout->setSectionHeaderInset(c.sectionInset);
        m_content->globalHeader = c.globalHeader.value_or(CGSizeZero);
        m_content->headers = c.headers;
        m_content->items = c.items;
        show();

        std::vector<CGRect> frames;
        for (const auto& attributes : m_layout->layoutAttributes())
            frames.push_back(attributes->frame());
        EXPECT_EQ(frames, c.itemFrames);
        // Reduces the index path keys to section numbers so that the result compares directly with
        // the table.
        std::map<long, CGRect> headers;
        for (const auto& [key, frame] : m_layout->headerOriFrames())
            headers[key.section] = frame;
        EXPECT_EQ(headers, c.headerFrames);
        // The original frames and the live attributes are separate collections, so their sizes are
        // checked to agree.
        EXPECT_EQ(m_layout->headerLayoutAttributes().size(), c.headerFrames.size());
        EXPECT_EQ(m_layout->globalHeaderLayoutAttributes() != nullptr, c.globalFrame.has_value());
        if (c.globalFrame) {
            EXPECT_EQ(m_layout->globalHeaderOriginFrame(), *c.globalFrame);
        }
        EXPECT_EQ(m_layout->startIndexes(), c.startIndexes);
        const CGFloat screenHeight = UIScreen::mainScreen().bounds().size.height;
        // Content is one point taller than the screen at the least. Only the case with three rows
        // of 300 goes past that, and it reports its own 900.
        EXPECT_EQ(m_layout->collectionViewContentSize(), CGSizeMake(kWidth, c.contentHeight == kScreenPlusOne ? screenHeight + 1 : c.contentHeight));
        // Every placed item answers by its own path.
        for (const auto& attributes : m_layout->layoutAttributes())
            EXPECT_EQ(m_layout->layoutAttributesForItemAtIndexPath(attributes->indexPath()), attributes);
    }
}

// Checks the stacking order: the global header has the largest 32-bit integer as its z-index,
// section headers one less, and items 0. Sticky headers therefore cover the items, and the global
// header covers both.
TEST_F(WaterfallLayoutTests, HeadersAreSupplementaryViewsAboveTheItems)
{
    m_layout->setColumnCount(2);
    m_layout->setEnableGlobalHeader(true);
    m_content->globalHeader = { 320, 60 };
    m_content->headers = { { 320, 30 } };
    m_content->items = { repeated(4, { 150, 80 }) };
    show();

    const auto& global = m_layout->globalHeaderLayoutAttributes();
    EXPECT_EQ(global->indexPath(), NSIndexPath::indexPathWithIndex(0));
    EXPECT_EQ(global->representedElementKind(), std::string(UICollectionElementKindSectionHeader));
    EXPECT_EQ(global->zIndex(), 2147483647);
    const auto& header = m_layout->headerLayoutAttributes().at(NSIndexPath::indexPathForItem(0, 0));
    EXPECT_EQ(header->representedElementCategory(), UICollectionElementCategory::SupplementaryView);
    EXPECT_EQ(header->zIndex(), 2147483646);
    EXPECT_EQ(m_layout->layoutAttributes().front()->zIndex(), 0);
    // Stops the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(m_content->globalHeaderPaths.empty());
    EXPECT_EQ(m_content->globalHeaderPaths.back().length, 1u);
    // The collection view shows both headers as views.
    EXPECT_EQ(m_view->visibleSupplementaryViewsOfKind(UICollectionElementKindSectionHeader).size(), 2u);
}

// Paths are built as item first, then section. With two items in one section, (1, 0) is the last
// valid path, (2, 0) is past the items and (0, 1) is past the sections.
TEST_F(WaterfallLayoutTests, ItemsOutsideTheLayoutAnswerNothing)
{
    m_layout->setColumnCount(0);
    m_content->items = { repeated(2, { 10, 10 }) };
    show();
    EXPECT_EQ(m_layout->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0)), nullptr);
    m_layout->setColumnCount(2);
    // The new column count takes effect in this pass, without the view being built again.
    m_window->layoutIfNeeded();
    EXPECT_NE(m_layout->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0)), nullptr);
    EXPECT_EQ(m_layout->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(2, 0)), nullptr);
    EXPECT_EQ(m_layout->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 1)), nullptr);
}

TEST_F(WaterfallLayoutTests, StretchyGlobalHeaderFollowsThePullAndTheScroll)
{
    m_layout->setColumnCount(2);
    m_layout->setEnableGlobalHeader(true);
    m_layout->setEnableStrechyGlobalHeader(true);
    m_content->globalHeader = { 320, 300 };
    // Ten rows of 120 under a 300-point header make 1500 points, so the offsets from 0 to 280 lie
    // well inside the scrolling range.
    m_content->items = { repeated(20, { 160, 120 }) };
    show();

    struct Step {
        CGFloat offset;
        CGRect frame;
        bool expanded;
    };
    // Pulling down by 30 stretches the header to 330. Scrolling up moves its top at 0.7 of the
    // offset while its bottom stays at 300, so offset 100 gives 70 and 230. That lasts until 236,
    // where 300 - 236 = 64 points still show. From there the height stays at 134.8 and the header
    // travels with the scroll: 280 - 70.8 = 209.2. The last step returns to 0 to show that nothing
    // sticks from earlier offsets.
    const std::vector<Step> steps {
        { -30, { 0, -30, 320, 330 }, true },
        { 0, { 0, 0, 320, 300 }, true },
        { 100, { 0, 70, 320, 230 }, false },
        { 236, { 0, 165.2, 320, 134.8 }, false },
        // Past the slow part only its lowest 64 points stay at the top.
        { 280, { 0, 209.2, 320, 134.8 }, false },
        { 0, { 0, 0, 320, 300 }, true },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.offset);
        scrollTo(step.offset);
        const auto& global = m_layout->globalHeaderLayoutAttributes();
        // Compared with a tolerance because 0.7 has no exact binary form.
        EXPECT_NEAR(global->frame().origin.y, step.frame.origin.y, 1e-9);
        EXPECT_NEAR(global->frame().size.height, step.frame.size.height, 1e-9);
        EXPECT_EQ(global->expandContent(), step.expanded);
    }
}

TEST_F(WaterfallLayoutTests, PinnedGlobalHeaderStaysOnTopAndSectionHeadersStickBelowIt)
{
    m_layout->setColumnCount(1);
    m_layout->setEnableGlobalHeader(true);
    m_layout->setEnablePinGlobalHeader(true);
    m_layout->setEnableStickySectionHeaders(true);
    m_content->globalHeader = { 320, 50 };
    m_content->headers = { { 320, 40 } };
    m_content->items = { repeated(10, { 320, 100 }) };
    show();
    // Pinned and sticky headers depend on the offset, so the layout has to ask for a new pass on a
    // bounds change. It says so even for the bounds it already has.
    EXPECT_TRUE(m_layout->shouldInvalidateLayoutForBoundsChange(m_view->bounds()));

    scrollTo(400);
    EXPECT_EQ(m_layout->globalHeaderLayoutAttributes()->frame().origin.y, 400);
    // The section header sticks below the pinned one rather than at the top edge: 400 + 50 = 450.
    EXPECT_EQ(headerFrame(0).origin.y, 450);
    auto views = m_view->visibleSupplementaryViewsOfKind(UICollectionElementKindSectionHeader);
    // Both headers started above offset 400, so they are found on screen only if visibility
    // follows their moved frames.
    ASSERT_EQ(views.size(), 2u);
}

TEST_F(WaterfallLayoutTests, StickyHeadersStayOnTopUntilTheNextPushesThemUp)
{
    // Three sections of a 40-point header and 300 points of items: headers at 0, 340, 680.
    m_layout->setColumnCount(1);
    m_layout->setEnableStickySectionHeaders(true);
    m_content->headers = repeated(3, { 320, 40 });
    m_content->items = { repeated(3, { 320, 100 }), repeated(3, { 320, 100 }), repeated(3, { 320, 100 }) };
    show();

    struct Step {
        CGFloat offset;
        // Names just the sections worth checking at this offset; others are skipped.
        std::map<long, CGFloat> headerY;
    };
    // A header sits at the offset until its section's end pushes it. Section 0 ends at 340, so its
    // header goes no lower than 340 - 40 = 300, which is where offset 320 leaves it. Section 2
    // ends at 1020, which gives 980. The final step goes back to 100 to check that an earlier
    // header sticks again.
    const std::vector<Step> steps {
        { 0, { { 0, 0 }, { 1, 340 } } },
        { 100, { { 0, 100 }, { 1, 340 } } },
        { 320, { { 0, 300 }, { 1, 340 } } },
        { 360, { { 1, 360 }, { 2, 680 } } },
        { 660, { { 1, 640 }, { 2, 680 } } },
        // The last section alone: its header stays until the section's own end pushes it.
        { 800, { { 2, 800 } } },
        { 1000, { { 2, 980 } } },
        { 100, { { 0, 100 }, { 1, 340 } } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.offset);
        scrollTo(step.offset);
        for (const auto& [section, y] : step.headerY)
            EXPECT_EQ(headerFrame(section).origin.y, y) << "section " << section;
        // The views on screen sit where the attributes say.
        for (const auto& view : m_view->visibleSupplementaryViewsOfKind(UICollectionElementKindSectionHeader)) {
            // The cast holds because HeaderView is the one class registered for this kind.
            auto* header = static_cast<HeaderView*>(view.get());
            // A view without text falls back to -1, which is in no step and so is passed over.
            const long section = std::stol(header->label->text().value_or("Section -1").substr(8));
            if (step.headerY.contains(section)) {
                EXPECT_EQ(view->frame().origin.y, step.headerY.at(section)) << "view of section " << section;
            }
        }
    }
}

// An empty section ends where its 40-point header ends, so the lowest place for the header is 40 -
// 40 = 0 and it scrolls away instead of sticking at 10.
TEST_F(WaterfallLayoutTests, StickyHeaderOfAnEmptySectionEndsAtItsOwnBottom)
{
    m_layout->setColumnCount(2);
    m_layout->setEnableStickySectionHeaders(true);
    m_content->headers = { { 320, 40 } };
    m_content->items = { {} };
    show();
    scrollTo(10);
    EXPECT_EQ(headerFrame(0).origin.y, 0);
}

TEST_F(WaterfallLayoutTests, StickyHeaderStaysWhileAnyColumnOfItsSectionShows)
{
    // Column 1's item reaches 340 though the last row (column 0) ends at 100.
    m_layout->setColumnCount(2);
    m_layout->setEnableStickySectionHeaders(true);
    m_content->headers = { { 320, 40 } };
    m_content->items = { { { 160, 30 }, { 160, 300 }, { 160, 30 } } };
    show();
    scrollTo(80);
    // Taking the last item's end at 100 as the section's end would give 60 here. The tallest
    // column, ending at 340, leaves room for 80, and at offset 320 it holds the header at 300.
    EXPECT_EQ(headerFrame(0).origin.y, 80);
    scrollTo(320);
    EXPECT_EQ(headerFrame(0).origin.y, 300);
}

// Works on attribute objects alone, without showing a view. A copy has to keep the derived type
// and its expansion flag, and equality has to look at type, flag and frame.
TEST_F(WaterfallLayoutTests, GlobalAttributesCopyAndCompareTheirExpansion)
{
    auto a = FYRWaterFallCollectionViewGlobalViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(UICollectionElementKindSectionHeader,
        NSIndexPath::indexPathWithIndex(0));
    a->setFrame(CGRectMake(0, 0, 10, 10));
    a->setExpandContent(true);
    auto b = std::dynamic_pointer_cast<FYRWaterFallCollectionViewGlobalViewLayoutAttributes>(a->copy());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->expandContent());
    EXPECT_TRUE(a->isEqual(*b));
    b->setExpandContent(false);
    EXPECT_FALSE(a->isEqual(*b));
    auto plain = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(UICollectionElementKindSectionHeader,
        NSIndexPath::indexPathWithIndex(0));
    // Path, kind and frame now match, so what is left to differ is the type with its flag.
    plain->setFrame(CGRectMake(0, 0, 10, 10));
    EXPECT_FALSE(a->isEqual(*plain));
    // Puts the flag back so that the frame is the single difference in the last comparison.
    b->setExpandContent(true);
    b->setFrame(CGRectMake(0, 1, 10, 10));
    EXPECT_FALSE(a->isEqual(*b));
}

// Three 100-point columns fit the width: 6 + 300 + 2 * 4 = 314. The first section header starts at
// 90 + 4 = 94, so at offset 180 it is stuck, while the unpinned global header has scrolled away.
TEST_F(WaterfallLayoutTests, RendersColumnsUnderAStickyHeader)
{
    m_layout->setColumnCount(3);
    m_layout->setMinimumInteritemSpacing(4);
    m_layout->setMinimumColumnSpacing(4);
    m_layout->setItemLeadingSpace(6);
    m_layout->setEnableGlobalHeader(true);
    m_layout->setEnableStickySectionHeaders(true);
    m_layout->setSectionHeaderInset({ 4, 0, 4, 0 });
    m_content->globalHeader = { 320, 90 };
    m_content->headers = repeated(2, { 320, 32 });
    std::vector<CGSize> section;
    const CGFloat heights[] = { 120, 70, 95, 60, 140, 80, 110, 65, 90 };
    for (CGFloat h : heights)
        section.push_back({ 100, h });
    m_content->items = { section, section };
    show();
    scrollTo(180);
    // Brings the views in line with the new offset before they are drawn. The picture is for
    // looking at; the test checks just that it could be written.
    m_window->layoutIfNeeded();
    EXPECT_EQ(headerFrame(0).origin.y, 180);
    EXPECT_TRUE(ViewRenderer::writePNG(*m_window, renderArtifact("waterfall-sticky-headers.png")));
}
