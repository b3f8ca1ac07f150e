/*
 * Tests a picker with two wheels through touches, calls from code and reloads. Source plays both
 * data source and delegate: its rows vector decides the number of wheels and their lengths, and it
 * records each selection reported to it. The fixture puts the picker in a window at a known
 * height, so tests can aim touches at rows by counting 26 points from the centre line. Wheels turn
 * on the virtual clock, so a test has to advance it before reading where one settled.
 */
#include "GeometryPrinters.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UILabel.h"
#include "uikit/UIPickerView.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class Source : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    // One entry in rows makes one wheel, so changing the vector and reloading changes both the
    // wheel count and their lengths.
    long numberOfComponentsInPickerView(UIPickerView&) override { return static_cast<long>(rows.size()); }
    long pickerViewNumberOfRowsInComponent(UIPickerView&, long component) override { return rows[component]; }
    std::optional<CGFloat> pickerViewRowHeightForComponent(UIPickerView&, long) override { return 26; }
    std::optional<CGFloat> pickerViewWidthForComponent(UIPickerView&, long component) override
    {
        // Only the first wheel asks for a width; the second is left to take what remains.
        return component == 0 ? std::optional<CGFloat>(100) : std::nullopt;
    }
    std::optional<std::string> pickerViewTitleForRowForComponent(UIPickerView&, long row, long component) override
    {
        return std::to_string(component) + ":" + std::to_string(row);
    }
    std::shared_ptr<UIView> pickerViewViewForRowForComponentReusingView(UIPickerView&, long row, long component,
        const std::shared_ptr<UIView>& reusing) override
    {
        // Null makes the picker show the row's title instead of a view.
        if (!customViews || component != 1)
            return nullptr;
        if (reusing)
            ++reused;
        auto view = reusing ? reusing : UIView::make();
        // Set on reused views too, which still carry the tag of the row they showed before.
        view->setTag(row);
        return view;
    }
    // Pairs are stored as row then component, the reverse of the titles, which read
    // "component:row".
    void pickerViewDidSelectRowInComponent(UIPickerView&, long row, long component) override { reports.emplace_back(row, component); }

    std::vector<long> rows { 30, 12 };
    bool customViews { false };
    int reused { 0 };
    std::vector<std::pair<long, long>> reports;
};

class PickerViewTest : public testing::Test {
protected:
    static constexpr CGFloat kTop = 400;
    // Half of the picker's height of 216, so y = 508 in the window.
    static constexpr CGFloat kCentreY = kTop + 108;

    void SetUp() override
    {
        window = UIWindow::make();
        window->makeKeyAndVisible();
        source = std::make_shared<Source>();
        picker = UIPickerView::make(CGRectMake(0, kTop, 320, 216));
        picker->setDataSource(source);
        picker->setDelegate(source);
        window->addSubview(picker);
        window->layoutIfNeeded();
    }

    std::string titleShown(long row, long component)
    {
        auto label = std::dynamic_pointer_cast<UILabel>(picker->viewForRow(row, component));
        return label && label->text() ? *label->text() : "<none>";
    }

    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<Source> source;
    std::shared_ptr<UIPickerView> picker;
};

} // namespace

TEST_F(PickerViewTest, ComponentsAndRowsComeFromTheDataSource)
{
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 30);
    EXPECT_EQ(picker->rowSizeForComponent(0), CGSizeMake(100, 26));
    EXPECT_EQ(picker->rowSizeForComponent(1), CGSizeMake(320 - 100 - UIPickerView::kComponentSpacing, 26));
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(titleShown(0, 0), "0:0");
    EXPECT_EQ(titleShown(3, 1), "1:3");
    // Row 0 sits on the centre line; rows below it show as far as the bounds reach.
    const CGRect row0 = picker->viewForRow(0, 0)->convertRectToView(picker->viewForRow(0, 0)->bounds(), nullptr);
    EXPECT_EQ(row0, CGRectMake(0, kCentreY - 13, 100, 26));
    // Row 4 spans 91 to 117 points below the centre line (4 x 26, give or take 13) and the bounds
    // end at 108, so part of it shows. Row 5 starts at 117 and has no view.
    EXPECT_TRUE(picker->viewForRow(4, 0));
    EXPECT_FALSE(picker->viewForRow(5, 0));
}

