/*
 * Swipes table rows open and drags them to new places, then checks the cells, the strip of action
 * buttons and the row data. One object serves as data source and delegate: the table asks it what
 * may be swiped or moved, and it changes its own names when a move is reported. Moves and button
 * taps are logged for the tests to read. Swipes and row moves pass through the fixture's drag,
 * which advances the virtual clock and lays the window out before the test looks.
 */
#include "GeometryPrinters.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UITableView.h"
#include "uikit/UITableViewCellReorderControl.h"
#include "uikit/UITableViewRowAction.h"
#include "uikit/UITableViewRowActionStrip.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two sections of named rows that can be swiped (with one action) and moved.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(names.size()); }
    long tableViewNumberOfRowsInSection(UITableView&, long section) override { return static_cast<long>(names[section].size()); }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("cell", path);
        cell->textLabel()->setText(names[path.section][path.row]);
        return cell;
    }
    bool tableViewCanMoveRowAtIndexPath(UITableView&, const NSIndexPath& path) override { return path.section == 0; }
    void tableViewMoveRowAtIndexPathToIndexPath(UITableView&, const NSIndexPath& from, const NSIndexPath& to) override
    {
        auto name = names[from.section][from.row];
        // to.row counts places after the row has been taken out, so the erase has to come first.
        // Moving row 0 to 2 in a, b, c leaves b, c and then inserts at 2: b, c, a.
        names[from.section].erase(names[from.section].begin() + from.row);
        names[to.section].insert(names[to.section].begin() + to.row, name);
        moves.push_back({ from, to });
    }
    std::optional<NSIndexPath> tableViewTargetIndexPathForMoveFromRowAtIndexPathToProposedIndexPath(UITableView&, const NSIndexPath& from,
        const NSIndexPath& proposed) override
    {
        // Answering with the source path sends the row back where it came from; nullopt accepts
        // the table's proposal.
        return keepSections && proposed.section != from.section ? std::optional<NSIndexPath>(from) : std::nullopt;
    }
    std::optional<std::vector<std::shared_ptr<UITableViewRowAction>>> tableViewEditActionsForRowAtIndexPath(UITableView&, const NSIndexPath& path) override
    {
        if (path.section != 0)
            return std::nullopt;
        // The handler keeps a plain this, so the object has to outlive the action. It logs title
        // and row, as in Delete@1.
        return std::vector<std::shared_ptr<UITableViewRowAction>> { UITableViewRowAction::rowActionWithStyle(UITableViewRowActionStyle::Default, "Delete",
            [this](UITableViewRowAction& action, const NSIndexPath& row) { tapped.push_back(action.title() + "@" + std::to_string(row.row)); }) };
    }

    std::vector<std::vector<std::string>> names { { "a", "b", "c" }, { "x", "y" } };
    std::vector<std::pair<NSIndexPath, NSIndexPath>> moves;
    std::vector<std::string> tapped;
    bool keepSections { false };
};

class TableRowEditingTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = UIWindow::make(CGRectMake(0, 0, 320, 480));
        table = UITableView::make(window->bounds());
        table->registerClass<UITableViewCell>("cell");
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }

    CGPoint rowCentre(NSIndexPath path)
    {
        // Row rects are in the table's scrolled coordinates while touches need the window's; a
        // null view asks for those.
        const CGRect row = table->convertRectToView(table->rectForRowAtIndexPath(path), nullptr);
        return CGPointMake(row.midX(), row.midY());
    }

    void drag(CGPoint from, CGPoint to)
    {
        // A short first step, a tenth of the way, shows the direction before the long one: for a
        // swipe of 160 points it is 16.
        ASSERT_TRUE(TouchInjector::panAlongPath({ from, CGPointMake(from.x + (to.x - from.x) / 10, from.y + (to.y - from.y) / 10), to }, 0.4));
        // Gives the motion after the lift time to finish, and the layout then puts the cells where
        // the tests read them.
        clock.advance(0.5);
        window->layoutIfNeeded();
    }

    VirtualClock clock;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UITableView> table;
};

