/*
 * Drives a picker made of side-by-side wheels through its data source, its layout and injected
 * touches, and checks what it shows and reports. One object serves as data source and delegate:
 * tests change its row counts and titles, reload the picker, and read the selections it has
 * recorded. Data changes need a reload, and geometry is read after a layout pass. Scrolls and
 * settling run on a virtual clock, so tests advance it before expecting a final offset or a
 * report. In the standard 375 by 250 frame each row is 67 high, and a wheel resting on row n has
 * the offset n * 67.
 */
#include "QVBluetoothUIKit/CardCollectionViewLayout/FYRCardCollectionViewLayout.h"
#include "QVBluetoothUIKit/ValuePickers/QVWVRowCell.h"
#include "QVBluetoothUIKit/ValuePickers/QVWValuePicker.h"
#include "ScreenArtifacts.h"
#include "graphics/UIColor.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UIPanGestureRecognizer.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stands in for the picker's owner on both sides: it answers from fields that tests change freely
// and records selections. The row counts also decide the number of columns, so the two cannot
// disagree.
class Columns : public QVWValuePickerDataSource, public QVWValuePickerDelegate {
public:
    long numOfColumnInValuePicker(QVWValuePicker&) override { return static_cast<long>(rows.size()); }
    // The index is not checked, so the picker must ask only about columns below the count given
    // above.
    long valuePickerNumOfRowInColumn(QVWValuePicker&, long column) override { return rows[static_cast<std::size_t>(column)]; }
    std::string valuePickerValueStringForRowInColumn(QVWValuePicker&, long row, long column) override
    {
        // Makes each text unique while a column has at most 100 rows: row 5 of column 1 reads
        // "105".
        return std::to_string(column * 100 + row);
    }
    std::optional<std::string> valuePickerTitleForColumn(QVWValuePicker&, long column) override
    {
        // A column missing from the map yields no title at all, which is not the same as an empty
        // one.
        auto it = titles.find(column);
        return it == titles.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    CGPoint valuePickerOffsetForTitleAtColumn(QVWValuePicker&, long) override { return { 24, 2 }; }
    void valuePickerDidSelectRowInColumn(QVWValuePicker&, long row, long column) override { reports.emplace_back(row, column); }

    std::vector<long> rows { 24, 60 };
    std::map<long, std::string> titles { { 0, "h" }, { 1, "min" } };
    // Selections in the order they arrived, each as row first and column second.
    std::vector<std::pair<long, long>> reports;
};

// Shifts the rows' texts of each column sideways.
class ShiftedColumns : public Columns {
public:
    std::optional<CGPoint> valuePickerOffsetForValueStringAtColumn(QVWValuePicker&, long column) override
    {
        return CGPointMake(column == 0 ? -30 : 25, 0);
    }
};

// Starts each test with a window holding a laid-out picker of two columns, with 24 and 60 rows.
// The clock is declared first and is therefore destroyed after the window and the picker.
class ValuePickerTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = UIWindow::make();
        window->makeKeyAndVisible();
        columns = std::make_shared<Columns>();
        build(columns);
    }

    // Replaces the current picker with one that reads from the given source. The picker is loaded
    // at 200 by 200 and resized only once it is in the window, so the final geometry has to come
    // from the layout pass at the end, not from the frame it was created with.
    void build(const std::shared_ptr<Columns>& source)
    {
        if (picker)
            picker->removeFromSuperview();
        picker = QVWValuePicker::make(CGRectMake(0, 200, 200, 200));
        picker->setDataSource(source);
        picker->setDelegate(source);
        picker->reloadAllData();
        window->addSubview(picker);
        picker->setFrame(CGRectMake(0, 417, 375, 250));
        window->layoutIfNeeded();
    }

    // Valid only for a column that currently has a wheel, as the index is not checked.
    std::shared_ptr<UICollectionView> wheel(long column) { return picker->collectionViews()[static_cast<std::size_t>(column)]; }

    // Drags a wheel by dy and holds still before lifting, so that it does not fling.
    void drag(long column, CGFloat dy) { TouchInjector::turnWheel(*wheel(column), -1, dy); }

    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<Columns> columns;
    std::shared_ptr<QVWValuePicker> picker;
};

} // namespace

