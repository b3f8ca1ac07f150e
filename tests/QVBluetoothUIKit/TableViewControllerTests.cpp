/*
 * Checks a table controller that brings its own load-more footer and a placeholder behind the
 * rows. The plain controller serves the set-up, placeholder and closing tests, while a subclass
 * with 30 rows gives the scrolling tests something taller than the screen. present() makes a
 * controller the window's root and lays it out, after which its table and footer can be read.
 * Delayed loads and fades run on a virtual clock that the tests move on instead of waiting. The
 * last test also writes one picture per placeholder state to the working directory.
 */
#include "QVBluetoothUIKit/BaseViewController/QVWGSTableVIewController.h"

#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundView.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControl.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScreen.h"
#include "uikit/UITableViewCell.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using State = QVWGSTableViewBackgroundState;

// A host's table screen: a page of rows.
class RecordsController : public QVWGSTableVIewController {
public:
    using QVWGSTableVIewController::QVWGSTableVIewController;

    long numberOfSectionsInTableView(UITableView&) override { return 1; }
    long tableViewNumberOfRowsInSection(UITableView&, long) override { return rows; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override
    {
        // Makes a new cell on each call and does not reuse old ones, which is enough for these
        // short tables. Rows count from 0 and the texts from 1, so row 0 reads "Record 1".
        auto cell = UITableViewCell::make(UITableViewCellStyle::Default, "record");
        cell->textLabel()->setText("Record " + std::to_string(indexPath.row + 1));
        return cell;
    }

    // Tests set this before present(), as nothing here reloads the table afterwards.
    long rows { 0 };
};

class TableViewControllerTests : public ::testing::Test {
protected:
    // The window holds the controller from here on, so dropping a test's own pointer is not enough
    // to destroy it. Layout is forced at the end so that frames and content size are ready to be
    // read.
    void present(const std::shared_ptr<QVWGSTableVIewController>& controller)
    {
        m_window->setRootViewController(controller);
        m_window->makeKeyAndVisible();
        m_window->layoutIfNeeded();
    }

    VirtualClock m_clock;
    std::shared_ptr<UIWindow> m_window = UIWindow::make(UIScreen::mainScreen().bounds());
};

}

TEST_F(TableViewControllerTests, TheTableFillsTheScreenWithItsFooterAndNoSeparators)
{
    auto controller = QVWGSTableVIewController::make(UIEdgeInsetsMake(10, 0, 20, 0), UITableViewStyle::Grouped);
    EXPECT_TRUE(controller->shouldAddLoadMoreControl());
    present(controller);
    const auto& table = controller->tableView();
    EXPECT_EQ(table->superview(), controller->view().get());
    // The insets do not shrink the table: its frame still covers the screen, and the top inset of
    // 10 shows up in contentInset.
    EXPECT_EQ(table->frame(), UIScreen::mainScreen().bounds());
    EXPECT_EQ(table->style(), UITableViewStyle::Grouped);
    EXPECT_EQ(table->separatorStyle(), UITableViewCellSeparatorStyle::None);
    EXPECT_EQ(table->contentInset().top, 10);
    // The cast gives the controller's address as that interface, which may differ from the address
    // of the whole object when a class has several bases.
    EXPECT_EQ(table->dataSource().get(), static_cast<UITableViewDataSource*>(controller.get()));
    EXPECT_EQ(table->delegate().get(), static_cast<UITableViewDelegate*>(controller.get()));
    ASSERT_TRUE(controller->loadMoreControl());
    EXPECT_EQ(controller->loadMoreControl()->superview(), table.get());
    EXPECT_FALSE(controller->loadMoreControl()->triggerLoadingWhenContentSizeSmallerThanScrollViewFrameSize());
    // The base controller offers no sections, so a subclass has to supply them before rows appear.
    EXPECT_EQ(table->numberOfSections(), 0);
}

TEST_F(TableViewControllerTests, ThePlaceholderGoesBehindTheTableOnce)
{
    auto controller = QVWGSTableVIewController::make();
    present(controller);
    controller->showMessage("Nothing here yet", State::NoData, UIEdgeInsetsMake(64, 0, 0, 0));
    const auto& background = controller->tableViewBackgroundView();
    EXPECT_EQ(controller->tableView()->backgroundView(), background);
    EXPECT_EQ(background->delegate().get(), static_cast<QVWGSTableViewBackgroundViewDelegate*>(controller.get()));
    EXPECT_EQ(background->currentState(), State::NoData);
    EXPECT_EQ(background->edgeInsets().top, 64);
    // A second message with other insets changes the state, while the table's background is still
    // the view the controller holds.
    controller->showMessage(std::nullopt, State::Loading, UIEdgeInsetsMake(0, 0, 0, 0));
    EXPECT_EQ(controller->tableView()->backgroundView(), background);
    EXPECT_EQ(background->currentState(), State::Loading);
}

