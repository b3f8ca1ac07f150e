/*
 * Exercises a pull-to-refresh header with simulated touches and a clock moved by hand. The scroll
 * view reports to the owner, which forwards scrolling and drag endings to the control; the control
 * then calls the owner back once when loading should start. From Idle a long enough pull leads to
 * Refreshing, a reported result to Completed or Failed, and the end of the stay back to Idle. The
 * tests follow that path through the state, the top inset and the alphas of the four state views.
 */
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControl.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWFPRCWrapperObject.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshCIdleStateView.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshCompletedStateView.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshFailedStateView.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshingStateView.h"
#include "QVBluetoothUIKit/UIImage/UIImage+animatedGIF.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UITouch.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using RefreshState = QVWRefreshControlState;

// The host's side: forwards the three scroll messages and counts the syncs it is asked for.
class RefreshOwner : public UIScrollViewDelegate, public QVWRefreshControlDelegate {
public:
    void scrollViewDidScroll(UIScrollView& scrollView) override
    {
        if (auto refresh = control.lock())
            refresh->scrollViewDidScroll(scrollView);
    }
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool decelerate) override
    {
        if (auto refresh = control.lock())
            refresh->scrollViewDidEndDragging(scrollView, decelerate);
    }
    void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) override
    {
        if (auto refresh = control.lock())
            refresh->scrollViewDidEndScrollingAnimation(scrollView);
    }
    void refreshControlDidTriggerLoading(QVWRefreshControl&) override { ++triggers; }

    // Weak, so the owner does not keep the control alive. Scroll messages that come after the
    // control is gone are dropped by the failed lock.
    std::weak_ptr<QVWRefreshControl> control;
    int triggers { 0 };
};

class RefreshControlTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window->setBackgroundColor(UIColor::whiteColor());
        // Lets a drag pull the content down past its top edge, which each pull in these tests
        // depends on.
        m_scrollView->setAlwaysBounceVertical(true);
        m_scrollView->setContentSize(CGSizeMake(375, 1200));
        m_scrollView->setBackgroundColor(colorWithWhite(0.96));
        for (int row = 0; row < 12; ++row) {
            auto label = UILabel::make(CGRectMake(16, row * 56.0, 343, 55));
            label->setBackgroundColor(UIColor::whiteColor());
            label->setText("Record " + std::to_string(row + 1));
            m_scrollView->addSubview(label);
        }
        // The control's frame starts at y = -50 and is 50 high, so it sits just above the first
        // row and comes into view only when the content is pulled down.
        m_scrollView->addSubview(m_control);
        m_scrollView->setDelegate(m_owner);
        m_window->addSubview(m_scrollView);
        m_window->makeKeyAndVisible();
        // Needed before the first drag: until it is set, the owner finds no control to forward to.
        m_owner->control = m_control;
        m_control->setDelegate(m_owner);
        m_window->layoutIfNeeded();
    }

    // Some tests end with the finger still down. Lifting it here finishes the touch while the
    // window and scroll view still exist.
    void TearDown() override
    {
        if (m_touch)
            release();
    }

    static std::shared_ptr<UIColor> colorWithWhite(CGFloat white) { return UIColor::colorWithRed(white, white, white, 1); }

    CGFloat pull() const { return QVWRefreshControl::pullOffset(*m_scrollView); }

    // Puts a finger down and moves it until the content is pulled to y (just past it, never short).
    void pullTo(CGFloat y)
    {
        if (!m_touch)
            m_touch = TouchInjector::touchDown(CGPointMake(187, 150));
        // Bisects for the finger travel, since the content need not follow the finger one to one.
        // The pull at shortOf has not reached y and the pull at past has, and each step halves the
        // range between them. The first try is 225, and after 40 halvings of 450 the two ends
        // practically meet.
        CGFloat shortOf = 0, past = 450;
        for (int step = 0; step < 40; ++step) {
            CGFloat travel = (shortOf + past) / 2;
            TouchInjector::touchMove(m_touch, CGPointMake(187, 150 + travel));
            (pull() > y ? shortOf : past) = travel;
        }
        // The last probe may have been on the short side, so the finger ends at the travel known
        // to reach y. Tests at the threshold of -50 depend on this.
        TouchInjector::touchMove(m_touch, CGPointMake(187, 150 + past));
        // A failed ASSERT leaves only this helper, so the calling test goes on with its next line.
        ASSERT_LE(pull(), y);
        ASSERT_GT(pull(), y - 0.05);
    }

    void release()
    {
        TouchInjector::touchUp(m_touch);
        // Clearing the touch makes the next pullTo put down a new finger, and tells TearDown there
        // is nothing left to lift.
        m_touch.reset();
    }

    std::shared_ptr<UIImage> idleIcon() const { return m_control->idleStateView()->iconView()->image(); }
    std::optional<std::string> idleText() const { return m_control->idleStateView()->textLabel()->text(); }

    // The state views' alphas in state order.
    std::vector<CGFloat> alphas() const
    {
        return { m_control->idleStateView()->alpha(), m_control->refreshingStataView()->alpha(), m_control->failedStateView()->alpha(),
            m_control->completedStateView()->alpha() };
    }

    // Pulled past the threshold and let go: refreshing.
    void startRefresh()
    {
        pullTo(-50);
        release();
        // Gives the state change time to settle, so tests that start here measure later animations
        // from a quiet state.
        m_clock.advance(0.5);
        ASSERT_EQ(m_control->currentState(), RefreshState::Refreshing);
    }

    // Declared first, so the clock exists before the views are built and is destroyed after them.
    VirtualClock m_clock;
    std::shared_ptr<UIWindow> m_window = UIWindow::make(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<UIScrollView> m_scrollView = UIScrollView::make(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<QVWRefreshControl> m_control = QVWRefreshControl::make(CGRectMake(0, -50, 375, 50));
    std::shared_ptr<RefreshOwner> m_owner = std::make_shared<RefreshOwner>();
    std::shared_ptr<UITouch> m_touch;
};

}

