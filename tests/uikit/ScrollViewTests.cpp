/*
 * Puts a scroll view through drags, flings, paging, animated offsets, insets and constraints, then
 * checks where the content rests and what the delegate heard. The fixture sets up a window, a
 * scroll view and a recording delegate before each test. Injected touches become offsets and
 * delegate calls, and the delegate keeps a log that the tests read back. Motion that outlasts the
 * touch runs on a virtual clock, so a test lifts the finger and advances the clock before it
 * checks the resting offset.
 */
#include "GeometryPrinters.h"
#include "layout/NSLayoutConstraint.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Writes down what the scroll view tells it, in order.
class RecordingDelegate : public UIScrollViewDelegate {
public:
    void scrollViewDidScroll(UIScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(UIScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(UIScrollView&, CGPoint v, CGPoint& target) override
    {
        events.push_back("willEndDragging");
        velocity = v;
        proposedTarget = target;
        // target is passed by reference: writing to it changes where the content comes to rest,
        // and leaving it alone accepts the projection.
        if (replacementTarget)
            target = *replacementTarget;
    }
    void scrollViewDidEndDragging(UIScrollView&, bool decelerate) override
    {
        events.push_back(decelerate ? "didEndDragging decelerating" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(UIScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView&) override { events.push_back("didEndScrollingAnimation"); }

    int scrolls { 0 };
    std::vector<std::string> events;
    // In points per millisecond, positive when the finger moves up and the offset grows.
    CGPoint velocity;
    CGPoint proposedTarget;
    std::optional<CGPoint> replacementTarget;
};

class ScrollViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = UIWindow::make();
        window->makeKeyAndVisible();
        scrollView = UIScrollView::make(CGRectMake(0, 100, 300, 400));
        // As wide as the frame but taller, so the content scrolls vertically: the offset runs from
        // 0 to 2000 - 400 = 1600.
        scrollView->setContentSize({ 300, 2000 });
        delegate = std::make_shared<RecordingDelegate>();
        scrollView->setDelegate(delegate);
        window->addSubview(scrollView);
        window->layoutIfNeeded();
    }

    // Finger down at y, then through the points with a pause before each; left down.
    std::shared_ptr<UITouch> dragThrough(CGFloat x, CGFloat y, const std::vector<CGFloat>& ys, double pause = 0.1)
    {
        auto touch = TouchInjector::touchDown({ x, y });
        for (CGFloat next : ys) {
            // The pause sets the finger's speed. A last step of 100 points after 0.1 s is 1 point
            // per millisecond; a shorter pause makes the same step a faster fling.
            TouchInjector::wait(pause);
            TouchInjector::touchMove(touch, { x, next });
        }
        return touch;
    }

    // Declared first, so it is built before the views and destroyed after them.
    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIScrollView> scrollView;
    std::shared_ptr<RecordingDelegate> delegate;
};

} // namespace

TEST_F(ScrollViewTest, TheContentFollowsTheFingerOnceThePanBegins)
{
    auto touch = dragThrough(150, 450, { 430, 330 });
    EXPECT_TRUE(scrollView->isDragging());
    // The pan began at 430: the 20 points before it do not move the content.
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 100));
    EXPECT_EQ(delegate->events, std::vector<std::string> { "willBeginDragging" });
    EXPECT_GT(delegate->scrolls, 0);
    TouchInjector::touchUp(touch);
    EXPECT_FALSE(scrollView->isDragging());
}

TEST_F(ScrollViewTest, PullingPastAnEdgeStretchesOnlyWhenItBounces)
{
    for (bool bounces : { true, false }) {
        SCOPED_TRACE(bounces ? "bounces" : "does not bounce");
        scrollView->setContentOffset(CGPointZero);
        scrollView->setBounces(bounces);
        delegate->events.clear();
        // The pan begins at 220 and goes on to 320, 100 points past the top edge. Unresisted, the
        // offset would be -100; a bouncing view gives way by less, the other stays at 0.
        auto touch = dragThrough(150, 200, { 220, 320 });
        const CGFloat pulled = scrollView->contentOffset().y;
        if (bounces) {
            EXPECT_LT(pulled, -20);
            EXPECT_GT(pulled, -100);
        } else {
            EXPECT_EQ(pulled, 0);
        }
        TouchInjector::wait(0.5);
        TouchInjector::touchUp(touch);
        clock.advance(3);
        EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
        EXPECT_FALSE(scrollView->isDecelerating());
    }
}