TEST_F(ValuePickerTest, ColumnsShareTheWidthUnderTheBarAndShowThreeRows)
{
    // 250 high: 49 for the bar, 201 for the wheels, rows of 67.
    struct Case {
        std::vector<long> rows;
        CGFloat columnWidth;
    };
    // The same picker goes through all cases: from the fixture's two columns it drops to one, then
    // grows to two and three. The widths are 375 divided by the count.
    const Case cases[] = { { { 10 }, 375 }, { { 10, 20 }, 187.5 }, { { 10, 20, 30 }, 125 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.size());
        columns->rows = c.rows;
        picker->reloadAllData();
        window->layoutIfNeeded();
        // Stops the test on a wrong count, since the loop below indexes the wheels by column.
        ASSERT_EQ(picker->collectionViews().size(), c.rows.size());
        EXPECT_EQ(picker->columTitles().size(), c.rows.size());
        EXPECT_EQ(picker->controlContainerView()->frame(), CGRectMake(0, 0, 375, 49));
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const auto& view = picker->collectionViews()[i];
            // Each wheel lies in a clipping container that carries the column's position, so the
            // wheel's own frame starts at zero.
            EXPECT_EQ(view->superview()->frame(), CGRectMake(i * c.columnWidth, 49, c.columnWidth, 201));
            EXPECT_TRUE(view->superview()->clipsToBounds());
            EXPECT_EQ(view->frame(), CGRectMake(0, 0, c.columnWidth, 201));
            const auto& layout = static_cast<FYRCardCollectionViewLayout&>(*view->collectionViewLayout());
            EXPECT_EQ(layout.itemSize(), CGSizeMake(c.columnWidth, 67));
        }
        // The lines mark the edges of the middle row: 49 + 67 = 116 and 116 + 67 = 183. Both are
        // inset by 10 on each side, which leaves 355 of 375.
        EXPECT_EQ(picker->separatorLine1()->frame(), CGRectMake(10, 116, 355, 0.5));
        EXPECT_EQ(picker->separatorLine2()->frame(), CGRectMake(10, 183, 355, 0.5));
        // Being the last subview, the line is drawn above the wheels.
        EXPECT_EQ(picker->subviews().back(), picker->separatorLine2());
    }
}

TEST_F(ValuePickerTest, TheBarHoldsCancelTitleAndConfirm)
{
    picker->setTitle(std::string("Bedtime"));
    window->layoutIfNeeded();
    const auto& bar = *picker->controlContainerView();
    EXPECT_EQ(bar.titleLabel()->text(), "Bedtime");
    EXPECT_EQ(picker->cancleButton()->titleForState(UIControlStateNormal), "Cancel");
    EXPECT_EQ(picker->confirmButton()->titleForState(UIControlStateNormal), "OK");
    const CGRect cancel = picker->cancleButton()->frame();
    const CGRect confirm = picker->confirmButton()->frame();
    EXPECT_EQ(cancel.minX(), 0);
    EXPECT_EQ(cancel.height(), 49);
    EXPECT_EQ(confirm.maxX(), 375);
    // The title fills exactly the space between the two buttons, whatever width their texts need.
    EXPECT_EQ(bar.titleLabel()->frame().minX(), cancel.maxX());
    EXPECT_EQ(bar.titleLabel()->frame().maxX(), confirm.minX());
    // Starting at 48.49 with a height of 0.51, the line ends flush with the bar's lower edge at
    // 49.
    EXPECT_EQ(bar.separatorLine()->frame(), CGRectMake(10, 49 - 0.51, 355, 0.51));
}

