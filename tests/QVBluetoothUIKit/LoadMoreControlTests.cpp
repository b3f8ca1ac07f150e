/*
 * Drives a load-more footer under a scroll view with simulated touches and checks its states,
 * views, bottom inset and clean-up. The owner passes the scroll view's messages on to the footer;
 * when the content is pulled far enough and the finger lifts, the footer asks the owner to load
 * and enters Loading. The test then plays the data source and reports the outcome through one of
 * the scrollViewDataSourceDid... calls, which takes effect after a short delay on the virtual
 * clock. Idle takes no inset, while the other states reserve the footer's height.
 */
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControl.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlFailedView.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlIdleView.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlLoadedView.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlLoadingView.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControlAnimationView.h"
#include "graphics/UIColor.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

using LoadState = FYRLoadMoreControlState;

// What a table screen does: forwards the scroll view's messages, counts the loads it is asked
// for, and offers its own state views where it has them.
class Owner : public UIScrollViewDelegate, public FYRLoadMoreControlDelegate, public FYRLoadMoreControlDataSource {
public:
    void scrollViewDidScroll(UIScrollView& scrollView) override
    {
        // The footer may be gone while the scroll view still sends messages, so it is locked
        // afresh for each one and the message is dropped if that fails.
        if (auto footer = control.lock())
            footer->scrollViewDidScroll(scrollView);
    }
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override
    {
        if (auto footer = control.lock())
            footer->scrollViewWillBeginDragging(scrollView);
    }
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool decelerate) override
    {
        if (auto footer = control.lock())
            footer->scrollViewDidEndDragging(scrollView, decelerate);
    }
    // Only counts. The footer stays in Loading until the test itself reports a result.
    void loadMoreControlDidTriggerLoading(FYRLoadMoreControl&) override { ++triggers; }

    std::shared_ptr<UIView> idelViewForLoadMoreControl(FYRLoadMoreControl&) override { return ask(LoadState::Idle); }
    std::shared_ptr<UIView> loadingViewForLoadMoreControl(FYRLoadMoreControl&) override { return ask(LoadState::Loading); }
    std::shared_ptr<UIView> loadedViewForLoadMoreControl(FYRLoadMoreControl&) override { return ask(LoadState::Loaded); }
    std::shared_ptr<UIView> failedViewForLoadMoreControl(FYRLoadMoreControl&) override { return ask(LoadState::Failed); }

    // Weak on purpose: a strong pointer would keep the footer alive after the last test has let go
    // of it.
    std::weak_ptr<FYRLoadMoreControl> control;
    int triggers { 0 };
    // Indexed by the state's numeric value, as is the counter below, so the four states must be
    // numbered 0 to 3. An empty entry makes the footer fall back on its own view.
    std::shared_ptr<UIView> views[4];
    int asked[4] {};

private:
    std::shared_ptr<UIView> ask(LoadState state)
    {
        // Counted before the answer is known, so a request answered with null counts as well.
        ++asked[static_cast<unsigned>(state)];
        return views[static_cast<unsigned>(state)];
    }
};

class LoadMoreControlTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window->setBackgroundColor(UIColor::whiteColor());
        m_window->addSubview(m_scrollView);
        m_window->makeKeyAndVisible();
        // The content is 400 points taller than the 600-point view, so 400 is the largest offset
        // it can rest at without an inset.
        m_scrollView->setContentSize(CGSizeMake(375, 1000));
        m_scrollView->setDelegate(m_owner);
        m_control = FYRLoadMoreControl::make(m_scrollView);
        m_owner->control = m_control;
        m_control->setDelegate(m_owner);
        m_control->setDataSource(m_owner);
        m_window->layoutIfNeeded();
    }

    // A finger flicks the content up by the distance and lifts; the content then settles.
    void scrollUp(CGFloat distance)
    {
        // The finger moves towards the top, which raises the content offset: 500 takes it from y
        // 560 to y 60. The 2 s afterwards let deceleration and bounce end.
        TouchInjector::panAlongPath({ CGPointMake(187, 560), CGPointMake(187, 560 - distance) }, 0.4);
        m_clock.advance(2);
    }

    CGFloat bottomInset() const { return m_scrollView->contentInset().bottom; }

    // Declared first and so destroyed last, after the views and the footer that have timers on it.
    VirtualClock m_clock;
    std::shared_ptr<UIWindow> m_window = UIWindow::make(CGRectMake(0, 0, 375, 600));
    std::shared_ptr<UIScrollView> m_scrollView = UIScrollView::make(CGRectMake(0, 0, 375, 600));
    std::shared_ptr<Owner> m_owner = std::make_shared<Owner>();
    std::shared_ptr<FYRLoadMoreControl> m_control;
};

}

