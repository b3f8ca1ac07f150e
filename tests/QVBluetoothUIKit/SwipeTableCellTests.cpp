/*
 * Drives whole swipe cells inside a table with simulated touches and checks offsets, states,
 * snapshots and delegate calls. The fixture holds the window, a Recorder that logs what the cell
 * reports, and a Rows object that supplies and configures cells; show() builds the table once a
 * test has adjusted them. Gestures go through drag(), and settle() then lets animations run out on
 * the virtual clock. An offset above zero shows the left strip, one below zero the right strip,
 * and zero means closed. State numbers in the expectations are the enum's raw values: 0 closed, 1
 * left open, 2 right open, 4 expanding on the right.
 */
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeButton.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableCell.h"

#include "RenderArtifacts.h"
#include "graphics/UIColor.h"
#include "support/VirtualClock.h"
#include "uikit/GeometryPrinters.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UITableView.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr CGFloat kRowHeight = 60;
constexpr CGFloat kCellWidth = 320;

// The index counts in the order the caller passed the buttons, not by position on screen;
// fromExpansion tells a long swipe from a tap on the button itself.
struct Tap {
    long index;
    QVWSwipeDirection direction;
    bool fromExpansion;
};

// Writes down everything the cell tells it; answers as configured.
class Recorder : public QVWSwipeTableCellDelegate {
public:
    void swipeTableCellWillBeginSwiping(QVWSwipeTableCell&) override { events.push_back("begin"); }
    void swipeTableCellWillEndSwiping(QVWSwipeTableCell&) override { events.push_back("end"); }
    void swipeTableCellDidChangeSwipeState(QVWSwipeTableCell&, QVWSwipeState state, bool) override
    {
        states.push_back(static_cast<int>(state));
        events.push_back("state " + std::to_string(static_cast<int>(state)));
    }
    bool swipeTableCellTappedButtonAtIndex(QVWSwipeTableCell&, long index, QVWSwipeDirection direction, bool fromExpansion) override
    {
        taps.push_back({ index, direction, fromExpansion });
        // The answer decides whether the cell closes after the tap; a button's own callback can
        // ask for the same.
        return closeOnTap;
    }
    bool swipeTableCellShouldHideSwipeOnTap(QVWSwipeTableCell&, CGPoint) override { return hideOnTap; }

    // States also appear in events, where their order relative to begin and end can be checked.
    // This list is for tests that care about the sequence of states alone.
    std::vector<int> states;
    std::vector<std::string> events;
    std::vector<Tap> taps;
    // By default a button tap leaves the cell open and a tap on its content closes it; tests flip
    // these before they tap.
    bool closeOnTap { false };
    bool hideOnTap { true };
};

std::shared_ptr<UIColor> orange()
{
    static auto color = UIColor::colorWithRed(1, 0.6, 0, 1);
    return color;
}

std::shared_ptr<UIButton> plainButton(CGFloat width, const std::shared_ptr<UIColor>& color)
{
    auto button = std::make_shared<UIButton>(CGRectMake(0, 0, width, kRowHeight));
    button->setBackgroundColor(color);
    return button;
}

class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    long tableViewNumberOfRowsInSection(UITableView&, long) override { return rows; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) override
    {
        // The cast is unchecked and relies on show() registering QVWSwipeTableCell under this same
        // identifier.
        auto cell = std::static_pointer_cast<QVWSwipeTableCell>(table.dequeueReusableCellWithIdentifier("swipe", path));
        cell->textLabel()->setText("Row " + std::to_string(path.row));
        if (configure)
            configure(*cell, path.row);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override { selected.push_back(path.row); }

    long rows { 4 };
    // Runs whenever the table asks for a cell, so it has to be in place before show(); replacing
    // it later does not touch cells already on screen.
    std::function<void(QVWSwipeTableCell&, long)> configure;
    std::vector<long> selected;
};

class SwipeTableCellTests : public ::testing::Test {
protected:
    // Some tests call this again at the start of each loop round to get a new window, recorder and
    // row source. The clock is a plain member and simply keeps running across rounds.
    void SetUp() override
    {
        m_window = UIWindow::make(CGRectMake(0, 0, kCellWidth, 480));
        m_recorder = std::make_shared<Recorder>();
        m_rows = std::make_shared<Rows>();
        // The lambda looks up m_recorder when a cell is configured, not when it is created here.
        // Both strips come to 150 points: 3 * 50 on the left and 2 * 75 on the right.
        m_rows->configure = [this](QVWSwipeTableCell& cell, long) {
            cell.setDelegate(m_recorder);
            cell.setLeftButtons({ plainButton(50, UIColor::redColor()), plainButton(50, UIColor::greenColor()), plainButton(50, UIColor::blueColor()) });
            cell.setRightButtons({ plainButton(75, UIColor::grayColor()), plainButton(75, UIColor::darkGrayColor()) });
        };
    }