TEST_F(ValuePickerTest, UnitLabelsSitBesideTheMiddleRow)
{
    const auto& unit = picker->columTitles()[1];
    EXPECT_EQ(unit->text(), "min");
    const CGSize size = unit->frame().size;
    // Column 1 is centred at 281.25, the wheels at 49 + 100.5.
    EXPECT_EQ(unit->frame(), CGRectMake(281.25 + 24, 149.5 - size.height / 2 + 2, size.width, size.height));

    // A column without a title keeps what its label had.
    columns->titles.erase(1);
    columns->rows = { 24, 60 };
    picker->reloadAllData();
    EXPECT_EQ(unit->text(), "min");
    EXPECT_EQ(unit->frame().size, size);
}

// A wheel is shifted by widening it rather than moving its container. For -30 it spans -60 to
// 187.5, so its middle is 63.75, which is 30 left of the column's 93.75; the container cuts off
// what sticks out.
TEST_F(ValuePickerTest, TheValueOffsetMovesTheRowsWhileTheColumnClipsThem)
{
    auto shifted = std::make_shared<ShiftedColumns>();
    build(shifted);
    // dx < 0: the wheel starts 2 dx to the left, wider by 2 |dx|; dx > 0: wider by 2 dx.
    EXPECT_EQ(wheel(0)->frame(), CGRectMake(-60, 0, 247.5, 201));
    EXPECT_EQ(wheel(1)->frame(), CGRectMake(0, 0, 237.5, 201));
    EXPECT_EQ(wheel(0)->frame().midX(), 187.5 / 2 - 30);
    EXPECT_EQ(wheel(1)->frame().midX(), 187.5 / 2 + 25);
    // The unit follows the shift too.
    EXPECT_EQ(picker->columTitles()[0]->frame().minX(), 187.5 / 2 + 24 - 30);
}

TEST_F(ValuePickerTest, SelectingRowsFromCode)
{
    EXPECT_EQ(picker->selectedRowInColumn(0), 0);
    picker->setSelectedRow(13, 0, false);
    picker->setSelectedRow(59, 1, false);
    window->layoutIfNeeded();
    EXPECT_EQ(picker->selectedRowInColumn(0), 13);
    EXPECT_EQ(picker->selectedRowInColumn(1), 59);
    EXPECT_EQ(wheel(0)->contentOffset(), CGPointMake(0, 13 * 67));
    // Rows outside 0 to 23 are ignored, not clamped: 24 is the first one past the end, and the
    // selection stays at 13 instead of moving to 23.
    for (long row : { -1L, 24L, 1000L }) {
        picker->setSelectedRow(row, 0, false);
        window->layoutIfNeeded();
        EXPECT_EQ(picker->selectedRowInColumn(0), 13) << row;
    }
    // Setting a row in a column that does not exist has no effect, and asking for one gives
    // kNotFound, for negative columns too.
    picker->setSelectedRow(3, 7, false);
    EXPECT_EQ(picker->selectedRowInColumn(7), QVWValuePicker::kNotFound);
    EXPECT_EQ(picker->selectedRowInColumn(-1), QVWValuePicker::kNotFound);
    EXPECT_TRUE(columns->reports.empty()) << "rows set from code are not reported";

    // Animated, the end of the scroll reports the row.
    picker->setSelectedRow(20, 0, true);
    // Gives the animated scroll time to end, because the report comes from its end and not from
    // the call.
    clock.advance(1);
    EXPECT_EQ(columns->reports, (std::vector<std::pair<long, long>> { { 20, 0 } }));
}

TEST_F(ValuePickerTest, NoColumnsNoWheels)
{
    columns->rows = {};
    picker->reloadAllData();
    EXPECT_TRUE(picker->collectionViews().empty());
    EXPECT_TRUE(picker->columTitles().empty());
    EXPECT_EQ(picker->selectedRowInColumn(0), QVWValuePicker::kNotFound);
    // With no columns left, these calls have nothing to act on and only need to return without
    // failing.
    picker->setSelectedRow(0, 0, true);
    picker->reloadDataInColumn(0);
    window->layoutIfNeeded();
}