TEST_F(RefreshControlTests, StateViewsHangFromTheBottomWithTheIdleOneShowing)
{
    EXPECT_EQ(alphas(), (std::vector<CGFloat> { 1, 0, 0, 0 }));
    for (const auto& view : m_control->subviews())
        EXPECT_EQ(view->frame(), CGRectMake(0, 0, 375, 50));
    auto idle = m_control->idleStateView();
    EXPECT_EQ(idle->wrapperView()->frame().size.height, 30);
    // The content is 30 high in a header of 50 and ends at the bottom edge, so the part nearest
    // the list is the first to show in a pull.
    EXPECT_EQ(CGRectGetMaxY(idle->wrapperView()->frame()), 50);
    EXPECT_NEAR(CGRectGetMidX(idle->wrapperView()->frame()), 187.5, 0.5);
    EXPECT_EQ(idle->iconView()->frame(), CGRectMake(0, 0, 30, 30));
    // The icon is 30 wide and a gap of 3 follows. The label then runs to the wrapper's right edge,
    // so the wrapper is exactly as wide as its content.
    EXPECT_EQ(CGRectGetMinX(idle->textLabel()->frame()), 33);
    EXPECT_EQ(CGRectGetMaxX(idle->textLabel()->frame()), CGRectGetWidth(idle->wrapperView()->frame()));
    EXPECT_EQ(m_control->completedStateView()->iconView()->frame().size, CGSizeMake(35, 35));

    m_control->setBackgroundColor(UIColor::blueColor());
    for (const auto& view : m_control->subviews())
        EXPECT_TRUE(view->backgroundColor()->isEqual(*UIColor::blueColor()));
}

