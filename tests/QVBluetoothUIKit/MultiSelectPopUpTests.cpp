/*
 * Drives the multi-select pop-up through injected taps and checks its layout, its tick marks and
 * what it hands to the confirm block. The fixture presents the pop-up over the root screen with
 * the weekday names as rows, and its block records each call in a shared report. Tests tap rows,
 * then the confirm button or the dimmed area, and read that report. The data and the transitioning
 * delegate are set before presenting, and the virtual clock is then advanced so that the checks
 * see a settled screen.
 */
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPopUpAnimator.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPopUpTableViewCell.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPopUpViewController.h"
#include "ModalHostTest.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/UIImage.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UITableViewCellEditControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kWeekDays { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };

// An empty rows value can mean that the block was not called or that it was called with nothing,
// so calls has to be read along with it.
struct Reports {
    int calls { 0 };
    std::optional<std::vector<NSIndexPath>> rows;
    bool presentedAtCall { false };
};

// Searches only the direct subviews of the cell and returns the first edit control, or null when
// there is none.
std::shared_ptr<UITableViewCellEditControl> tickMark(const UITableViewCell& cell)
{
    for (const auto& subview : cell.subviews())
        if (auto control = std::dynamic_pointer_cast<UITableViewCellEditControl>(subview))
            return control;
    return nullptr;
}

class MultiSelectPopUpTest : public ModalHostTest {
protected:
    // The event-reminder screen's calling order, animator made for the swapped pair.
    std::shared_ptr<JXSetPopUpViewController> present()
    {
        auto popUp = JXSetPopUpViewController::make();
        popUp->setModalPresentationStyle(UIModalPresentationStyle::Custom);
        animator = JXSetPopUpAnimator::initWithPresentedViewController(root, popUp);
        popUp->setTransitioningDelegate(animator);
        popUp->setDataSoureAry(kWeekDays);
        // The block captures the fixture, and it looks up the presented controller at the moment
        // of the call, which is how a test can tell whether the pop-up had already gone.
        popUp->setSureBlock([this](const std::optional<std::vector<NSIndexPath>>& rows) {
            ++reports.calls;
            reports.rows = rows;
            reports.presentedAtCall = root->presentedViewController() != nullptr;
        });
        root->presentViewController(popUp, false, nullptr);
        clock.advance(0.5);
        return popUp;
    }

    void tickRow(JXSetPopUpViewController& popUp, long row)
    {
        // A failed assertion here leaves only this helper, not the test that called it, so the
        // calling test runs on with the row unticked.
        auto cell = popUp.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(TouchInjector::tapView(*cell));
    }

    std::shared_ptr<JXSetPopUpAnimator> animator;
    Reports reports;
};

} // namespace

TEST_F(MultiSelectPopUpTest, TheCardIsCentredSixtyNarrowerThanTheScreenAnd460High)
{
    for (CGSize screen : { CGSizeMake(375, 667), CGSizeMake(375, 812), CGSizeMake(414, 896) }) {
        SCOPED_TRACE(screen.height);
        show(screen);
        auto popUp = present();
        // On the 375 by 667 screen this gives x 30, y 103.5, width 315 and height 460.
        EXPECT_EQ(popUp->view()->frame(), CGRectMake(30, (screen.height - 460) / 2, screen.width - 60, 460));
        EXPECT_EQ(popUp->view()->layer()->cornerRadius(), 5);
        EXPECT_EQ(popUp->titleLabel()->text(), "请选择提醒的日期");
        EXPECT_EQ(popUp->titleLabel()->frame().origin, CGPointMake(20, 20));
        EXPECT_EQ(popUp->tableView()->frame().minY(), popUp->titleLabel()->frame().maxY() + 10);
        EXPECT_EQ(popUp->tableView()->frame().width(), screen.width - 60);
        // Measured inside the card: at screen width 375 the button starts at x 245 and y 415,
        // which leaves 20 to its right and 15 below it. The table must end at that same 415.
        EXPECT_EQ(popUp->sureBtn()->frame(), CGRectMake(screen.width - 60 - 20 - 50, 460 - 15 - 30, 50, 30));
        EXPECT_EQ(popUp->tableView()->frame().maxY(), popUp->sureBtn()->frame().minY());
        EXPECT_EQ(popUp->sureBtn()->titleForState(UIControlStateNormal), "确定");
        // The animator is also the presentation controller, so the dimming view is reached through
        // it.
        auto chrome = dynamic_cast<JXSetPopUpAnimator*>(popUp->presentationController());
        ASSERT_NE(chrome, nullptr);
        EXPECT_EQ(chrome->dimmingView()->frame().size, screen);
        // Takes this pop-up down before the next round replaces the window and the root.
        root->dismissViewControllerAnimated(false, nullptr);
    }
}

