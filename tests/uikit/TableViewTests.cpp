/*
 * Runs a table view inside a real window, with injected touches and a simulated clock, and checks
 * how it makes cells, measures rows, tracks selection, edits, applies updates and pins headers.
 * The table tests start from makeTable, which registers a counting cell class, attaches a data
 * source backed by a vector of row counts and lays out the window, so cells exist before the first
 * check. A test then changes the delegate, the row counts or the offset, lays out or announces the
 * change where needed, and reads the result back from the table. The last two tests lay out and
 * select single cells without a table.
 */
#include "GeometryPrinters.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UILabel.h"
#include "uikit/UITableView.h"
#include "uikit/UITableViewCellEditControl.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Counts the cells made and prepared for reuse.
class CountingCell : public UITableViewCell {
public:
    CountingCell(UITableViewCellStyle style, std::optional<std::string> identifier)
        : UITableViewCell(style, std::move(identifier))
    {
        ++s_made;
    }
    // The base class runs first, so its own reset still happens before the reuse is counted.
    void prepareForReuse() override
    {
        UITableViewCell::prepareForReuse();
        ++prepared;
    }

    // Shared by all cells of the class and kept from one test to the next, which is why SetUp sets
    // it back to zero.
    static inline int s_made = 0;
    // Counted per cell: a value above zero proves that this very object was used for a row before.
    int prepared { 0 };
};

// Each entry of rows is one section and its value is the number of rows there, so { 10, 3 } is two
// sections. Changing the vector tells the table nothing; a test must follow it with a reload or
// with matching insert and delete calls.
class DataSource : public UITableViewDataSource {
public:
    explicit DataSource(std::vector<long> rows) : rows(std::move(rows)) { }
    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(rows.size()); }
    long tableViewNumberOfRowsInSection(UITableView&, long section) override { return rows[section]; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) override
    {
        // The identifier has to match the one registered in makeTable. The overload that takes a
        // path yields a cell even with an empty pool, so the result is used without a null check.
        auto cell = table.dequeueReusableCellWithIdentifier("cell", path);
        // Written on every request, because a reused cell may have shown another row. Row 2001 of
        // section 0 reads "0.2001", which lets a test tell whose content a cell carries.
        cell->textLabel()->setText(std::to_string(path.section) + "." + std::to_string(path.row));
        return cell;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(UITableView&, long section) override
    {
        // Without a title a plain table gives the section no header height, so rows start at 0
        // unless a delegate supplies a height.
        return titledHeaders ? std::optional<std::string>("Section " + std::to_string(section)) : std::nullopt;
    }

    std::vector<long> rows;
    bool titledHeaders { false };
};

// Implements nothing: the table's own properties decide.
class PlainDelegate : public UITableViewDelegate { };

// Implements the optional methods and writes down selection changes.
class FullDelegate : public UITableViewDelegate {
public:
    // Heights repeat in threes: rows 0, 1 and 2 are 30, 40 and 50 points, and row 3 is 30 again.
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView&, const NSIndexPath& path) override { return 30 + path.row % 3 * 10; }
    std::optional<CGFloat> tableViewHeightForHeaderInSection(UITableView&, long) override { return 25; }
    // The style None keeps the edit control away in ordinary editing, but not when multiple
    // selection during editing is allowed.
    std::optional<UITableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(UITableView&, const NSIndexPath&) override
    {
        return UITableViewCellEditingStyle::None;
    }
    void tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override { events.push_back("select " + std::to_string(path.row)); }
    void tableViewDidDeselectRowAtIndexPath(UITableView&, const NSIndexPath& path) override
    {
        events.push_back("deselect " + std::to_string(path.row));
    }
    void tableViewWillDisplayCellForRowAtIndexPath(UITableView&, UITableViewCell&, const NSIndexPath&) override { ++displayed; }

    // Selections and deselections share one list, so their order relative to each other can be
    // checked.
    std::vector<std::string> events;
    int displayed { 0 };
};

class TableViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Must come before any table is built, or cells from an earlier test would be counted
        // here.
        CountingCell::s_made = 0;
        window = UIWindow::make();
        window->makeKeyAndVisible();
    }

    // Builds a table that is ready to be queried. The class and the data source are in place
    // before the layout pass, since that pass asks for the first cells. A second call in the same
    // test replaces the fixture's data source.
    std::shared_ptr<UITableView> makeTable(std::vector<long> rows, UITableViewStyle style = UITableViewStyle::Plain)
    {
        // The height is ten default rows of 44 points, and many of the expected numbers below
        // depend on it.
        auto table = UITableView::make(CGRectMake(0, 100, 320, 440), style);
        table->registerClass<CountingCell>("cell");
        dataSource = std::make_shared<DataSource>(std::move(rows));
        table->setDataSource(dataSource);
        window->addSubview(table);
        // Without this pass the table would have no cells yet, and a test that counts them at once
        // would find none.
        window->layoutIfNeeded();
        return table;
    }

    // Works only for a row that is on screen, as other rows have no cell to tap. A failed ASSERT
    // leaves this helper but not the calling test, which goes on to its own checks.
    void tapRow(UITableView& table, const NSIndexPath& path)
    {
        ASSERT_TRUE(table.cellForRowAtIndexPath(path)) << path.row << " is not on screen";
        ASSERT_TRUE(TouchInjector::tapView(*table.cellForRowAtIndexPath(path)));
    }

    // Declared first, so it is constructed before the window and destroyed after the window and
    // the data source.
    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<DataSource> dataSource;
};

// Drops the section, so the result is unambiguous only for paths from a single section.
std::vector<long> rowsOf(const std::vector<NSIndexPath>& paths)
{
    std::vector<long> rows;
    for (const auto& path : paths)
        rows.push_back(path.row);
    return rows;
}

} // namespace