TEST_F(TableViewControllerTests, EveryLoadMoreEndsAllLoadedByDefault)
{
    auto controller = std::make_shared<RecordsController>();
    controller->rows = 30;
    present(controller);
    const auto& table = controller->tableView();
    // A precondition for the scrolling below: with content shorter than the table there would be
    // no bottom to pull past.
    ASSERT_GT(table->contentSize().height, table->frame().size.height);
    TouchInjector::panAlongPath({ CGPointMake(187, 600), CGPointMake(187, 100) }, 0.3);
    // One pan may not get to the end of 30 rows, so the loop jumps to the bottom and pulls again
    // until the footer leaves Idle. The limit of 10 lets a footer that never reacts fail at the
    // assertion below instead of looping forever.
    for (int i = 0; i < 10 && controller->loadMoreControl()->currentState() == FYRLoadMoreControlState::Idle; ++i) {
        table->setContentOffset(table->maximumContentOffset());
        TouchInjector::panAlongPath({ CGPointMake(187, 600), CGPointMake(187, 100) }, 0.3);
    }
    m_clock.advance(0.3);
    auto footer = controller->loadMoreControl();
    ASSERT_EQ(footer->currentState(), FYRLoadMoreControlState::Loading);
    // 0.2 s until the default load says all is loaded, 0.7 s until that shows, 0.25 s to fade.
    m_clock.advance(0.2 + 0.7 + 0.25 + 0.05);
    EXPECT_EQ(footer->currentState(), FYRLoadMoreControlState::Loaded);
    EXPECT_FALSE(footer->isEnabled());
}

TEST_F(TableViewControllerTests, WithoutAFooterScrollingGoesNowhere)
{
    auto controller = std::make_shared<RecordsController>();
    controller->rows = 30;
    // Turned off before present(), and no footer exists once the table is on screen.
    controller->setShouldAddLoadMoreControl(false);
    present(controller);
    EXPECT_EQ(controller->loadMoreControl(), nullptr);
    TouchInjector::panAlongPath({ CGPointMake(187, 600), CGPointMake(187, 100) }, 0.3);
    // A default load with its report and fade takes 1.15 s, so 2 s is long enough for leftover
    // delayed work to have run.
    m_clock.advance(2);
    EXPECT_GT(controller->tableView()->contentOffset().y, 0);
}

TEST_F(TableViewControllerTests, ClosingTheScreenDetachesTheFooter)
{
    auto controller = QVWGSTableVIewController::make();
    present(controller);
    // These are copies of the pointers, not references into the controller, so the table and
    // footer can still be examined after it is gone.
    std::shared_ptr<UITableView> table = controller->tableView();
    std::shared_ptr<FYRLoadMoreControl> footer = controller->loadMoreControl();
    // Called by hand, so a default load is pending with its report still to come when the screen
    // closes.
    controller->loadMoreControlDidTriggerLoading(*footer);
    // The window and the local pointer both own the controller. Both must let go before it is
    // destroyed and the table's delegate reads as null.
    m_window->setRootViewController(nullptr);
    controller.reset();
    EXPECT_EQ(table->delegate(), nullptr);
    EXPECT_EQ(footer->dataSource(), nullptr);
    EXPECT_FALSE(footer->addAsScrollViewObserver());
    // The default load's delayed report went with the screen.
    m_clock.advance(2);
    EXPECT_EQ(footer->currentState(), FYRLoadMoreControlState::Idle);
}

TEST_F(TableViewControllerTests, RendersATableInEachPlaceholderState)
{
    auto controller = QVWGSTableVIewController::make();
    // The navigation controller puts a bar with the title into the pictures.
    auto navigation = UINavigationController::initWithRootViewController(controller);
    m_window->setRootViewController(navigation);
    m_window->makeKeyAndVisible();
    controller->setTitle("Records");
    struct Case {
        State state;
        std::optional<std::string> message;
        const char* file;
    };
    // Just one case brings a message, and it comes after Failed, so the failed picture shows that
    // view's own text.
    const Case cases[] = {
        { State::Loading, std::nullopt, "table-background-loading.png" },
        { State::Failed, std::nullopt, "table-background-failed.png" },
        { State::NoData, "No records yet. Wear your band and sync to see your data here.", "table-background-no-data.png" },
        { State::Nothing, std::nullopt, "table-background-nothing.png" },
    };
    for (const Case& c : cases) {
        controller->showMessage(c.message, c.state, UIEdgeInsetsZero);
        // Gives the change of state time to finish and then settles the frames, so a picture does
        // not catch a half-faded child.
        m_clock.advance(0.4);
        m_window->layoutIfNeeded();
        EXPECT_EQ(controller->tableViewBackgroundView()->currentState(), c.state);
        ASSERT_TRUE(ViewRenderer::writePNG(*m_window, (std::filesystem::current_path() / c.file).string()));
    }
}