    // Kept apart from SetUp so that a test can replace configure or set answers first. The layout
    // pass makes the table create its visible cells, and cellAt(0) needs one to exist.
    void show()
    {
        m_table = UITableView::make(CGRectMake(0, 0, kCellWidth, 480));
        m_table->registerClass<QVWSwipeTableCell>("swipe");
        m_table->setRowHeight(kRowHeight);
        m_table->setDataSource(m_rows);
        m_table->setDelegate(m_rows);
        m_window->addSubview(m_table);
        m_window->makeKeyAndVisible();
        m_window->layoutIfNeeded();
        m_cell = cellAt(0);
    }

    std::shared_ptr<QVWSwipeTableCell> cellAt(long row)
    {
        return std::static_pointer_cast<QVWSwipeTableCell>(m_table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    }

    // For row 2 this gives y = 60 * 2 + 30 = 150, as the table starts at the top of the window and
    // does not scroll.
    CGPoint centreOf(long row) const { return CGPointMake(kCellWidth / 2, kRowHeight * static_cast<CGFloat>(row) + kRowHeight / 2); }

    // A finger drag that moves the content by `offset` once the pan has begun, then lifts
    // slowly or with a flick. Answers the offset while the finger was still down.
    CGFloat drag(CGFloat offset, CGFloat releaseVelocity = 0, long row = 0)
    {
        const CGPoint start = centreOf(row);
        auto touch = TouchInjector::touchDown(start);
        const CGFloat sign = offset >= 0 ? 1 : -1;
        // The pan begins past 10 points; the content follows from there.
        const CGFloat beginAt = 12 * sign;
        // The first move takes the finger 12 points, just enough to start the pan, and the offset
        // is counted from there. For an offset of 120 the finger goes from 160 to 172, then on in
        // six steps of 20 to 292.
        CGFloat x = start.x + beginAt;
        TouchInjector::touchMove(touch, CGPointMake(x, start.y));
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            m_clock.advance(TouchInjector::kStepInterval);
            TouchInjector::touchMove(touch, CGPointMake(start.x + beginAt + offset * i / steps, start.y));
        }
        x = start.x + beginAt + offset;
        // Read before the release move, so a flick's extra travel is not included. It is the
        // cell's own offset, which can differ from the finger's when bounces are damped or
        // switched off.
        const CGFloat held = cellAt(row)->swipeOffset();
        // The last move sets the release speed.
        const double pause = 0.2;
        m_clock.advance(pause);
        // Distance over pause gives the speed: 600 * 0.2 moves 120 points in 0.2 s. A velocity of
        // 2 moves just 0.4 points, which is a slow release.
        TouchInjector::touchMove(touch, CGPointMake(x + releaseVelocity * pause, start.y));
        TouchInjector::touchUp(touch);
        return held;
    }

    // One second outlasts the default 0.3 s animations. A test that sets a longer duration has to
    // advance the clock itself.
    void settle() { m_clock.advance(1.0); }

    VirtualClock m_clock;
    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<Recorder> m_recorder;
    std::shared_ptr<Rows> m_rows;
    std::shared_ptr<UITableView> m_table;
    std::shared_ptr<QVWSwipeTableCell> m_cell;
};

}