TEST_F(PickerViewTest, ADragReportsTheRowTheWheelSettlesOn)
{
    // Up by a little over three rows, then a pause so that the wheel does not fling.
    auto touch = TouchInjector::touchDown({ 50, kCentreY });
    TouchInjector::wait(0.1);
    // The first 20 points serve to get the drag going. The expected row counts only the 83 that
    // follow: 83 / 26 is about 3.2, nearest to row 3, whereas all 103 would come out nearest to
    // row 4.
    TouchInjector::touchMove(touch, { 50, kCentreY - 20 });
    TouchInjector::wait(0.1);
    TouchInjector::touchMove(touch, { 50, kCentreY - 20 - 26 * 3 - 5 });
    TouchInjector::wait(0.1);
    // Repeating the same point after a pause leaves the finger without speed when it lifts.
    TouchInjector::touchMove(touch, { 50, kCentreY - 20 - 26 * 3 - 5 });
    EXPECT_TRUE(source->reports.empty()) << "nothing while the finger is down";
    TouchInjector::touchUp(touch);
    clock.advance(3);
    EXPECT_EQ(source->reports, (std::vector<std::pair<long, long>> { { 3, 0 } }));
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    const CGRect row3 = picker->viewForRow(3, 0)->convertRectToView(picker->viewForRow(3, 0)->bounds(), nullptr);
    // The wheel snaps: the 5 extra points are gone and row 3 sits exactly on the centre line.
    EXPECT_EQ(row3.midY(), kCentreY);
}

TEST_F(PickerViewTest, AFlingReportsOnceWhenItStops)
{
    // Moves 100 points in 0.1 seconds, at an x that lies in the second wheel.
    TouchInjector::panAlongPath({ { 200, kCentreY + 50 }, { 200, kCentreY - 50 } }, 0.1);
    clock.advance(0.2);
    // The wheel is still turning, and rows passing by are not reported.
    EXPECT_TRUE(source->reports.empty());
    clock.advance(10);
    ASSERT_EQ(source->reports.size(), 1u);
    EXPECT_EQ(source->reports.front().second, 1);
    EXPECT_EQ(source->reports.front().first, picker->selectedRowInComponent(1));
    // The finger alone covers about 3.8 rows (100 / 26). Row 11 is the last of twelve, so the
    // fling may not end past it.
    EXPECT_GT(picker->selectedRowInComponent(1), 3);
    EXPECT_LE(picker->selectedRowInComponent(1), 11);
}

TEST_F(PickerViewTest, ATapOnAnotherRowTurnsTheWheelToIt)
{
    ASSERT_TRUE(TouchInjector::tapAtPoint({ 50, kCentreY + 2 * 26 }));
    clock.advance(1);
    EXPECT_EQ(source->reports, (std::vector<std::pair<long, long>> { { 2, 0 } }));
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
}

TEST_F(PickerViewTest, SelectingFromCodeIsNotReported)
{
    struct Case {
        long row;
        long component;
        bool animated;
        long selected;
    };
    // Rows out of range are pulled to the nearest end: 99 becomes 29 in a wheel of 30, and -3
    // becomes 0.
    const Case cases[] = { { 7, 0, false, 7 }, { 4, 1, true, 4 }, { 99, 0, false, 29 }, { -3, 1, false, 0 } };
    for (const Case& c : cases) {
        picker->selectRow(c.row, c.component, c.animated);
        // Lets the animated case finish its turn before the row's view is looked up.
        clock.advance(1);
        EXPECT_EQ(picker->selectedRowInComponent(c.component), c.selected);
        EXPECT_EQ(titleShown(c.selected, c.component), std::to_string(c.component) + ":" + std::to_string(c.selected));
    }
    EXPECT_TRUE(source->reports.empty());
    // There is no wheel 5, and asking for it gives -1 instead of failing.
    EXPECT_EQ(picker->selectedRowInComponent(5), -1);
}

TEST_F(PickerViewTest, ReloadingKeepsTheSelectionInsideTheRows)
{
    picker->selectRow(20, 0, false);
    source->rows = { 5, 0 };
    picker->reloadAllComponents();
    // Row 20 no longer exists, so the selection moves to the last of the five rows. An empty wheel
    // has no selection and answers -1.
    EXPECT_EQ(picker->selectedRowInComponent(0), 4);
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);
    EXPECT_FALSE(picker->viewForRow(0, 1));
    source->rows = { 5, 3 };
    picker->reloadComponent(1);
    // Once the wheel has rows again, its selection goes from -1 to the first one.
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    EXPECT_EQ(titleShown(2, 1), "1:2");
}

TEST_F(PickerViewTest, TheDelegatesViewsAreReusedAsRowsScroll)
{
    source->customViews = true;
    // The layout in SetUp already filled the wheels with title labels, so they have to be reloaded
    // before the custom views come in.
    picker->reloadAllComponents();
    ASSERT_TRUE(picker->viewForRow(2, 1));
    EXPECT_EQ(picker->viewForRow(2, 1)->tag(), 2);
    // Jumps from rows 0 to 4 to the far end, so the views of the rows left behind can be offered
    // to the delegate again.
    picker->selectRow(11, 1, false);
    EXPECT_GT(source->reused, 0);
    ASSERT_TRUE(picker->viewForRow(11, 1));
    EXPECT_EQ(picker->viewForRow(11, 1)->tag(), 11);
}