TEST_F(ScrollViewTest, AFlingDeceleratesToTheProjectedOffsetAndReportsEachStage)
{
    // 100 points in 0.1 s: 1 point per millisecond upwards.
    auto touch = dragThrough(150, 450, { 430, 330 });
    TouchInjector::touchUp(touch);
    EXPECT_NEAR(delegate->velocity.y, 1.0, 1e-3);
    EXPECT_EQ(delegate->velocity.x, 0);
    // Speed shrinks by the rate every millisecond, so the way left is v * (r + r^2 + ...) = v * r
    // / (1 - r). With a rate of 0.998 and v = 1 that is 499 points, added to the 100 already
    // dragged: 599.
    const CGFloat expected = 100 + 1.0 * UIScrollViewDecelerationRateNormal / (1 - UIScrollViewDecelerationRateNormal);
    EXPECT_NEAR(delegate->proposedTarget.y, expected, 0.01);
    EXPECT_TRUE(scrollView->isDecelerating());
    clock.advance(0.5);
    const CGFloat midway = scrollView->contentOffset().y;
    EXPECT_GT(midway, 100);
    EXPECT_LT(midway, expected);
    clock.advance(10);
    EXPECT_EQ(scrollView->contentOffset(), delegate->proposedTarget);
    EXPECT_FALSE(scrollView->isDecelerating());
    // willEndDragging has to come before didEndDragging, because the target can still be changed
    // in the first and the second already says whether motion follows.
    const std::vector<std::string> order { "willBeginDragging", "willEndDragging", "didEndDragging decelerating", "didEndDecelerating" };
    EXPECT_EQ(delegate->events, order);
}

TEST_F(ScrollViewTest, TheDelegateMayMoveTheRestingOffset)
{
    delegate->replacementTarget = CGPointMake(0, 300);
    auto touch = dragThrough(150, 450, { 430, 330 });
    TouchInjector::touchUp(touch);
    clock.advance(10);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 300));
    EXPECT_EQ(delegate->events.back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, AFastFlingStopsAtTheEndOfTheContent)
{
    // 300 points in 0.05 s is 6 points per millisecond. At a rate of 0.998 that would carry the
    // content 2994 points beyond the 300 dragged, well past the limit of 1600.
    auto touch = dragThrough(150, 450, { 430, 130 }, 0.05);
    TouchInjector::touchUp(touch);
    clock.advance(10);
    EXPECT_EQ(scrollView->contentOffset(), scrollView->maximumContentOffset());
    EXPECT_EQ(scrollView->maximumContentOffset(), CGPointMake(0, 1600));
}

TEST_F(ScrollViewTest, ALiftWithoutSpeedDoesNotDecelerate)
{
    auto touch = dragThrough(150, 450, { 430, 330 });
    // The last move reported no travel: the finger had stopped.
    TouchInjector::wait(0.1);
    // Zero points in 0.1 s makes the speed at the lift zero, although the step before it was fast.
    TouchInjector::touchMove(touch, { 150, 330 });
    TouchInjector::touchUp(touch);
    EXPECT_EQ(delegate->events.back(), "didEndDragging");
    EXPECT_FALSE(scrollView->isDecelerating());
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 100));
}

TEST_F(ScrollViewTest, PagingTurnsOnePagePerFlick)
{
    scrollView->setContentSize({ 900, 400 });
    scrollView->setPagingEnabled(true);
    auto touch = TouchInjector::touchDown({ 250, 300 });
    TouchInjector::wait(0.05);
    TouchInjector::touchMove(touch, { 230, 300 });
    TouchInjector::wait(0.05);
    // 40 points past the start of the pan, far less than half a page of 300. Rounding that offset
    // would fall back to page 0; the speed of the flick turns the page.
    TouchInjector::touchMove(touch, { 190, 300 });
    TouchInjector::touchUp(touch);
    clock.advance(3);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(300, 0));
}

TEST_F(ScrollViewTest, AnimatedOffsetStepsOnTheClockAndEndsOnce)
{
    scrollView->setContentOffset({ 0, 600 }, true);
    EXPECT_TRUE(scrollView->isScrollAnimating());
    EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
    clock.advance(UIScrollView::kScrollAnimationDuration / 2);
    EXPECT_GT(scrollView->contentOffset().y, 0);
    EXPECT_LT(scrollView->contentOffset().y, 600);
    // One and a half durations in all, which goes past the end and would show a second end report
    // if there were one.
    clock.advance(UIScrollView::kScrollAnimationDuration);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 600));
    EXPECT_GT(delegate->scrolls, 3);
    EXPECT_EQ(delegate->events, std::vector<std::string> { "didEndScrollingAnimation" });

    // Without animation, and to where it already is: no end of animation.
    scrollView->setContentOffset({ 0, 700 }, false);
    // The target equals the current offset, so no animation starts and the event count stays at 1.
    scrollView->setContentOffset({ 0, 700 }, true);
    clock.advance(1);
    EXPECT_EQ(delegate->events.size(), 1u);
}