TEST_F(TableViewTest, TenThousandRowsMakeOnlyTheVisibleCellsAndScrollingReusesThem)
{
    auto table = makeTable({ 10'000 });
    // 440 points of 44-point rows.
    EXPECT_EQ(CountingCell::s_made, 10);
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(rowsOf(table->indexPathsForVisibleRows()), (std::vector<long> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ(table->contentSize(), CGSizeMake(320, 440'000));

    table->reloadData();
    EXPECT_EQ(CountingCell::s_made, 10) << "a reload reuses the cells it had";

    // A step of 17 does not divide 44, so most stops cut a row at both edges. At offset 17 the
    // view ends at 457 and shows rows 0 to 10, eleven cells, which is where the limit of 11 below
    // comes from.
    for (CGFloat y = 0; y < 44 * 2000; y += 17)
        table->setContentOffset({ 0, y });
    // The loop stops at 87,992; this offset of 88,000 puts the top edge of row 2000 exactly at the
    // top of the view.
    table->setContentOffset({ 0, 44 * 2000 });
    EXPECT_LE(CountingCell::s_made, 11);
    EXPECT_LE(table->visibleCells().size(), 11u);
    EXPECT_EQ(table->indexPathsForVisibleRows().front().row, 2000);
    auto cell = std::dynamic_pointer_cast<CountingCell>(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(2001, 0)));
    ASSERT_TRUE(cell);
    // A fresh cell would have 0 here, so this shows the row was served from the pool.
    EXPECT_GT(cell->prepared, 0);
    EXPECT_EQ(cell->textLabel()->text(), "0.2001");
    // Cell frames are in content coordinates: the y of 88,044 does not depend on the current
    // offset.
    EXPECT_EQ(cell->frame(), CGRectMake(0, 2001 * 44, 320, 44));
    EXPECT_EQ(cell->superview(), table.get());
}

TEST_F(TableViewTest, AFlingThroughTheRowsKeepsTheCellCountFlat)
{
    auto table = makeTable({ 10'000 });
    // Keeps the window's safe area out of the offsets, so they depend on the gesture alone.
    table->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::Never);
    // The finger moves up 350 points in a tenth of a second and stays within the table, which
    // spans 100 to 540. Drag and coasting together come to about 2,100 points, just above the
    // 2,000 checked below.
    TouchInjector::panAlongPath({ { 160, 500 }, { 160, 150 } }, 0.1);
    // Gives the deceleration ample simulated time to run out before the offset is read.
    clock.advance(10);
    // 3.5 points per millisecond carry the content about 1,750 points past the lift.
    EXPECT_GT(table->contentOffset().y, 2000);
    EXPECT_LE(CountingCell::s_made, 11);
}

TEST_F(TableViewTest, OptionalDelegateMethodsDecideOnlyWhenImplemented)
{
    struct Case {
        const char* name;
        std::shared_ptr<UITableViewDelegate> delegate;
        UITableViewStyle style;
        // The y is the header height plus the height of row 0, and the height is that of row 1, so
        // one rectangle checks three answers. With everything implemented that is 25 + 30 = 55 and
        // 40.
        CGRect secondRow;
        CGFloat headerHeight;
        bool editControlWhileEditing;
    };
    const Case cases[] = {
        { "nothing implemented, plain", std::make_shared<PlainDelegate>(), UITableViewStyle::Plain, CGRectMake(0, 44, 320, 44), 0, true },
        { "nothing implemented, grouped", std::make_shared<PlainDelegate>(), UITableViewStyle::Grouped, CGRectMake(0, 18 + 44, 320, 44), 18, true },
        { "no delegate", nullptr, UITableViewStyle::Plain, CGRectMake(0, 44, 320, 44), 0, true },
        { "all implemented", std::make_shared<FullDelegate>(), UITableViewStyle::Plain, CGRectMake(0, 25 + 30, 320, 40), 25, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = makeTable({ 5, 5 }, c.style);
        // The table has already been laid out with its own heights, so this also checks that a new
        // delegate makes it measure again.
        table->setDelegate(c.delegate);
        table->layoutIfNeeded();
        EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)), c.secondRow);
        EXPECT_EQ(table->rectForHeaderInSection(1).size.height, c.headerHeight);
        table->setEditing(true);
        auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
        ASSERT_TRUE(cell);
        // Holds in all four cases: the style None takes away the control, not the editing state.
        EXPECT_EQ(cell->isEditing(), true);
        EXPECT_EQ(cell->showsEditControl(), c.editControlWhileEditing);
        // The window would otherwise keep this table under the one from the next pass.
        table->removeFromSuperview();
    }
}

TEST_F(TableViewTest, RowsOfDifferentHeightsAreFoundByPoint)
{
    auto table = makeTable({ 3, 4 });
    auto delegate = std::make_shared<FullDelegate>();
    table->setDelegate(delegate);
    table->layoutIfNeeded();
    // Section 0: header 25, rows 30, 40, 50; section 1 starts at 145 with its header.
    struct Case {
        CGPoint point;
        std::optional<NSIndexPath> expected;
    };
    // A row owns its top edge but not its bottom one: 54.9 is still row 0, while 55 is row 1.
    // Section 0 ends at 25 + 30 + 40 + 50 = 145, and the next header reaches to 170, so 150 hits
    // no row and 170 is the first row of section 1. The content ends at 320, far above 5000, and x
    // = -1 lies left of it.
    const Case cases[] = {
        { { 10, 10 }, std::nullopt },
        { { 10, 25 }, NSIndexPath::indexPathForRow(0, 0) },
        { { 10, 54.9 }, NSIndexPath::indexPathForRow(0, 0) },
        { { 10, 55 }, NSIndexPath::indexPathForRow(1, 0) },
        { { 10, 144 }, NSIndexPath::indexPathForRow(2, 0) },
        { { 10, 150 }, std::nullopt },
        { { 10, 170 }, NSIndexPath::indexPathForRow(0, 1) },
        { { 10, 5000 }, std::nullopt },
        { { -1, 30 }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.point));
        EXPECT_EQ(table->indexPathForRowAtPoint(c.point), c.expected);
    }
    // All seven rows fit, as the content is 320 points tall in a view of 440. Equality means each
    // cell was announced once after the delegate was set, and the lookups above announced none.
    EXPECT_EQ(delegate->displayed, static_cast<int>(table->visibleCells().size()));
}

TEST_F(TableViewTest, ATapSelectsOneRowAtATime)
{
    auto table = makeTable({ 20 });
    auto delegate = std::make_shared<FullDelegate>();
    table->setDelegate(delegate);
    // The delegate changes the row heights, so the cells must move to their new places before a
    // tap is aimed at them.
    table->layoutIfNeeded();
    tapRow(*table, NSIndexPath::indexPathForRow(2, 0));
    tapRow(*table, NSIndexPath::indexPathForRow(5, 0));
    tapRow(*table, NSIndexPath::indexPathForRow(5, 0));
    // The old row is deselected before the new one is selected. Tapping row 5 again reports a
    // second selection and no deselection.
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "select 2", "deselect 2", "select 5", "select 5" }));
    EXPECT_EQ(table->indexPathForSelectedRow(), NSIndexPath::indexPathForRow(5, 0));
    EXPECT_TRUE(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(5, 0))->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 0))->isSelected());

    // Editing without selection during editing: taps do nothing.
    table->setEditing(true);
    // No selection is reported as nullopt, not as an empty list.
    EXPECT_EQ(table->indexPathsForSelectedRows(), std::nullopt);
    // Leaves just what the next tap causes for the check on emptiness.
    delegate->events.clear();
    tapRow(*table, NSIndexPath::indexPathForRow(1, 0));
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(TableViewTest, EditingWithMultipleSelectionTicksRowsOnAndOff)
{
    auto table = makeTable({ 20 });
    auto delegate = std::make_shared<FullDelegate>();
    table->setDelegate(delegate);
    table->setAllowsMultipleSelectionDuringEditing(true);
    table->setEditing(true, false);
    table->layoutIfNeeded();
    EXPECT_EQ(table->indexPathsForSelectedRows(), std::nullopt);

    // The second tap on row 1 takes it out again, leaving 3 and 6. All of these rows are on
    // screen: row 6 spans 265 to 295.
    for (long row : { 1, 3, 6, 1 })
        tapRow(*table, NSIndexPath::indexPathForRow(row, 0));
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "select 1", "select 3", "select 6", "deselect 1" }));
    ASSERT_TRUE(table->indexPathsForSelectedRows());
    EXPECT_EQ(rowsOf(*table->indexPathsForSelectedRows()), (std::vector<long> { 3, 6 }));

    // The tick mark is the edit control, found by its class name, and follows the selection.
    auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(3, 0));
    // The delegate returns the editing style None, yet the control is expected: multiple selection
    // during editing brings its own tick marks. If the search finds nothing, the pointer stays
    // null and the assertion stops the test before the cast.
    std::shared_ptr<UIView> control;
    for (const auto& subview : cell->subviews())
        if (subview->className() == "UITableViewCellEditControl")
            control = subview;
    ASSERT_TRUE(control);
    EXPECT_TRUE(std::static_pointer_cast<UITableViewCellEditControl>(control)->isSelected());
    table->layoutIfNeeded();
    // The content makes room by moving right by the width of the control, and returns to 0 once
    // editing ends.
    EXPECT_EQ(cell->contentView()->frame().origin.x, UITableViewCellEditControl::kWidth);

    table->setEditing(false, false);
    table->layoutIfNeeded();
    EXPECT_EQ(table->indexPathsForSelectedRows(), std::nullopt);
    EXPECT_EQ(cell->contentView()->frame().origin.x, 0);
    // The control has to leave the cell altogether; hiding it would not pass.
    for (const auto& subview : cell->subviews())
        EXPECT_NE(subview->className(), "UITableViewCellEditControl");
}