TEST_F(RefreshControlTests, PullingTurnsTheFramesAndPastTheThresholdSpinsThem)
{
    pullTo(-20);
    // At -20 the content does not yet reach above the bottom 30 of the header, and the icon stays
    // on its first frame.
    EXPECT_EQ(idleIcon(), qv_bluetoothUIImage("loading1_0"));
    EXPECT_EQ(idleText(), "下拉同步");
    EXPECT_FALSE(m_control->idleStateView()->iconView()->isAnimating());

    pullTo(-40);
    // Ten points past -30 give frame 10, one frame for each point pulled.
    EXPECT_EQ(idleIcon(), qv_bluetoothUIImage("loading1_10"));
    EXPECT_EQ(idleText(), "下拉同步");

    pullTo(-50);
    auto icon = m_control->idleStateView()->iconView();
    EXPECT_EQ(idleText(), "松开同步");
    EXPECT_TRUE(icon->isAnimating());
    EXPECT_EQ(icon->animationImages().size(), 20u);
    EXPECT_EQ(icon->animationDuration(), 1);
    EXPECT_EQ(icon->animationRepeatCount(), 0);

    // Going back above the threshold with the finger still down must undo the release hint and
    // stop the spin. Nothing has been asked of the owner, because only letting go does that.
    pullTo(-40);
    EXPECT_EQ(idleText(), "下拉同步");
    EXPECT_FALSE(icon->isAnimating());
    EXPECT_EQ(m_owner->triggers, 0);

    struct Case {
        CGFloat y;
        int frame;
    };
    // The index is the whole number of points beyond 30, held between 0 and 19. So -45.5 gives 15,
    // -49.9 gives 19, and -80 would give 50 but stays at 19.
    for (Case c : { Case { 0, 0 }, Case { -29.9, 0 }, Case { -30, 0 }, Case { -31, 1 }, Case { -45.5, 15 }, Case { -49.9, 19 }, Case { -80, 19 } })
        EXPECT_EQ(QVWRefreshCIdleStateView::frameIndexForOffset(c.y), c.frame) << c.y;
}

TEST_F(RefreshControlTests, ReleasingShortOfTheThresholdDoesNothing)
{
    // One point short of the threshold of 50, so letting go only springs the content back.
    pullTo(-49);
    release();
    m_clock.advance(1);
    EXPECT_EQ(m_control->currentState(), RefreshState::Idle);
    EXPECT_EQ(m_owner->triggers, 0);
    EXPECT_EQ(m_scrollView->contentInset().top, 0);
    EXPECT_EQ(pull(), 0);
}

TEST_F(RefreshControlTests, ReleasingAtTheThresholdHoldsTheHeaderOpenAndAsksOnce)
{
    pullTo(-50);
    // Taken before the finger lifts, to show below that growing the inset does not make the
    // content jump.
    CGFloat released = m_scrollView->contentOffset().y;
    release();
    // Checked without moving the clock: the request goes out during the release itself, not after
    // an animation.
    EXPECT_EQ(m_owner->triggers, 1);
    EXPECT_EQ(m_control->currentState(), RefreshState::Refreshing);
    EXPECT_TRUE(m_control->shouldDock());
    EXPECT_EQ(m_scrollView->contentInset().top, 50);
    EXPECT_EQ(m_control->addedContentInsetTop(), 50);
    m_clock.advance(1);
    EXPECT_FLOAT_EQ(m_scrollView->contentOffset().y, released);
    EXPECT_EQ(m_control->casueByInset(), CGPointZero);
    EXPECT_EQ(alphas(), (std::vector<CGFloat> { 0, 1, 0, 0 }));
    EXPECT_TRUE(m_control->refreshingStataView()->animationView()->isAnimating());
    EXPECT_EQ(m_control->refreshingStataView()->textLabel()->text(), qv_localizedStringForKey("xlistview_header_hint_loading"));

    // Pulling again while it refreshes starts nothing more.
    pullTo(-60);
    release();
    m_clock.advance(1);
    EXPECT_EQ(m_owner->triggers, 1);
    // The inset is still 50, so a second pull does not add another header's height to it.
    EXPECT_EQ(m_scrollView->contentInset().top, 50);
}