TEST_F(LoadMoreControlTests, SitsRightBelowTheContentAndFollowsIt)
{
    EXPECT_EQ(m_control->superview(), m_scrollView.get());
    EXPECT_EQ(m_control->frame(), CGRectMake(0, 1000, 375, 100));
    m_scrollView->setContentSize(CGSizeMake(375, 1500));
    // Only the content height moves the footer; its width and its default height of 100 stay.
    EXPECT_EQ(m_control->frame(), CGRectMake(0, 1500, 375, 100));

    auto custom = FYRLoadMoreControl::make(m_scrollView, CGRectMake(0, 0, 375, 60));
    m_scrollView->setContentSize(CGSizeMake(375, 800));
    // Of the given frame only the y is replaced, so the height of 60 is kept. The footer also
    // follows content that gets shorter.
    EXPECT_EQ(custom->frame(), CGRectMake(0, 800, 375, 60));
    // Without a scroll view no footer is made.
    EXPECT_FALSE(FYRLoadMoreControl::make(nullptr));
}

TEST_F(LoadMoreControlTests, LoadsOnlyOnceTheFingerLiftsThenShowsAllLoaded)
{
    // Touches are sent one by one here, not with scrollUp(), so the state can be checked while the
    // finger is still down.
    auto touch = TouchInjector::touchDown(CGPointMake(187, 560));
    for (CGFloat y = 540; y >= 60; y -= 20)
        TouchInjector::touchMove(touch, CGPointMake(187, y));
    // Beyond 400 the content is pulled past its end and the footer shows, yet nothing may load
    // before the finger lifts.
    EXPECT_GT(m_scrollView->contentOffset().y, 400);
    EXPECT_EQ(m_owner->triggers, 0);
    TouchInjector::touchUp(touch);
    m_clock.advance(0.3);
    EXPECT_EQ(m_owner->triggers, 1);
    EXPECT_EQ(m_control->currentState(), LoadState::Loading);
    ASSERT_TRUE(m_control->loadingView());
    EXPECT_EQ(m_control->loadingView(), m_control->defaultLoadingView());
    EXPECT_EQ(m_control->loadingView()->alpha(), 1);
    EXPECT_TRUE(m_control->defaultLoadingView()->animationView()->isAnimating());
    EXPECT_EQ(m_control->loadingView()->frame(), CGRectMake(0, 0, 375, 100));
    // The inset equals the footer's height, so the content can rest with the footer in view.
    EXPECT_EQ(bottomInset(), 100);

    // More scrolling while loading asks for nothing more.
    scrollUp(300);
    EXPECT_EQ(m_owner->triggers, 1);

    m_control->scrollViewDataSourceDidLoadAllData(m_scrollView.get());
    // A report is not acted on at once: 0.69 s after it the footer is still loading, and by 0.96 s
    // it has changed state and finished the fade between the views.
    m_clock.advance(0.69);
    EXPECT_EQ(m_control->currentState(), LoadState::Loading);
    m_clock.advance(0.26 + 0.01);
    EXPECT_EQ(m_control->currentState(), LoadState::Loaded);
    // Reaching the end of the data switches the footer off, which is why the scroll below asks for
    // nothing.
    EXPECT_FALSE(m_control->isEnabled());
    ASSERT_TRUE(m_control->loadedView());
    EXPECT_EQ(m_control->loadedView()->alpha(), 1);
    EXPECT_EQ(m_control->loadingView()->alpha(), 0);
    EXPECT_EQ(m_control->defaultLoadedView()->titleLabel()->text(), qv_localizedStringForKey("weight_no_data"));
    // Loaded keeps the inset, so the notice stays reachable under the last row.
    EXPECT_EQ(bottomInset(), 100);

    scrollUp(300);
    EXPECT_EQ(m_owner->triggers, 1);
    EXPECT_EQ(m_control->currentState(), LoadState::Loaded);
}

TEST_F(LoadMoreControlTests, AFailedLoadOffersARetryAndASuccessfulOneGivesTheInsetBack)
{
    scrollUp(500);
    ASSERT_EQ(m_control->currentState(), LoadState::Loading);
    m_control->scrollViewDataSourceDidFailedLoading(m_scrollView.get());
    m_clock.advance(1);
    EXPECT_EQ(m_control->currentState(), LoadState::Failed);
    // Entering a second non-idle state keeps the one footer height in the inset.
    EXPECT_EQ(bottomInset(), 100);
    ASSERT_EQ(m_control->failedView(), m_control->defaultFailedView());
    EXPECT_EQ(m_control->defaultFailedView()->retryButton()->titleForState(UIControlStateNormal), qv_localizedStringForKey("QVW.LoadFailedRetryStr"));

    // The maximum of 400 plus the inset of 100. This puts the footer, at content y 1000 to 1100,
    // in the window's lowest 100 points, where the button can be tapped.
    m_scrollView->setContentOffset(CGPointMake(0, 500));
    m_window->layoutIfNeeded();
    EXPECT_TRUE(TouchInjector::tapView(*m_control->defaultFailedView()->retryButton()));
    m_clock.advance(0.3);
    // A retry goes through the same delegate call as a scroll, hence the second trigger.
    EXPECT_EQ(m_owner->triggers, 2);
    EXPECT_EQ(m_control->currentState(), LoadState::Loading);

    m_control->scrollViewDataSourceDidFinishedLoading(m_scrollView.get());
    m_clock.advance(1);
    EXPECT_EQ(m_control->currentState(), LoadState::Idle);
    // Going back to idle takes away exactly the height added before.
    EXPECT_EQ(bottomInset(), 0);
    EXPECT_EQ(m_control->idelView()->alpha(), 1);
    EXPECT_EQ(m_control->failedView()->alpha(), 0);
}