TEST_F(ScrollViewTest, ObserversHearChangesUntilRemoved)
{
    std::vector<std::string> heard;
    UIScrollView::ObserverId sizeObserver = scrollView->addObserver("contentSize", [&](UIScrollView&, const std::string& key) {
        heard.push_back(key);
    });
    // One that removes itself on its first call.
    UIScrollView::ObserverId offsetObserver = 0;
    // The id is captured by reference because addObserver returns it after the callback has been
    // made. By the first change the variable holds the real id, so the observer can remove itself.
    offsetObserver = scrollView->addObserver("contentOffset", [&](UIScrollView& view, const std::string& key) {
        heard.push_back(key);
        view.removeObserver(offsetObserver);
    });
    // The size is already 300 by 2000, and setting an equal value is not reported. The change to
    // 2500 is the one that is heard.
    scrollView->setContentSize({ 300, 2000 });
    scrollView->setContentSize({ 300, 2500 });
    scrollView->setContentOffset({ 0, 10 });
    scrollView->setContentOffset({ 0, 20 });
    scrollView->removeObserver(sizeObserver);
    scrollView->setContentSize({ 300, 100 });
    EXPECT_EQ(heard, (std::vector<std::string> { "contentSize", "contentOffset" }));
}

TEST_F(ScrollViewTest, TheSafeAreaAddsToTheInsetUnlessTheBehaviourIsNever)
{
    auto full = UIScrollView::make(CGRectMake(0, 0, 375, 667));
    full->setContentInset({ 10, 0, 5, 0 });
    window->addSubview(full);
    window->layoutIfNeeded();
    const CGFloat statusBar = window->windowSafeAreaInsets().top;
    // The insets add up edge by edge. With a status bar of 20, the top is 10 + 20 = 30 and the
    // resting offset is -30.
    EXPECT_EQ(full->adjustedContentInset(), UIEdgeInsetsMake(10 + statusBar, 0, 5 + window->windowSafeAreaInsets().bottom, 0));
    // It rested at the top, so it follows the top.
    EXPECT_EQ(full->contentOffset(), CGPointMake(0, -10 - statusBar));
    full->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentBehavior::Never);
    EXPECT_EQ(full->adjustedContentInset(), UIEdgeInsetsMake(10, 0, 5, 0));
    EXPECT_EQ(full->contentOffset(), CGPointMake(0, -10));
}

TEST_F(ScrollViewTest, ConstraintsToTheEdgesDecideTheContentSize)
{
    auto content = UIView::make();
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    scrollView->addSubview(content);
    auto pin = [&](NSLayoutAttribute attribute) {
        return NSLayoutConstraint::constraintWithItem(content.get(), attribute, NSLayoutRelation::Equal, scrollView.get(), attribute, 1, 0);
    };
    // Edges pinned to a scroll view tie the content to its scrollable area, not its frame, so they
    // give no size. Width and height come from constants, and 300 by 1234 replaces the fixture's
    // 300 by 2000.
    NSLayoutConstraint::activateConstraints({ pin(NSLayoutAttribute::Left), pin(NSLayoutAttribute::Top), pin(NSLayoutAttribute::Right),
        pin(NSLayoutAttribute::Bottom),
        NSLayoutConstraint::constraintWithItem(content.get(), NSLayoutAttribute::Width, NSLayoutRelation::Equal, nullptr,
            NSLayoutAttribute::NotAnAttribute, 1, 300),
        NSLayoutConstraint::constraintWithItem(content.get(), NSLayoutAttribute::Height, NSLayoutRelation::Equal, nullptr,
            NSLayoutAttribute::NotAnAttribute, 1, 1234) });
    window->layoutIfNeeded();
    EXPECT_EQ(scrollView->contentSize(), CGSizeMake(300, 1234));
    EXPECT_EQ(content->frame(), CGRectMake(0, 0, 300, 1234));
}

TEST_F(ScrollViewTest, ScrollingCanBeTurnedOff)
{
    scrollView->setScrollEnabled(false);
    auto touch = dragThrough(150, 450, { 430, 330 });
    TouchInjector::touchUp(touch);
    clock.advance(3);
    EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(ScrollViewTest, ADroppedScrollViewIsFreedEvenWhileItMoves)
{
    std::weak_ptr<UIScrollView> weak = scrollView;
    auto touch = dragThrough(150, 450, { 430, 330 });
    TouchInjector::touchUp(touch);
    // Released along with the window's hold and the fixture's pointer, so that an owner left over
    // would have to be the motion itself.
    touch.reset();
    ASSERT_TRUE(scrollView->isDecelerating());
    scrollView->removeFromSuperview();
    scrollView.reset();
    EXPECT_TRUE(weak.expired());
    // Its motion timer finds nothing to move.
    clock.advance(5);
}
