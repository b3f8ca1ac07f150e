#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControlAnimationView.h"

#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

namespace {

class DotAnimationTests : public ::testing::Test {
protected:
    // Which dots are lit (selected colour and swollen) in the model now, left to right.
    std::vector<bool> lit() const
    {
        std::vector<bool> result;
        for (const auto& dot : m_view->dotViews()) {
            bool selected = dot->backgroundColor()->isEqual(*colorWithHex("1EABE1"));
            bool swollen = dot->transform() == CGAffineTransformMakeScale(1.7, 1.7);
            EXPECT_EQ(selected, swollen);
            result.push_back(selected);
        }
        return result;
    }

    VirtualClock m_clock;
    std::shared_ptr<QVWRefreshControlAnimationView> m_view = QVWRefreshControlAnimationView::make();
};

using Lit = std::vector<bool>;

}

TEST_F(DotAnimationTests, ThreeSmallRoundDotsSitAcrossTheMiddle)
{
    EXPECT_EQ(m_view->frame(), CGRectMake(0, 0, 24, 10));
    ASSERT_EQ(m_view->dotViews().size(), 3u);
    const CGFloat xs[] = { 4, 12, 20 };
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& dot = m_view->dotViews()[i];
        EXPECT_EQ(dot->center(), CGPointMake(xs[i], 5));
        EXPECT_EQ(dot->bounds().size, CGSizeMake(4, 4));
        EXPECT_EQ(dot->layer()->cornerRadius(), 2);
        EXPECT_TRUE(dot->backgroundColor()->isEqual(*colorWithHex("93D4EC")));
    }
    auto wide = QVWRefreshControlAnimationView::make(CGRectMake(10, 10, 100, 40));
    EXPECT_EQ(wide->dotViews()[1]->center(), CGPointMake(50, 20));
}

TEST_F(DotAnimationTests, DotsLightUpOneAfterAnotherAndTheCycleRepeats)
{
    m_view->startAnimating();
    // Every dot's swell is set at once and starts after its own delay; each falls back when its
    // swell is over (0.35, 0.4725, 0.595 s), and the next cycle follows 0.245 s after the last.
    EXPECT_EQ(lit(), (Lit { true, true, true }));
    auto dot1 = m_view->dotViews()[1]->layer();
    m_clock.advance(0.36);
    EXPECT_EQ(lit(), (Lit { false, true, true }));
    EXPECT_GT(dot1->presentationLayer()->affineTransform().a, 1.1);
    m_clock.advance(0.24);
    EXPECT_EQ(lit(), (Lit { false, false, false }));
    m_clock.advance(0.2);
    EXPECT_EQ(lit(), (Lit { false, false, false }));
    m_clock.advance(0.05);
    EXPECT_EQ(lit(), (Lit { true, true, true }));
    EXPECT_TRUE(m_view->isAnimating());
}

TEST_F(DotAnimationTests, StartingAgainWhileRunningKeepsOneLoop)
{
    m_view->startAnimating();
    m_clock.advance(0.2);
    m_view->startAnimating();
    // A second loop begun at 0.2 s would keep the first dot lit until 0.55 s.
    m_clock.advance(0.3);
    EXPECT_EQ(lit()[0], false);

    // Stopped and started again before the next cycle is due: still the one loop.
    m_clock.advance(0.2);
    m_view->stopAnimating();
    m_view->startAnimating();
    m_clock.advance(0.1);
    EXPECT_EQ(lit(), (Lit { false, false, false }));
    m_clock.advance(0.05);
    EXPECT_EQ(lit(), (Lit { true, true, true }));
}

TEST_F(DotAnimationTests, StopRestsTheDotsAndNoLaterCycleStarts)
{
    m_view->startAnimating();
    m_clock.advance(0.1);
    m_view->stopAnimating();
    EXPECT_TRUE(m_view->shouldStopAnimation());
    EXPECT_EQ(lit(), (Lit { false, false, false }));
    // The swells already running finish and fall back; the cycle they would schedule does not run.
    m_clock.advance(3);
    EXPECT_EQ(lit(), (Lit { false, false, false }));
    EXPECT_FALSE(m_view->isAnimating());

    m_view->startAnimating();
    EXPECT_EQ(lit(), (Lit { true, true, true }));
}

TEST_F(DotAnimationTests, AViewGoneBeforeItsNextCycleLeavesNothingBehind)
{
    m_view->startAnimating();
    m_clock.advance(0.7);
    std::size_t pending = RunLoop::main().pendingTimerCount();
    m_view.reset();
    EXPECT_LT(RunLoop::main().pendingTimerCount(), pending);
    m_clock.advance(2);
}
