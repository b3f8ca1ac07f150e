/*
 * Drives a navigation controller and a table the way a person would, through a Finger that
 * scrolls, taps rows and uses the back button. The fixture puts a forty-row table on top of a
 * plain root screen and hands Finger a wait function that advances the virtual clock, so
 * animations finish without real waiting. Tests then look at where rows ended up, which row was
 * selected and which screen is on top.
 */
#include "uikit/Finger.h"

#include "support/VirtualClock.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UITableViewCell.h"
#include "uikit/UITableViewController.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// Forty rows under a bar; remembers the row a tap selected.
class FortyRows : public UITableViewController {
public:
    long tableViewNumberOfRowsInSection(UITableView&, long) override { return 40; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&, const NSIndexPath& path) override
    {
        auto cell = UITableViewCell::make(UITableViewCellStyle::Default, "row");
        cell->textLabel()->setText("Row " + std::to_string(path.row));
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override { selected = path.row; }

    // Starts at a value no row has, so a tap that never arrives cannot pass for row 0.
    long selected { -1 };
};

class FingerTest : public testing::Test {
protected:
    void SetUp() override
    {
        window->setRootViewController(navigation);
        // The table sits above a plain root controller, so there is a screen to go back to.
        navigation->setViewControllers({ UIViewController::make(), rows }, false);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }

    void TearDown() override { window->setHidden(true); }

    VirtualClock clock;
    // Window and navigation must stay declared before finger, whose initialiser dereferences both;
    // members are initialised in the order of declaration.
    std::shared_ptr<UIWindow> window = UIWindow::make(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<UINavigationController> navigation = UINavigationController::make();
    std::shared_ptr<FortyRows> rows = std::make_shared<FortyRows>();
    // Waits on the virtual clock, a frame at a time.
    Finger finger { *window, *navigation, [this](const std::function<bool()>& done, double seconds) {
                       // The condition is asked before each frame, so one that already holds costs
                       // no time.
                       for (double waited = 0; !done() && waited < seconds; waited += kFrame)
                           clock.advance(kFrame);
                       // Asked once more, since the last frame may have fulfilled it.
                       return done();
                   } };
    static constexpr double kFrame = 1.0 / 60;
};

}

TEST_F(FingerTest, ARowOutOfSightIsDraggedIntoViewUnderTheBarAndTapped)
{
    auto& table = *rows->tableView();
    // Down, on to the very last row, then back up near the top, so both directions are scrolled.
    for (long row : { 30L, 39L, 2L }) {
        ASSERT_TRUE(finger.scrollToRow(table, { 0, row })) << row;
        // Wholly in sight: below the bar, above the window's bottom.
        const CGRect frame = table.convertRectToView(table.rectForRowAtIndexPath({ 0, row }), nullptr);
        EXPECT_GE(frame.minY(), table.adjustedContentInset().top) << row;
        EXPECT_LE(frame.maxY(), window->bounds().height()) << row;
        ASSERT_TRUE(finger.tapRow(table, { 0, row })) << row;
        EXPECT_EQ(rows->selected, row);
    }
}

TEST_F(FingerTest, TheBackButtonPopsUntilTheScreenAskedForAndNoFurther)
{
    auto* root = navigation->viewControllers().front().get();
    navigation->pushViewController(UIViewController::make(), true);
    // The push is animated and has to come to rest before going back.
    ASSERT_TRUE(finger.waitForStill());
    // The stack holds three screens, so this takes two steps back.
    EXPECT_TRUE(finger.backTo(root));
    EXPECT_EQ(finger.top(), root);
    // Nothing left to go back from.
    EXPECT_FALSE(finger.tapBack());
}