TEST_F(RefreshControlTests, AFinishedSyncShowsItsMessageForTheStayThenCloses)
{
    startRefresh();
    // The last argument is how long the message stays before the header closes.
    m_control->scrollViewDataSourceDidFinishedLoading(*m_scrollView, "Synced 12 records", 1);
    EXPECT_EQ(m_control->currentState(), RefreshState::Completed);
    EXPECT_EQ(m_control->completedStateView()->textLabel()->text(), "Synced 12 records");
    EXPECT_TRUE(m_control->completedStateView()->iconView()->isAnimating());
    EXPECT_FALSE(m_control->refreshingStataView()->animationView()->isAnimating());
    m_clock.advance(0.3);
    EXPECT_EQ(alphas(), (std::vector<CGFloat> { 0, 0, 0, 1 }));

    // A second report during the stay is ignored.
    m_control->scrollViewDataSourceDidFailedLoading(*m_scrollView, QVWRefreshFailureType::NetworkError, 0.1);
    EXPECT_EQ(m_control->currentState(), RefreshState::Completed);

    // The clock stands at 0.3 + 0.69 = 0.99, just inside the stay of 1. The next 0.02 takes it to
    // 1.01, and the inset is given back.
    m_clock.advance(0.69);
    EXPECT_EQ(m_scrollView->contentInset().top, 50);
    m_clock.advance(0.02);
    EXPECT_EQ(m_scrollView->contentInset().top, 0);
    // Closing has two steps: the inset goes first, and the state turns Idle only once the closing
    // movement has had its time. The completed message therefore stays up while the header slides
    // away.
    EXPECT_EQ(m_control->currentState(), RefreshState::Completed);
    m_clock.advance(0.25);
    EXPECT_EQ(m_control->currentState(), RefreshState::Idle);
    EXPECT_EQ(m_control->addedContentInsetTop(), 0);
    EXPECT_EQ(pull(), 0);
    // The views cross-fade after the state has changed, so the alphas are read a little later than
    // the state.
    m_clock.advance(0.3);
    EXPECT_EQ(alphas(), (std::vector<CGFloat> { 1, 0, 0, 0 }));
    // The played-once animation rests on its last frame.
    auto completedIcon = m_control->completedStateView()->iconView();
    EXPECT_FALSE(completedIcon->isAnimating());
    EXPECT_EQ(completedIcon->displayedImage(), completedIcon->animationImages().back());
}