TEST_F(ValuePickerTest, FewerColumnsDropOnlyTheLastWheels)
{
    columns->rows = { 10, 20, 30 };
    picker->reloadAllData();
    window->layoutIfNeeded();
    // Holding these pointers keeps the wheels alive, so the test can tell kept ones from rebuilt
    // ones and inspect the dropped one.
    auto first = wheel(0);
    auto second = wheel(1);
    auto third = wheel(2);
    auto lastUnit = picker->columTitles()[2];
    // The loop below reloads until two wheels are left, so it leaves open how many reloads that
    // takes, but it ends only if reloading does drop wheels.
    columns->rows = { 10, 20 };
    // Remove without laying out again: the kept wheels stay where they were.
    while (picker->collectionViews().size() > 2)
        picker->reloadAllData();
    EXPECT_EQ(wheel(0), first);
    EXPECT_EQ(wheel(1), second);
    EXPECT_EQ(third->superview(), nullptr);
    // The dropped wheel is detached from its data source as well as from the view tree, so it asks
    // for no more rows even while someone still holds it.
    EXPECT_FALSE(third->dataSource());
    EXPECT_EQ(lastUnit->superview(), nullptr);
    EXPECT_EQ(picker->columTitles().size(), 2u);
}

// Titles and row sizes are taken up again only when the bounds change. The new title is therefore
// ignored by the first pass and appears once the height goes from 250 to 300, which also makes
// rows (300 - 49) / 3 high.
TEST_F(ValuePickerTest, ALayoutPassWithTheSameBoundsChangesNothing)
{
    const CGRect unit = picker->columTitles()[0]->frame();
    columns->titles[0] = "hours of the day";
    picker->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(picker->columTitles()[0]->text(), "h");
    EXPECT_EQ(picker->columTitles()[0]->frame(), unit);
    picker->setFrame(CGRectMake(0, 367, 375, 300));
    window->layoutIfNeeded();
    EXPECT_EQ(picker->columTitles()[0]->text(), "hours of the day");
    EXPECT_EQ(static_cast<FYRCardCollectionViewLayout&>(*wheel(0)->collectionViewLayout()).itemSize().height, (300 - 49) / 3.0);
}

TEST_F(ValuePickerTest, ADragSettlesOnARowAndReportsIt)
{
    picker->setSelectedRow(5, 1, false);
    window->layoutIfNeeded();
    // Three rows up and a little: the release settles on row 8 and reports it.
    drag(1, -(3 * 67 + 20));
    clock.advance(2);
    EXPECT_EQ(columns->reports, (std::vector<std::pair<long, long>> { { 8, 1 } }));
    EXPECT_EQ(wheel(1)->contentOffset(), CGPointMake(0, 8 * 67));
    EXPECT_EQ(picker->selectedRowInColumn(1), 8);

    // Released more than halfway to the next row: it settles there, animated, and reports it.
    columns->reports.clear();
    // Dragging down lowers the offset: 536 - 40 = 496, or 7.4 rows, which settles back to row 7 at
    // 469.
    drag(1, 40);
    clock.advance(2);
    EXPECT_EQ(columns->reports, (std::vector<std::pair<long, long>> { { 7, 1 } }));
    EXPECT_EQ(wheel(1)->contentOffset(), CGPointMake(0, 7 * 67));

    // Lifted exactly on a row: nothing to settle, and the row is reported all the same.
    columns->reports.clear();
    // Two rows of 67 take the offset from 469 to 603, exactly row 9. The test does not advance the
    // clock here, as no settling animation is needed.
    TouchInjector::turnWheel(*wheel(1), 2, 67);
    EXPECT_EQ(columns->reports, (std::vector<std::pair<long, long>> { { 9, 1 } }));
}

