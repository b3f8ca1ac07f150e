#include "DemoRecordsScreen.h"

#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControl.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScreen.h"
#include "uikit/UITableView.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// The history screen on a navigation stack, pulled down by a finger as a user pulls it.
class DemoRecordsScreenTest : public testing::TestWithParam<CGSize> {
protected:
    void SetUp() override
    {
        m_savedScreen = UIScreen::mainScreen().bounds();
        UIScreen::mainScreen().setBounds({ CGPointZero, GetParam() });
        m_window = UIWindow::make(UIScreen::mainScreen().bounds());
        m_window->setRootViewController(m_navigation);
        m_navigation->setViewControllers({ m_screen }, false);
        m_window->makeKeyAndVisible();
        m_window->layoutIfNeeded();
        std::vector<std::string> records(24, "6,000 steps");
        m_screen->showRecords(records);
        m_window->layoutIfNeeded();
    }

    void TearDown() override
    {
        m_window->setHidden(true);
        UIScreen::mainScreen().setBounds(m_savedScreen);
    }

    VirtualClock m_clock;
    CGRect m_savedScreen;
    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<UINavigationController> m_navigation = UINavigationController::make();
    std::shared_ptr<DemoRecordsScreen> m_screen = std::make_shared<DemoRecordsScreen>();
};

}

TEST_P(DemoRecordsScreenTest, APullFromTheFirstRowShowsTheRefreshControlAboveIt)
{
    auto& table = *m_screen->tableView();
    const auto& refresh = m_screen->refreshControl();
    // The control hangs above the rows, as wide as the table.
    EXPECT_EQ(refresh->frame(), CGRectMake(0, -QVWRefreshControl::kThreshold, table.bounds().width(), QVWRefreshControl::kThreshold));

    const CGRect frame = table.convertRectToView(table.bounds(), nullptr);
    // The bars' bottom: the finger goes down on the first row, below it.
    const CGFloat barBottom = frame.minY() + table.adjustedContentInset().top;
    const CGPoint start { frame.midX(), barBottom + 40 };
    const CGPoint pulled { start.x, start.y + 200 };
    ASSERT_TRUE(TouchInjector::panAlongPath({ start, { start.x, start.y + 12 }, pulled, pulled }, 0.6));
    EXPECT_EQ(refresh->currentState(), QVWRefreshControlState::Refreshing);
    m_clock.advance(0.5);
    m_window->layoutIfNeeded();
    // The control is in sight, under the bar, while the sync runs.
    const CGRect shown = refresh->convertRectToView(refresh->bounds(), nullptr);
    EXPECT_NEAR(shown.minY(), barBottom, 0.5);
    EXPECT_EQ(shown.width(), frame.width());

    m_clock.advance(DemoRecordsScreen::kRefreshDuration + 1);
    EXPECT_EQ(refresh->currentState(), QVWRefreshControlState::Idle);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DemoRecordsScreenTest, testing::Values(CGSize { 320, 568 }, CGSize { 375, 812 }));