TEST_F(RefreshControlTests, EachFailureTypeHasItsText)
{
    struct Case {
        unsigned type;
        std::string text;
    };
    // Types 1 to 6 come from the localized strings, while 0 and 7 have fixed texts. Types 8 and
    // 1000 get the same text as type 5, which shows the fallback for values without a text of
    // their own.
    const Case cases[] = {
        { 0, "手环连接失败" },
        { 1, *qv_localizedStringForKey("phone_ble_not_open") },
        { 2, *qv_localizedStringForKey("device_power_tips") },
        { 3, *qv_localizedStringForKey("device_power_hr_tips") },
        { 4, *qv_localizedStringForKey("neterr_check_sync_data") },
        { 5, *qv_localizedStringForKey("server_error_sync_data") },
        { 6, *qv_localizedStringForKey("upload_data_service_fail") },
        { 7, "请打开Korvane健康蓝牙权限" },
        { 8, *qv_localizedStringForKey("server_error_sync_data") },
        { 1000, *qv_localizedStringForKey("server_error_sync_data") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVWRefreshFailedStateView::failedMessageForFailureType(static_cast<QVWRefreshFailureType>(c.type)), c.text) << c.type;
    // Guards the table itself: if the lookup merely handed back its key, the comparisons above
    // could pass without any real text being found.
    EXPECT_NE(cases[1].text, "phone_ble_not_open");
}

TEST_F(RefreshControlTests, AFailedSyncShowsWhyAndTheSameFailureReplaysTheAnimation)
{
    startRefresh();
    m_control->scrollViewDataSourceDidFailedLoading(*m_scrollView, QVWRefreshFailureType::BluetoothOff, 0.5);
    auto failed = m_control->failedStateView();
    EXPECT_EQ(m_control->currentState(), RefreshState::Failed);
    EXPECT_EQ(failed->textLabel()->text(), qv_localizedStringForKey("phone_ble_not_open"));
    // Longer than the stay of 0.5 and the closing together, so the control is Idle and ready for
    // the second refresh.
    m_clock.advance(2);
    EXPECT_EQ(m_control->currentState(), RefreshState::Idle);
    EXPECT_FALSE(failed->iconView()->isAnimating());

    startRefresh();
    // A marker to detect writes. It survives the second report, so a repeated failure type leaves
    // the label alone, yet the animation must still start again.
    failed->textLabel()->setText("marked");
    m_control->scrollViewDataSourceDidFailedLoading(*m_scrollView, QVWRefreshFailureType::BluetoothOff, 0.5);
    EXPECT_EQ(failed->textLabel()->text(), "marked");
    EXPECT_TRUE(failed->iconView()->isAnimating());
}

TEST_F(RefreshControlTests, ShowingTheRefreshingStateScrollsThereAndStartsIt)
{
    m_control->showRefreshingStateInScrollView(*m_scrollView);
    // The owner is not asked yet, because loading starts only when the scroll to the header has
    // ended. That ending arrives through the owner's scrollViewDidEndScrollingAnimation.
    EXPECT_EQ(m_owner->triggers, 0);
    m_clock.advance(0.5);
    EXPECT_EQ(m_owner->triggers, 1);
    EXPECT_EQ(m_control->currentState(), RefreshState::Refreshing);
    EXPECT_EQ(m_scrollView->contentInset().top, 50);
    // With the inset of 50 in place, a header held open counts as no pull.
    EXPECT_EQ(pull(), 0);

    // Already at the spot: the refresh starts without a scroll.
    auto other = UIScrollView::make(CGRectMake(0, 0, 375, 667));
    auto control = QVWRefreshControl::make(CGRectMake(0, -50, 375, 50));
    // Sets the offset directly to where the scroll would have ended. No end-of-scroll message will
    // come, so the control has to start by itself, and the state is checked without advancing the
    // clock.
    other->setContentOffset(CGPointMake(0, -50));
    control->showRefreshingStateInScrollView(*other);
    EXPECT_EQ(control->currentState(), RefreshState::Refreshing);
}

TEST_F(RefreshControlTests, AFinishingStepOutlivedByItsControlDoesNothing)
{
    startRefresh();
    m_control->scrollViewDataSourceDidFinishedLoading(*m_scrollView, "done", 1);
    // Counted while the closing step is still waiting, so the drop after the control is released
    // shows that its timer went with it.
    std::size_t pending = RunLoop::main().pendingTimerCount();
    m_owner->control.reset();
    // The scroll view holds its subview, so the control has to leave it before resetting the
    // fixture's pointer can let it go.
    m_control->removeFromSuperview();
    m_control.reset();
    EXPECT_LT(RunLoop::main().pendingTimerCount(), pending);
    m_clock.advance(2);
    // The time for closing has passed, but the inset is as the control left it: the closing step
    // did not run.
    EXPECT_EQ(m_scrollView->contentInset().top, 50);
}

TEST_F(RefreshControlTests, TheHostAnimationsArePresentAndPlayInTime)
{
    struct Case {
        const char* name;
        std::size_t frames;
        double duration;
    };
    // The durations come to 0.96 / 12 = 0.08 for each frame of the first image and 0.94 / 47 =
    // 0.02 for the other two.
    for (Case c : { Case { "loading2", 12, 0.96 }, Case { "loading3", 47, 0.94 }, Case { "loading4", 47, 0.94 } }) {
        SCOPED_TRACE(c.name);
        auto path = NSBundle::mainBundle()->pathForResource(c.name, "gif");
        ASSERT_TRUE(path);
        auto image = animatedImageWithAnimatedGIFData(*Data::dataWithContentsOfFile(*path));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->images().size(), c.frames);
        EXPECT_NEAR(image->duration(), c.duration, 1e-9);
        EXPECT_EQ(image->size(), CGSizeMake(70, 70));
    }
}

TEST_F(RefreshControlTests, RendersMidPullAndFailed)
{
    pullTo(-45);
    m_window->layoutIfNeeded();
    auto folder = std::filesystem::current_path();
    ASSERT_TRUE(ViewRenderer::writePNG(*m_window, (folder / "refresh-control-mid-pull.png").string()));
    // The pull of -45 was short of the threshold, so this release returns the control to Idle and
    // the next pull can start a refresh.
    release();
    m_clock.advance(1);
    pullTo(-55);
    release();
    m_clock.advance(0.5);
    // A stay of 5 outlasts the 1.5 that follow, so the picture is taken with the failure text
    // still showing and its fade finished.
    m_control->scrollViewDataSourceDidFailedLoading(*m_scrollView, QVWRefreshFailureType::NetworkError, 5);
    m_clock.advance(1.5);
    m_window->layoutIfNeeded();
    ASSERT_TRUE(ViewRenderer::writePNG(*m_window, (folder / "refresh-control-failed.png").string()));
}