TEST_F(MultiSelectPopUpTest, TickedRowsGoToTheBlockAfterThePopUpHasGone)
{
    auto popUp = present();
    EXPECT_EQ(popUp->tableView()->numberOfRowsInSection(0), 7);
    EXPECT_EQ(popUp->tableView()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).height(), 50);
    tickRow(*popUp, 4);
    tickRow(*popUp, 0);
    tickRow(*popUp, 2);
    tickRow(*popUp, 2); // untick
    EXPECT_EQ(reports.calls, 0);
    EXPECT_TRUE(TouchInjector::tapView(*popUp->sureBtn()));
    EXPECT_EQ(reports.calls, 1);
    // The block must run after the dismissal, so that it can present another screen from the same
    // root.
    EXPECT_FALSE(reports.presentedAtCall);
    ASSERT_TRUE(reports.rows);
    auto rows = *reports.rows;
    // Sorted first because the order in which the rows are reported is not part of what is
    // checked; the taps came as 4, then 0.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<NSIndexPath> { NSIndexPath::indexPathForRow(0, 0), NSIndexPath::indexPathForRow(4, 0) }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(MultiSelectPopUpTest, ConfirmingWithNothingTickedGivesNothing)
{
    auto popUp = present();
    EXPECT_TRUE(TouchInjector::tapView(*popUp->sureBtn()));
    EXPECT_EQ(reports.calls, 1);
    // No ticks arrive as an absent value, not as an empty list.
    EXPECT_FALSE(reports.rows.has_value());
}

TEST_F(MultiSelectPopUpTest, ATapOutsideTheCardClosesItAtOnceAndReportsNothing)
{
    auto popUp = present();
    tickRow(*popUp, 1);
    // The card starts at y 103.5 on this screen, so y 40 falls on the dimmed area above it.
    EXPECT_TRUE(TouchInjector::tapAtPoint({ 187, 40 }));
    EXPECT_EQ(root->presentedViewController(), nullptr) << "without animation";
    EXPECT_EQ(reports.calls, 0);
}

TEST_F(MultiSelectPopUpTest, TheTickMarkShowsThePopUpsPicturesAtOnceAndAfterLayout)
{
    auto popUp = present();
    const auto ticked = qv_bluetoothUIImage("DB_ic_multiselect_gray");
    const auto unticked = qv_bluetoothUIImage("DB_ic_unselect_gray");
    ASSERT_TRUE(ticked);
    ASSERT_TRUE(unticked);
    auto cell = popUp->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(3, 0));
    ASSERT_TRUE(cell);
    auto mark = tickMark(*cell);
    ASSERT_TRUE(mark) << "the table edits with a tick mark on every row";
    auto picture = [&] { return mark->imageView()->image(); };
    EXPECT_EQ(picture(), unticked);
    tickRow(*popUp, 3);
    EXPECT_EQ(picture(), ticked) << "at once, before any layout";
    // A layout pass could put the control's stock picture back, so the picture is checked again
    // after forcing one.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_EQ(picture(), ticked);
    tickRow(*popUp, 3);
    EXPECT_EQ(picture(), unticked);
    EXPECT_EQ(cell->textLabel()->text(), "Thursday");
    tickRow(*popUp, 0);
    tickRow(*popUp, 5);
    EXPECT_TRUE(writeScreenPNG(*window, "multi-select-pop-up.png"));
}

TEST_F(MultiSelectPopUpTest, RowsBeyondTheCardCannotBeReached)
{
    auto popUp = JXSetPopUpViewController::make();
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i)
        many.push_back("Row " + std::to_string(i));
    popUp->setModalPresentationStyle(UIModalPresentationStyle::Custom);
    animator = JXSetPopUpAnimator::initWithPresentedViewController(popUp, root);
    popUp->setTransitioningDelegate(animator);
    popUp->setDataSoureAry(many);
    root->presentViewController(popUp, false, nullptr);
    clock.advance(0.5);
    EXPECT_FALSE(popUp->tableView()->isScrollEnabled());
    // Converted to window coordinates, so the pan starts and ends inside the table wherever the
    // card lies.
    const CGRect table = popUp->tableView()->convertRectToView(popUp->tableView()->bounds(), nullptr);
    // The finger moves upwards, which would scroll a longer list. Twenty rows of 50 need 1000
    // points, more than the whole card, so the offset stays at zero only because scrolling is off.
    TouchInjector::panAlongPath({ { table.midX(), table.maxY() - 10 }, { table.midX(), table.minY() + 10 } }, 0.2);
    clock.advance(2);
    EXPECT_EQ(popUp->tableView()->contentOffset(), CGPointZero);
}