// Follows three selected rows through three updates. Inserting at 3 leaves row 2 and moves row 5
// to 6; deleting row 2 drops its selection and moves 6 back to 5; a new section 0 turns section 0
// into 1 and section 1 into 2. What remains is row 5 of section 1 and row 1 of section 2.
TEST_F(TableViewTest, InsertingAndDeletingRowsMovesTheSelectionWithTheRows)
{
    auto table = makeTable({ 10, 3 });
    table->setAllowsMultipleSelection(true);
    for (long row : { 2, 5 })
        table->selectRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0), false, UITableViewScrollPosition::None);
    table->selectRowAtIndexPath(NSIndexPath::indexPathForRow(1, 1), false, UITableViewScrollPosition::None);

    // The counts change before the table is told, and must equal the old count plus the change: 10
    // + 1 = 11.
    dataSource->rows = { 11, 3 };
    table->insertRowsAtIndexPaths({ NSIndexPath::indexPathForRow(3, 0) }, UITableViewRowAnimation::Automatic);
    dataSource->rows = { 10, 3 };
    table->deleteRowsAtIndexPaths({ NSIndexPath::indexPathForRow(2, 0) }, UITableViewRowAnimation::Automatic);
    dataSource->rows = { 10, 3, 4 };
    table->beginUpdates();
    table->insertSections({ 0 }, UITableViewRowAnimation::None);
    // The data takes its final shape inside the batch. The count of 4 checked for section 0 below
    // shows that the table goes by the rows present at endUpdates, not at beginUpdates.
    dataSource->rows = { 4, 10, 3 };
    table->endUpdates();

    const std::vector<NSIndexPath> expected { NSIndexPath::indexPathForRow(5, 1), NSIndexPath::indexPathForRow(1, 2) };
    EXPECT_EQ(table->indexPathsForSelectedRows(), expected);
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    // Four rows and then five more put this one at 396 to 440, the last place still on screen, so
    // it has a cell to ask.
    EXPECT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(5, 1))->isSelected(), true);

    table->reloadData();
    EXPECT_EQ(table->indexPathsForSelectedRows(), std::nullopt);
}