TEST_F(ValuePickerTest, AFlingReportsOnceWhereTheWheelStops)
{
    const CGRect frame = wheel(0)->convertRectToView(wheel(0)->bounds(), nullptr);
    // The finger covers 191 of the wheel's 201 points in 0.08 seconds. Without momentum that is
    // under three rows from row 0, which is why a result above 3 below proves a fling.
    TouchInjector::panAlongPath({ { frame.midX(), frame.maxY() - 5 }, { frame.midX(), frame.minY() + 5 } }, 0.08);
    clock.advance(0.2);
    // The wheel is still turning after 0.2 seconds, and rows it passes on the way must not be
    // reported.
    EXPECT_TRUE(columns->reports.empty());
    clock.advance(20);
    // Must hold before front() is used, which is undefined on an empty vector.
    ASSERT_EQ(columns->reports.size(), 1u);
    const long row = columns->reports.front().first;
    EXPECT_GT(row, 3);
    EXPECT_LE(row, 23);
    EXPECT_EQ(picker->selectedRowInColumn(0), row);
    EXPECT_EQ(wheel(0)->contentOffset().y, row * 67);
}

TEST_F(ValuePickerTest, ATapOnARowTurnsItToTheMiddle)
{
    const CGRect frame = wheel(0)->convertRectToView(wheel(0)->bounds(), nullptr);
    // The row below the middle one.
    EXPECT_TRUE(TouchInjector::tapAtPoint({ frame.midX(), frame.maxY() - 30 }));
    clock.advance(1);
    EXPECT_EQ(columns->reports, (std::vector<std::pair<long, long>> { { 1, 0 } }));
    EXPECT_EQ(picker->selectedRowInColumn(0), 1);
}

TEST_F(ValuePickerTest, RowsTurnFromGreyToBlueTowardsTheMiddle)
{
    picker->setSelectedRow(4, 0, false);
    window->layoutIfNeeded();
    // Reads a row's text colour as whole numbers from 0 to 255. The row has to be on screen, as
    // the wheel has no cell for others; a missing cell fails the check and gives black. Alpha is
    // checked too, so that the change of shade comes from the text colour alone.
    auto textColour = [&](long row) {
        auto cell = std::dynamic_pointer_cast<QVWVRowCell>(wheel(0)->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(row, 0)));
        EXPECT_TRUE(cell);
        CGFloat r = 0, g = 0, b = 0, a = 0;
        if (cell) {
            cell->titleLabel()->textColor()->getRed(&r, &g, &b, &a);
            EXPECT_EQ(cell->alpha(), 1);
            EXPECT_EQ(cell->contentView()->alpha(), 1);
        }
        return std::vector<int> { static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)), static_cast<int>(std::lround(b * 255)) };
    };
    EXPECT_EQ(textColour(4), (std::vector<int> { 30, 171, 225 }));
    EXPECT_EQ(textColour(3), (std::vector<int> { 182, 182, 182 }));
    EXPECT_EQ(textColour(5), (std::vector<int> { 182, 182, 182 }));
    // Halfway out of the band: halfway between the colours.
    wheel(0)->setContentOffset(CGPointMake(0, 4 * 67 + 20));
    window->layoutIfNeeded();
    const auto halfway = textColour(4);
    // Blue is 30, 171, 225, so the halves are 182 - 76 = 106, 182 - 5.5 = 176.5 and 182 + 21.5 =
    // 203.5. The tolerance of 1 accepts rounding either way.
    const int expected[] = { 106, 176, 203 }; // 182 + (blue - 182) / 2, give or take rounding
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(halfway[static_cast<std::size_t>(i)], expected[i], 1) << i;
    // Puts row 4 back in the middle, so the picture shows the wheel at rest.
    picker->setSelectedRow(4, 0, false);
    picker->setTitle(std::string("Hour and minute"));
    window->layoutIfNeeded();
    EXPECT_TRUE(writeScreenPNG(*window, "value-picker.png"));
}