TEST_F(TableRowEditingTest, ALeftSwipeUncoversTheRowsActions)
{
    const CGPoint b = rowCentre({ 0, 1 });
    const CGPoint offset = table->contentOffset();
    drag(CGPointMake(b.x + 100, b.y), CGPointMake(b.x - 60, b.y));
    const auto& strip = table->rowActionStrip();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->row(), (NSIndexPath { 0, 1 }));
    ASSERT_EQ(strip->buttons().size(), 1u);
    // Cell and strip meet without a gap: a strip 80 wide would put the cell at -80 and cover 240
    // to 320.
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 1 })->frame().minX(), -strip->totalWidth());
    EXPECT_EQ(strip->frame().maxX(), 320);
    EXPECT_EQ(table->contentOffset(), offset) << "the swipe does not scroll";

    ASSERT_TRUE(TouchInjector::tapView(*strip->buttons()[0]));
    EXPECT_EQ(rows->tapped, std::vector<std::string> { "Delete@1" });

    // A tap elsewhere only covers the buttons again.
    ASSERT_TRUE(TouchInjector::tapAtPoint(rowCentre({ 0, 2 })));
    EXPECT_FALSE(table->rowActionStrip());
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 1 })->frame().minX(), 0);
    // The tap that closes the row is used up by closing it and does not select the row it hit.
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableRowEditingTest, ShortOrUnsupportedSwipesLeaveRowsClosed)
{
    struct Case {
        NSIndexPath row;
        CGFloat dx;
        CGFloat dy;
    };
    // Too short a swipe, a rightward one, a mostly vertical one, and a row without actions.
    const CGPoint start0 = table->contentOffset();
    for (const Case& c : { Case { { 0, 0 }, -20, 0 }, Case { { 0, 0 }, 120, 0 }, Case { { 0, 0 }, -30, 80 }, Case { { 1, 0 }, -150, 0 } }) {
        SCOPED_TRACE(testing::Message() << c.row.section << "." << c.row.row << " " << c.dx << "," << c.dy);
        const CGPoint start = rowCentre(c.row);
        drag(start, CGPointMake(start.x + c.dx, start.y + c.dy));
        EXPECT_FALSE(table->rowActionStrip());
        EXPECT_EQ(table->cellForRowAtIndexPath(c.row)->frame().minX(), 0);
        // The vertical case may scroll the table, so the next one starts from the same place
        // again.
        table->setContentOffset(start0);
    }
}

TEST_F(TableRowEditingTest, GripsMoveRowsWhereTheDelegateLets)
{
    table->setEditing(true);
    table->selectRowAtIndexPath(NSIndexPath { 0, 0 }, false, UITableViewScrollPosition::None);
    window->layoutIfNeeded();
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 0 })->reorderControl());
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 1, 0 })->reorderControl());

    // Looks the cell up again at each call, since rows change places between drags. It needs a row
    // with a grip, which means section 0.
    auto gripOf = [&](NSIndexPath path) { return TouchInjector::screenPointOfView(*table->cellForRowAtIndexPath(path)->reorderControl()); };
    drag(gripOf({ 0, 0 }), CGPointMake(gripOf({ 0, 0 }).x, rowCentre({ 0, 2 }).y));
    ASSERT_EQ(rows->moves.size(), 1u);
    EXPECT_EQ(rows->moves[0], std::make_pair(NSIndexPath { 0, 0 }, NSIndexPath { 0, 2 }));
    EXPECT_EQ(rows->names[0], (std::vector<std::string> { "b", "c", "a" }));
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath { 0, 2 })) << "the selection moves with its row";
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 2 })->textLabel()->text(), "a");

    // Into the other section, unless the delegate keeps rows in theirs.
    drag(gripOf({ 0, 0 }), CGPointMake(gripOf({ 0, 0 }).x, rowCentre({ 1, 1 }).y));
    ASSERT_EQ(rows->moves.size(), 2u);
    // The names were b, c, a after the first move, so b goes between x and y and c becomes row 0.
    EXPECT_EQ(rows->moves[1].second, (NSIndexPath { 1, 1 }));
    rows->keepSections = true;
    // The table proposes section 1, the delegate answers with { 0, 0 }, and a move to where the
    // row already is goes unreported.
    drag(gripOf({ 0, 0 }), CGPointMake(gripOf({ 0, 0 }).x, rowCentre({ 1, 0 }).y));
    EXPECT_EQ(rows->moves.size(), 2u) << "snapped back";
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 0 })->frame().minY(), table->rectForRowAtIndexPath({ 0, 0 }).minY());

    // A drag that does not start on a grip scrolls as usual.
    const CGPoint c = rowCentre({ 0, 0 });
    drag(CGPointMake(40, c.y), CGPointMake(40, c.y + 60));
    EXPECT_EQ(rows->moves.size(), 2u);
}

} // namespace