TEST_F(TableViewTest, ScrollingToARowPlacesItAsAsked)
{
    auto table = makeTable({ 100 });
    table->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::Never);
    struct Case {
        UITableViewScrollPosition position;
        CGFloat offset;
    };
    // Row 50 spans 2,200 to 2,244. Top uses its upper edge; Middle takes its centre, 2,222, less
    // half the view, giving 2,002; Bottom takes its lower edge less the whole view, giving 1,804.
    const Case cases[] = {
        { UITableViewScrollPosition::Top, 50 * 44 },
        { UITableViewScrollPosition::Middle, 50 * 44 + 22 - 220 },
        { UITableViewScrollPosition::Bottom, 51 * 44 - 440 },
    };
    for (const Case& c : cases) {
        table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(50, 0), c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset);
        EXPECT_TRUE(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(50, 0)));
    }
    // The last row cannot come to the top.
    table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(99, 0), UITableViewScrollPosition::Top, true);
    // This scroll is animated, so the offset is final only after simulated time has passed. Row 99
    // starts at 4,356, but the offset stops at 4,400 - 440 = 3,960.
    clock.advance(1);
    EXPECT_EQ(table->contentOffset().y, 100 * 44 - 440);
}

TEST_F(TableViewTest, PlainHeadersStayAtTheTopUntilTheirSectionEnds)
{
    dataSource = nullptr;
    auto table = makeTable({ 10, 10 });
    table->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::Never);
    // The first layout found no titles, so the reload is needed to bring the headers in.
    dataSource->titledHeaders = true;
    table->reloadData();
    // Section 0: header 28 + 440 of rows; section 1 from 468.
    table->setContentOffset({ 0, 100 });
    ASSERT_TRUE(table->headerViewForSection(0));
    EXPECT_EQ(table->headerViewForSection(0)->frame().origin.y, 100);
    table->setContentOffset({ 0, 450 });
    // The header would sit at 450, but it may not reach past the end of its section at 468. It is
    // pushed up to 440, with its first 10 points out of view.
    EXPECT_EQ(table->headerViewForSection(0)->frame().origin.y, 468 - 28);
    ASSERT_TRUE(table->headerViewForSection(1));
    EXPECT_EQ(table->headerViewForSection(1)->frame().origin.y, 468);
    table->setContentOffset({ 0, 600 });
    EXPECT_FALSE(table->headerViewForSection(0));
}

TEST_F(TableViewTest, DequeueingNeedsARegisteredClassOrAPooledCell)
{
    auto table = makeTable({ 1 });
    // Without a path, an unregistered identifier and an empty pool give null; with a path the
    // table still hands out a cell.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("unknown"), nullptr);
    EXPECT_TRUE(table->dequeueReusableCellWithIdentifier("unknown", NSIndexPath::indexPathForRow(0, 0)));
    auto cell = table->dequeueReusableCellWithIdentifier("cell");
    ASSERT_TRUE(std::dynamic_pointer_cast<CountingCell>(cell));
    EXPECT_EQ(cell->reuseIdentifier(), "cell");
}