TEST_F(SwipeTableCellTests, ReleasedSwipesSettleByDistanceAndSpeed)
{
    struct Case {
        const char* name;
        CGFloat openAt;
        CGFloat drag;
        CGFloat velocity;
        CGFloat settlesAt;
        int state;
    };
    // Left strip 150 wide, right strip 150 wide, threshold half the strip.
    const std::vector<Case> cases {
        { "past half the left strip stays open", 0, 120, 2, 150, 1 },
        { "short of half closes", 0, 60, 2, 0, 0 },
        { "a flick to the right opens from a small offset", 0, 30, 600, 150, 1 },
        { "a flick to the left closes an open left strip", 150, -20, -600, 0, 0 },
        { "past half the right strip stays open", 0, -100, -2, -150, 2 },
        { "a flick to the right closes the right strip", -150, 20, 600, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting over gives each row a closed cell and an empty recorder, so cases do not affect
        // one another.
        SetUp();
        show();
        if (c.openAt != 0) {
            // Sets the starting offset directly, without animation, so that the drag is the only
            // gesture in the case.
            m_cell->setSwipeOffset(c.openAt, false, nullptr);
            ASSERT_EQ(m_cell->swipeOffset(), c.openAt);
        }
        drag(c.drag, c.velocity);
        settle();
        EXPECT_EQ(m_cell->swipeOffset(), c.settlesAt);
        EXPECT_EQ(static_cast<int>(m_cell->swipeState()), c.state);
        // The swipe overlay is visible exactly when the cell rests open.
        EXPECT_EQ(m_cell->swipeOverlay()->isHidden(), c.settlesAt == 0);
    }
}

TEST_F(SwipeTableCellTests, OpenStripsSitBesideTheMovedSnapshot)
{
    show();
    drag(120, 2);
    settle();
    ASSERT_EQ(m_cell->swipeOffset(), 150);
    // The snapshot moved right by the offset; the left strip fills the gap it left.
    EXPECT_EQ(m_cell->swipeView()->frame(), CGRectMake(150, 0, kCellWidth, kRowHeight));
    EXPECT_EQ(m_cell->leftView()->frame(), CGRectMake(0, 0, 150, kRowHeight));
    std::vector<CGFloat> xs;
    for (const auto& button : m_cell->leftView()->buttons())
        xs.push_back(button->frame().origin.x);
    EXPECT_EQ(xs, (std::vector<CGFloat> { 0, 50, 100 }));
    // The snapshot shows the row; the live label is hidden under it until the swipe ends.
    EXPECT_NE(m_cell->swipeView()->image(), nullptr);
    EXPECT_TRUE(m_cell->textLabel()->isHidden());
    EXPECT_EQ(m_cell->selectionStyle(), UITableViewCellSelectionStyle::None);
    // Closing without animation restores the label and the selection style before the call
    // returns, so no settle() is needed.
    m_cell->hideSwipeAnimated(false);
    EXPECT_FALSE(m_cell->textLabel()->isHidden());
    EXPECT_EQ(m_cell->selectionStyle(), UITableViewCellSelectionStyle::Default);
    // Begin comes before the first state, and end comes before the return to state 0. Settling
    // from 120 to 150 adds no report, as the state stays the same.
    EXPECT_EQ(m_recorder->events, (std::vector<std::string> { "begin", "state 1", "end", "state 0" }));
}

TEST_F(SwipeTableCellTests, VerticalDragLeavesTheCellClosed)
{
    show();
    auto touch = TouchInjector::touchDown(centreOf(1));
    for (int i = 1; i <= 5; ++i) {
        m_clock.advance(TouchInjector::kStepInterval);
        // In five steps the finger moves 15 points across and 75 down. It passes the 10-point
        // start distance sideways too, so the cell has to stay closed because of the direction,
        // not the distance.
        TouchInjector::touchMove(touch, CGPointMake(kCellWidth / 2 + 3 * i, kRowHeight * 1.5 + 15 * i));
    }
    TouchInjector::touchUp(touch);
    settle();
    EXPECT_EQ(cellAt(1)->swipeOffset(), 0);
    EXPECT_TRUE(m_recorder->events.empty());
}

TEST_F(SwipeTableCellTests, BouncesFollowTheFingerAndStretchBack)
{
    m_rows->configure = [this](QVWSwipeTableCell& cell, long) {
        cell.setDelegate(m_recorder);
        cell.setLeftButtons({ plainButton(150, UIColor::redColor()) });
        // The stretch is made much slower than the 0.3 s show animation, so the offset halfway
        // tells which of the two is running.
        cell.leftSwipeSettings()->stretchAnimation->duration = 1.0;
    };
    show();
    // The strip is 150 wide, and by default the content follows the finger one to one past it,
    // here 50 points too far.
    EXPECT_EQ(drag(200, 2), 200);
    m_clock.advance(0.5);
    // Pulled back by the slow stretch animation, not the 0.3 s show animation.
    EXPECT_GT(m_cell->swipeOffset(), 150);
    m_clock.advance(0.6);
    EXPECT_EQ(m_cell->swipeOffset(), 150);

    // Each part starts from a closed cell, so the offsets read by drag() come from that drag
    // alone.
    m_cell->setSwipeOffset(0, false, nullptr);
    m_cell->leftSwipeSettings()->swipeBounceRate = 0.5;
    // The rate applies only to the part beyond the strip: 150 + (250 - 150) * 0.5 = 200.
    EXPECT_EQ(drag(250, 2), 200);
    settle();

    m_cell->setSwipeOffset(0, false, nullptr);
    m_cell->leftSwipeSettings()->enableSwipeBounces = false;
    // Without bounces the offset stops at the strip's width while the finger moves on.
    EXPECT_EQ(drag(250, 2), 150);
}

TEST_F(SwipeTableCellTests, OneGestureCrossesToTheOtherSideOnlyWhenAllowed)
{
    for (bool opposite : { true, false }) {
        SCOPED_TRACE(opposite);
        SetUp();
        show();
        m_cell->setAllowsOppositeSwipe(opposite);
        const CGPoint start = centreOf(0);
        auto touch = TouchInjector::touchDown(start);
        // The pan starts at 12, so the offset is dx - 12. The finger first opens the left side by
        // up to 40, then crosses the starting point and ends at -68 - 12 = -80.
        const std::vector<CGFloat> path { 12, 40, 52, 20, -30, -68 };
        for (CGFloat dx : path) {
            m_clock.advance(TouchInjector::kStepInterval);
            TouchInjector::touchMove(touch, CGPointMake(start.x + dx, start.y));
        }
        // When crossing is not allowed, the offset stops at 0 until the finger lifts instead of
        // opening the right strip.
        EXPECT_EQ(m_cell->swipeOffset(), opposite ? -80 : 0);
        TouchInjector::touchUp(touch);
        settle();
    }
}

TEST_F(SwipeTableCellTests, ExpansionPastItsThresholdFiresTheButtonOnRelease)
{
    show();
    // The index is in the caller's order, and setting it switches on expansion for this side,
    // which is set up here on a live cell.
    m_cell->leftExpansion()->buttonIndex = 0;
    m_cell->leftExpansion()->expansionColor = orange();
    const CGPoint start = centreOf(0);
    auto touch = TouchInjector::touchDown(start);
    // The 12 points that start the pan are added in, so callers give the offset they want the cell
    // to have.
    auto moveTo = [&](CGFloat offset) {
        m_clock.advance(TouchInjector::kStepInterval);
        TouchInjector::touchMove(touch, CGPointMake(start.x + 12 + offset, start.y));
    };
    moveTo(0);
    moveTo(100);
    moveTo(200);
    EXPECT_EQ(m_cell->swipeState(), QVWSwipeState::ExpandingLeftToRight);
    // Caller's index 0 of the left side is the outer (first) button.
    EXPECT_EQ(m_cell->leftView()->getExpandedButton(), m_cell->leftButtons()[0]);
    // The threshold lies between 190 and 200 here. Going back below it ends the expansion while
    // the finger is still down, so the user can change their mind; 210 starts it again.
    moveTo(190);
    EXPECT_EQ(m_cell->swipeState(), QVWSwipeState::SwipingLeftToRight);
    moveTo(210);
    EXPECT_EQ(m_cell->swipeState(), QVWSwipeState::ExpandingLeftToRight);
    auto expanded = m_cell->leftView()->getExpandedButton();
    EXPECT_TRUE(expanded->backgroundColor()->isEqual(*orange()));
    TouchInjector::touchUp(touch);
    // Lifting the finger does not fire the button at once; the tap is reported as the release
    // animation plays out.
    EXPECT_TRUE(m_recorder->taps.empty());
    settle();
    ASSERT_EQ(m_recorder->taps.size(), 1u);
    EXPECT_EQ(m_recorder->taps[0].index, 0);
    EXPECT_EQ(m_recorder->taps[0].direction, QVWSwipeDirection::LeftToRight);
    EXPECT_TRUE(m_recorder->taps[0].fromExpansion);
    // The recorder answers false to the tap, yet the cell is closed: an expansion without
    // fillOnTrigger closes by itself.
    EXPECT_EQ(m_cell->swipeOffset(), 0);
    // The button wears its own colour again.
    EXPECT_TRUE(expanded->backgroundColor()->isEqual(*UIColor::redColor()));
}

TEST_F(SwipeTableCellTests, FillOnTriggerSlidesTheContentOffBeforeFiring)
{
    show();
    m_cell->leftExpansion()->buttonIndex = 1;
    m_cell->leftExpansion()->fillOnTrigger = true;
    // With fillOnTrigger the content slides on instead of returning, so this test has the delegate
    // ask for the close.
    m_recorder->closeOnTap = true;
    drag(220, 2);
    EXPECT_EQ(m_cell->swipeState(), QVWSwipeState::ExpandingLeftToRight);
    m_clock.advance(0.1);
    EXPECT_TRUE(m_recorder->taps.empty());
    // After 0.1 s the content is already past the release point and still moving away, and the tap
    // is held back until that slide is done.
    EXPECT_GT(m_cell->swipeOffset(), 220);
    m_clock.advance(0.25);
    ASSERT_EQ(m_recorder->taps.size(), 1u);
    EXPECT_EQ(m_recorder->taps[0].index, 1);
    EXPECT_TRUE(m_recorder->taps[0].fromExpansion);
    // The delegate asked to close: the cell is closed at once.
    EXPECT_EQ(m_cell->swipeOffset(), 0);
    EXPECT_EQ(m_cell->swipeState(), QVWSwipeState::None);
}

TEST_F(SwipeTableCellTests, ExpansionIndexPastTheButtonsFiresNothing)
{
    show();
    // The strip has three buttons, so 7 points at none. The state still changes to expanding, but
    // there is no button to show or fire, and the release just closes the cell.
    m_cell->leftExpansion()->buttonIndex = 7;
    drag(220, 2);
    EXPECT_EQ(m_cell->swipeState(), QVWSwipeState::ExpandingLeftToRight);
    EXPECT_EQ(m_cell->leftView()->getExpandedButton(), nullptr);
    settle();
    EXPECT_TRUE(m_recorder->taps.empty());
    EXPECT_EQ(m_cell->swipeOffset(), 0);
}

TEST_F(SwipeTableCellTests, ButtonTapsReportTheCallersIndexAndCloseWhenAsked)
{
    // The button's callback and the delegate both get a say, and one yes is enough to close.
    struct Case {
        const char* name;
        bool callbackCloses;
        bool delegateCloses;
        bool closed;
    };
    const std::vector<Case> cases {
        { "callback yes, delegate no", true, false, true },
        { "callback no, delegate yes", false, true, true },
        { "both no", false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come first: it replaces m_rows and m_recorder, so a configure or closeOnTap set
        // earlier in the round would be lost.
        SetUp();
        int callbacks = 0;
        m_rows->configure = [&](QVWSwipeTableCell& cell, long) {
            cell.setDelegate(m_recorder);
            auto make = [&](const char* title) {
                return QVWSwipeButton::buttonWithTitle(std::string(title), UIColor::grayColor(), [&callbacks, c](QVWSwipeTableCell&) {
                    ++callbacks;
                    return c.callbackCloses;
                });
            };
            cell.setRightButtons({ make("X"), make("Y"), make("Z") });
        };
        m_recorder->closeOnTap = c.delegateCloses;
        show();
        bool shown = false;
        // The strip has to be fully open before the tap below, or the button would not yet be in
        // its final place.
        m_cell->showSwipe(QVWSwipeDirection::RightToLeft, true, [&shown](bool finished) { shown = finished; });
        settle();
        ASSERT_TRUE(shown);
        const auto& onScreen = m_cell->rightView()->buttons();
        ASSERT_EQ(onScreen.size(), 3u);
        // X, the caller's first, sits at the cell's right edge.
        EXPECT_EQ(onScreen.back(), m_cell->rightButtons()[0]);
        ASSERT_TRUE(TouchInjector::tapView(*onScreen.back()));
        // The delegate hears of the tap even when the button's callback has already asked for the
        // close.
        ASSERT_EQ(m_recorder->taps.size(), 1u);
        // X is last on screen, at position 2, but is reported as 0: the index is turned back into
        // the caller's order.
        EXPECT_EQ(m_recorder->taps[0].index, 0);
        EXPECT_EQ(m_recorder->taps[0].direction, QVWSwipeDirection::RightToLeft);
        EXPECT_FALSE(m_recorder->taps[0].fromExpansion);
        EXPECT_EQ(callbacks, 1);
        settle();
        EXPECT_EQ(m_cell->swipeOffset() == 0, c.closed);
    }
}

TEST_F(SwipeTableCellTests, TapsOnTheSnapshotAndOutsideTheCellClose)
{
    show();
    m_cell->showSwipe(QVWSwipeDirection::LeftToRight, false);
    ASSERT_EQ(m_cell->swipeOffset(), 150);
    // While the cell is open, an overlay covers the table, so touches on other rows can be caught
    // before they reach them.
    ASSERT_NE(m_cell->tableInputOverlay(), nullptr);

    // The delegate may keep it open.
    m_recorder->hideOnTap = false;
    // With the content moved right by 150, x = 250 falls on the moved snapshot and not on a
    // button, which would end at 150.
    TouchInjector::tapAtPoint(CGPointMake(250, kRowHeight / 2));
    settle();
    EXPECT_EQ(m_cell->swipeOffset(), 150);

    m_recorder->hideOnTap = true;
    TouchInjector::tapAtPoint(CGPointMake(250, kRowHeight / 2));
    settle();
    EXPECT_EQ(m_cell->swipeOffset(), 0);
    // The table overlay goes away with the swipe; if it stayed, it would go on catching touches
    // meant for other rows.
    EXPECT_EQ(m_cell->tableInputOverlay(), nullptr);

    // A tap on another row closes the swipe and is swallowed...
    m_cell->showSwipe(QVWSwipeDirection::LeftToRight, false);
    TouchInjector::tapAtPoint(centreOf(2));
    settle();
    EXPECT_EQ(m_cell->swipeOffset(), 0);
    EXPECT_TRUE(m_rows->selected.empty());
    // ...unless the cell lets it through.
    m_cell->setTouchOnDismissSwipe(true);
    m_cell->showSwipe(QVWSwipeDirection::LeftToRight, false);
    TouchInjector::tapAtPoint(centreOf(2));
    settle();
    EXPECT_EQ(m_cell->swipeOffset(), 0);
    // With touchOnDismissSwipe the same tap does both: it closes the open row and selects row 2.
    EXPECT_EQ(m_rows->selected, std::vector<long> { 2 });
}

TEST_F(SwipeTableCellTests, AnimationsReportOnlyTheirFinalStateAndAnswerTheirCompletionOnce)
{
    show();
    std::vector<bool> completions;
    m_cell->showSwipe(QVWSwipeDirection::LeftToRight, true, [&](bool finished) { completions.push_back(finished); });
    m_clock.advance(0.1);
    EXPECT_GT(m_cell->swipeOffset(), 0);
    EXPECT_LT(m_cell->swipeOffset(), 150);
    // No state is reported during an animation, even though the offset is already above zero.
    EXPECT_TRUE(m_recorder->states.empty());
    // A new animation answers the pending completion with false.
    m_cell->hideSwipeAnimated(true, [&](bool finished) { completions.push_back(finished); });
    // The answer arrives during the hide call, without the clock moving, so a completion has to be
    // prepared to run inside the next show or hide.
    EXPECT_EQ(completions, std::vector<bool> { false });
    settle();
    EXPECT_EQ(completions, (std::vector<bool> { false, true }));
    // The interrupted show did not report state 1, so closing again changes nothing the delegate
    // knows of, and the list stays empty.
    EXPECT_EQ(m_recorder->states, std::vector<int> {});

    m_cell->showSwipe(QVWSwipeDirection::LeftToRight, true, [&](bool finished) { completions.push_back(finished); });
    settle();
    EXPECT_EQ(m_recorder->states, std::vector<int> { 1 });

    // A pan that starts mid-animation finishes it with true, and its moves are reported.
    m_cell->hideSwipeAnimated(true, [&](bool finished) { completions.push_back(finished); });
    m_clock.advance(0.05);
    const CGPoint start = centreOf(0);
    auto touch = TouchInjector::touchDown(start);
    m_clock.advance(TouchInjector::kStepInterval);
    TouchInjector::touchMove(touch, CGPointMake(start.x - 12, start.y));
    // The entries are the interrupted show, the first hide, the second show and this hide. The
    // last is true although the pan cut it short after 0.05 s.
    EXPECT_EQ(completions, (std::vector<bool> { false, true, true, true }));
    // The finger moves 240 points further left. Even from the fully open 150 that reaches -90, so
    // the pan has to pass through closed and report state 2.
    for (int i = 1; i <= 8; ++i) {
        m_clock.advance(TouchInjector::kStepInterval);
        TouchInjector::touchMove(touch, CGPointMake(start.x - 12 - 30 * i, start.y));
    }
    EXPECT_LT(m_cell->swipeOffset(), 0);
    EXPECT_EQ(m_recorder->states.back(), 2);
    TouchInjector::touchUp(touch);
    settle();
}

TEST_F(SwipeTableCellTests, EditingReuseAndRefreshTalkToTheDelegate)
{
    show();
    m_cell->showSwipe(QVWSwipeDirection::LeftToRight, false);
    // The begin and state of the opening are cleared, so only what the refresh reports is
    // compared.
    m_recorder->events.clear();
    m_cell->refreshContentView();
    // Refreshing ends the current swipe and starts it again at the same offset. The delegate sees
    // the pair but no state change.
    EXPECT_EQ(m_recorder->events, (std::vector<std::string> { "end", "begin" }));
    EXPECT_EQ(m_cell->swipeOffset(), 150);

    m_cell->setEditing(true);
    // Switching to editing closes the cell within the call, with no animation to wait for.
    EXPECT_EQ(m_cell->swipeOffset(), 0);
    m_cell->setEditing(false);

    m_cell->showSwipe(QVWSwipeDirection::RightToLeft, false);
    // Cleared after the opening, so that its state 2 is not counted and only the close is seen.
    m_recorder->states.clear();
    m_cell->hideSwipeAnimated(true);
    m_clock.advance(0.1);
    // Reused while closing: the delegate hears of state none once.
    m_cell->prepareForReuse();
    EXPECT_EQ(m_cell->swipeOffset(), 0);
    EXPECT_EQ(m_recorder->states, std::vector<int> { 0 });
    // The hide was still running when the cell was reused. This wait shows that it does not report
    // a second time at the point where it would have ended.
    m_clock.advance(1);
    EXPECT_EQ(m_recorder->states, std::vector<int> { 0 });
    // Reuse drops the strips, since the next row may have other buttons, but keeps a pan
    // recognizer so that the cell can still be swiped.
    EXPECT_EQ(m_cell->leftView(), nullptr);
    EXPECT_NE(m_cell->panRecognizer(), nullptr);
}

TEST_F(SwipeTableCellTests, ButtonsFromTheDelegateAreAskedAgainAfterReuse)
{
    // Supplies buttons on demand instead of setting them on the cell. The settings come by
    // reference and are changed in place; an empty list means that side has no buttons.
    class Supplier : public Recorder {
    public:
        std::optional<std::vector<std::shared_ptr<UIView>>> swipeTableCellSwipeButtonsForDirection(QVWSwipeTableCell&, QVWSwipeDirection direction,
            QVWSwipeSettings& settings, QVWSwipeExpansionSettings&) override
        {
            ++asked;
            settings.transition = QVWSwipeTransition::Static;
            if (direction == QVWSwipeDirection::RightToLeft)
                return std::vector<std::shared_ptr<UIView>> {};
            return std::vector<std::shared_ptr<UIView>> { plainButton(80, UIColor::redColor()) };
        }
        // Counts requests for both directions together, so the test compares before and after and
        // does not expect an exact number.
        int asked { 0 };
    };
    auto supplier = std::make_shared<Supplier>();
    m_rows->configure = [&](QVWSwipeTableCell& cell, long) { cell.setDelegate(supplier); };
    show();
    // The strip is 80 wide, so 70 is past its half at 40 and the cell opens to the full 80.
    drag(70, 2);
    settle();
    EXPECT_EQ(m_cell->swipeOffset(), 80);
    EXPECT_EQ(m_cell->leftSwipeSettings()->transition, QVWSwipeTransition::Static);
    const int asked = supplier->asked;
    m_cell->prepareForReuse();
    // Reuse forgets both the supplied buttons and the settings changed with them: the transition
    // is back at Border until the delegate is asked again.
    EXPECT_TRUE(m_cell->leftButtons().empty());
    EXPECT_EQ(m_cell->leftSwipeSettings()->transition, QVWSwipeTransition::Border);
    m_cell->showSwipe(QVWSwipeDirection::LeftToRight, false);
    EXPECT_GT(supplier->asked, asked);
    EXPECT_EQ(m_cell->swipeOffset(), 80);
}

TEST_F(SwipeTableCellTests, RendersBothStripsOfTwoSwipedCells)
{
    m_rows->configure = [this](QVWSwipeTableCell& cell, long row) {
        cell.setDelegate(m_recorder);
        // Needed because two rows are open at once here; without it, opening the second row could
        // close the first.
        cell.setAllowsMultipleSwipe(true);
        cell.setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
        cell.textLabel()->setText("Swipe row " + std::to_string(row) + " to see its buttons");
        cell.setLeftButtons({ QVWSwipeButton::buttonWithTitle(std::string("Flag"), orange()),
            QVWSwipeButton::buttonWithTitle(std::string("Read"), UIColor::colorWithRed(0.2, 0.6, 1, 1)) });
        cell.setRightButtons({ QVWSwipeButton::buttonWithTitle(std::string("Delete"), UIColor::redColor()),
            QVWSwipeButton::buttonWithTitle(std::string("More"), UIColor::lightGrayColor()) });
        cell.rightSwipeSettings()->buttonsDistance = 2;
    };
    show();
    cellAt(0)->showSwipe(QVWSwipeDirection::LeftToRight, false);
    cellAt(1)->showSwipe(QVWSwipeDirection::RightToLeft, false);
    // Positions have to be final before the window is drawn.
    m_window->layoutIfNeeded();
    EXPECT_GT(cellAt(0)->swipeOffset(), 0);
    EXPECT_LT(cellAt(1)->swipeOffset(), 0);
    // The disclosure mark of the live row hides under the snapshot.
    int marks = 0;
    // The mark is found by part of its class name among the cell's direct subviews. It is counted
    // as well, because a loop that found nothing would pass without checking anything.
    for (const auto& view : cellAt(0)->subviews()) {
        if (view->className().find("Disclosure") != std::string::npos) {
            ++marks;
            EXPECT_TRUE(view->isHidden());
        }
    }
    EXPECT_EQ(marks, 1);
    // Only the writing of the picture is checked; its pixels are not compared with a reference.
    EXPECT_TRUE(ViewRenderer::writePNG(*m_window, renderArtifact("swipe-cells-both-strips.png")));
}

TEST_F(SwipeTableCellTests, ProgrammaticExpansionAndResizeOfACellOutsideATable)
{
    // Made without a table, so the cell gets its frame by hand and has to do without the table's
    // help. The right strip is 2 * 80 = 160 wide.
    auto cell = QVWSwipeTableCell::make();
    cell->setFrame(CGRectMake(0, 0, kCellWidth, kRowHeight));
    cell->setDelegate(m_recorder);
    cell->setRightButtons({ plainButton(80, UIColor::redColor()), plainButton(80, UIColor::grayColor()) });
    cell->layoutIfNeeded();

    // Only an expansion that fills on trigger can be run from code.
    cell->rightExpansion()->buttonIndex = 0;
    cell->expandSwipe(QVWSwipeDirection::RightToLeft, true);
    // Without fillOnTrigger the call does nothing, even though a button index is set.
    EXPECT_EQ(cell->swipeOffset(), 0);
    cell->rightExpansion()->fillOnTrigger = true;
    cell->expandSwipe(QVWSwipeDirection::RightToLeft, true);
    m_clock.advance(0.15);
    // Partway through, the content has already moved beyond the strip's own width of 160.
    EXPECT_LT(cell->swipeOffset(), -160);
    EXPECT_TRUE(m_recorder->states.empty());
    m_clock.advance(0.5);
    EXPECT_EQ(cell->swipeOffset(), 0);
    // The two reports are the expansion to the left and then the close. Nothing was reported while
    // the slide was under way.
    EXPECT_EQ(m_recorder->states, (std::vector<int> { 4, 0 }));
    EXPECT_EQ(cell->tableInputOverlay(), nullptr);

    // A size change of an open cell takes a new snapshot without a state report.
    cell->showSwipe(QVWSwipeDirection::RightToLeft, false);
    // Cleared after opening so that the list shows what the resize alone causes.
    m_recorder->events.clear();
    cell->setFrame(CGRectMake(0, 0, 300, kRowHeight));
    cell->layoutIfNeeded();
    EXPECT_EQ(m_recorder->events, (std::vector<std::string> { "end", "begin" }));
    // The strip's width does not depend on the cell's, so the offset is kept while the snapshot is
    // taken anew at 300 points.
    EXPECT_EQ(cell->swipeOffset(), -160);
    EXPECT_EQ(cell->swipeView()->image()->size().width, 300);
}