TEST_F(LoadMoreControlTests, TheOwnersViewsAreUsedWhereItHasThem)
{
    auto loading = UIView::make();
    m_owner->views[static_cast<unsigned>(LoadState::Loading)] = loading;
    scrollUp(500);
    EXPECT_EQ(m_control->loadingView(), loading);
    // The view was made without a frame, so the footer has given it its own bounds.
    EXPECT_EQ(loading->frame(), m_control->bounds());
    EXPECT_EQ(m_owner->asked[static_cast<unsigned>(LoadState::Loading)], 1);

    m_control->scrollViewDataSourceDidFinishedLoading(m_scrollView.get());
    m_clock.advance(1);
    // The owner was asked for an idle view too but had none, so the footer's default is used.
    EXPECT_EQ(m_control->idelView(), m_control->defaultIdelView());
    EXPECT_EQ(m_owner->asked[static_cast<unsigned>(LoadState::Idle)], 1);
}

TEST_F(LoadMoreControlTests, AShortListNeverStartsLoadingWhenAskedNotTo)
{
    // Content of 300 points in a 600-point view would not move under the finger without this, and
    // the test would prove nothing.
    m_scrollView->setAlwaysBounceVertical(true);
    m_control->setTriggerLoadingWhenContentSizeSmallerThanScrollViewFrameSize(false);
    m_scrollView->setContentSize(CGSizeMake(375, 300));
    scrollUp(200);
    EXPECT_EQ(m_owner->triggers, 0);
    EXPECT_EQ(m_control->currentState(), LoadState::Idle);

    m_control->setTriggerLoadingWhenContentSizeSmallerThanScrollViewFrameSize(true);
    // The same gesture now starts a load, so it was the setting that held back the first one.
    scrollUp(200);
    EXPECT_EQ(m_owner->triggers, 1);
}

TEST_F(LoadMoreControlTests, AResultAfterTheContentShrankStillEndsTheLoading)
{
    m_control->setTriggerLoadingWhenContentSizeSmallerThanScrollViewFrameSize(false);
    scrollUp(500);
    ASSERT_EQ(m_control->currentState(), LoadState::Loading);
    // The list becomes shorter than the view during the load. The setting may keep a new load from
    // starting but must not keep this one from ending, or the inset would stay.
    m_scrollView->setContentSize(CGSizeMake(375, 200));
    m_control->scrollViewDataSourceDidFinishedLoading(m_scrollView.get());
    m_clock.advance(1);
    EXPECT_EQ(m_control->currentState(), LoadState::Idle);
    EXPECT_EQ(bottomInset(), 0);
}

TEST_F(LoadMoreControlTests, CleanUpDetachesOnceEvenFromAScrollViewThatIsGone)
{
    m_control->cleanUp();
    // The scroll view's delegate is cleared too, although the setup installed it and not the
    // footer.
    EXPECT_EQ(m_scrollView->delegate(), nullptr);
    EXPECT_EQ(m_control->dataSource(), nullptr);
    EXPECT_EQ(m_control->delegate(), nullptr);
    EXPECT_FALSE(m_control->addAsScrollViewObserver());
    m_scrollView->setContentSize(CGSizeMake(375, 1500));
    // The content grew to 1500 but the footer stays at 1000, so it no longer observes the size.
    EXPECT_EQ(m_control->frame().origin.y, 1000);

    // The scroll view is a temporary that is destroyed when this statement ends. The footer does
    // not keep it alive, so cleaning up has to manage with no scroll view left.
    auto orphan = FYRLoadMoreControl::make(UIScrollView::make(CGRectMake(0, 0, 100, 100)));
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->scollView(), nullptr);
    orphan->cleanUp();
    EXPECT_FALSE(orphan->addAsScrollViewObserver());
}

TEST_F(LoadMoreControlTests, AReportOutlivedByItsFooterDoesNothing)
{
    scrollUp(500);
    // The delayed change of state is now waiting on a timer, which the count below includes.
    m_control->scrollViewDataSourceDidLoadAllData(m_scrollView.get());
    std::size_t pending = RunLoop::main().pendingTimerCount();
    m_control->cleanUp();
    m_control->removeFromSuperview();
    // The scroll view and this pointer were what kept the footer alive, so it is destroyed here
    // and must take its waiting timer along. Moving the clock past the delay then has to run
    // without touching it.
    m_control.reset();
    EXPECT_LT(RunLoop::main().pendingTimerCount(), pending);
    m_clock.advance(2);
}