TEST_F(TableViewTest, ADroppedTableFreesItselfAndItsCells)
{
    auto table = makeTable({ 50 });
    std::weak_ptr<UITableView> weakTable = table;
    std::weak_ptr<UITableViewCell> weakCell = table->visibleCells().front();
    // Moves rows 0 to 9 off screen, so the cell watched here has been through the reuse pool by
    // the time the table goes.
    table->setContentOffset({ 0, 44 * 20 });
    // The window holds one reference and the local variable another; once both are gone, a cell
    // that owned its table would keep the two alive and fail the checks.
    table->removeFromSuperview();
    table.reset();
    EXPECT_TRUE(weakTable.expired());
    EXPECT_TRUE(weakCell.expired());
}

TEST_F(TableViewTest, CellStylesPlaceTheirLabelsBesideTheAccessory)
{
    struct Case {
        const char* name;
        UITableViewCellStyle style;
        UITableViewCellAccessoryType accessory;
    };
    const Case cases[] = {
        { "default", UITableViewCellStyle::Default, UITableViewCellAccessoryType::None },
        { "value1", UITableViewCellStyle::Value1, UITableViewCellAccessoryType::None },
        { "value1 with disclosure", UITableViewCellStyle::Value1, UITableViewCellAccessoryType::DisclosureIndicator },
        { "subtitle with check mark", UITableViewCellStyle::Subtitle, UITableViewCellAccessoryType::Checkmark },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = UITableViewCell::make(c.style, "cell");
        cell->setFrame(CGRectMake(0, 0, 320, 60));
        cell->textLabel()->setText("Name");
        // The default style has no detail label, so the pointer is null there.
        if (auto detail = cell->detailTextLabel())
            detail->setText("Value");
        cell->setAccessoryType(c.accessory);
        cell->layoutIfNeeded();
        const CGRect content = cell->contentView()->frame();
        const CGRect text = cell->textLabel()->frame();
        EXPECT_EQ(text.minX(), UITableViewCell::kMargin);
        EXPECT_EQ(cell->detailTextLabel() == nullptr, c.style == UITableViewCellStyle::Default);
        if (c.accessory == UITableViewCellAccessoryType::None) {
            EXPECT_EQ(content, CGRectMake(0, 0, 320, 60));
        } else {
            // The mark sits at the right margin; the text ends a gap before it.
            EXPECT_LT(content.width(), 320);
            EXPECT_LT(content.maxX() - UITableViewCell::kMargin, 320 - UITableViewCell::kMargin);
        }
        if (c.style == UITableViewCellStyle::Value1) {
            const CGRect detail = cell->detailTextLabel()->frame();
            // Measured against the content width, so the label moves left together with the
            // content when a disclosure mark takes up space.
            EXPECT_EQ(detail.maxX(), content.width() - UITableViewCell::kMargin);
            EXPECT_LE(text.maxX(), detail.minX());
        }
        if (c.style == UITableViewCellStyle::Subtitle) {
            const CGRect detail = cell->detailTextLabel()->frame();
            EXPECT_EQ(detail.minY(), text.maxY());
            // Equal gaps above and below make the top and bottom edges add up to the cell height:
            // a pair from 10 to 50 gives 60.
            EXPECT_NEAR(text.minY() + detail.maxY(), 60, 0.01) << "the pair is centred";
        }
    }
}

TEST_F(TableViewTest, SelectionShowsTheBackgroundUnlessTheStyleIsNone)
{
    for (auto style : { UITableViewCellSelectionStyle::Default, UITableViewCellSelectionStyle::None }) {
        auto cell = UITableViewCell::make();
        cell->setSelectionStyle(style);
        cell->setSelected(true, false);
        // Being in the cell's view tree is what counts as shown, so the background view exists for
        // both styles.
        const bool shown = cell->selectedBackgroundView()->superview() == cell.get();
        EXPECT_EQ(shown, style != UITableViewCellSelectionStyle::None);
        cell->setSelected(false, true);
        // The deselection is animated, and the background leaves the cell after the fade; the
        // extra tenth of a second puts the clock safely past its end.
        clock.advance(UITableViewCell::kSelectionFadeDuration + 0.1);
        EXPECT_EQ(cell->selectedBackgroundView()->superview(), nullptr);
    }
}
