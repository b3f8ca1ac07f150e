/*
 * Sends synthetic touches into windows and checks which control or gesture recognizer reacts, in
 * what state and how often. A touch goes to the view found under its point, and from there to
 * controls and recognizers, whose actions land in a Receiver that only records them. Tests place
 * views at known frames, inject a touch and compare the records. Where a recognizer depends on
 * time, the test moves the simulated clock itself, so the limits can be approached from both
 * sides.
 */
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UIPanGestureRecognizer.h"
#include "uikit/UISwipeGestureRecognizer.h"
#include "uikit/UISwitch.h"
#include "uikit/UITapGestureRecognizer.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Counts what arrives from controls and recognizers.
class Receiver : public NSObject {
public:
    void tapped() { ++taps; }
    void controlTapped(UIButton* sender) { senders.push_back(sender); }
    // The state is copied during the call, since the recognizer moves on to other states
    // afterwards.
    void gesture(UIGestureRecognizer* recognizer) { states.push_back(recognizer->state()); }
    void panned(UIPanGestureRecognizer* pan)
    {
        // Both values are taken in the recognizer's own view, so they share one coordinate system.
        translations.push_back(pan->translationInView(pan->view()));
        velocities.push_back(pan->velocityInView(pan->view()));
    }

    int taps { 0 };
    std::vector<UIButton*> senders;
    std::vector<UIGestureRecognizerState> states;
    std::vector<CGPoint> translations;
    std::vector<CGPoint> velocities;
};

class Delegate : public UIGestureRecognizerDelegate {
public:
    // An empty function accepts every touch; a test sets it to turn some away.
    std::function<bool(UITouch&)> receive;
    bool simultaneous { false };
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, UITouch& touch) override { return !receive || receive(touch); }
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&, UIGestureRecognizer&) override { return simultaneous; }
};

class TouchTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = UIWindow::make();
        window->makeKeyAndVisible();
        receiver = std::make_shared<Receiver>();
    }

    // Declared first, so it outlives the window and the receiver when the fixture is destroyed.
    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<Receiver> receiver;
};

} // namespace

TEST_F(TouchTest, ATapReachesAButtonUnlessItIsHiddenOrDisabled)
{
    struct Case {
        const char* name;
        // Applied after the button is set up and before the tap, so it is the one difference
        // between the cases.
        std::function<void(UIButton&)> change;
        bool fires;
    };
    const Case cases[] = {
        { "plain", [](UIButton&) {}, true },
        { "hidden", [](UIButton& b) { b.setHidden(true); }, false },
        { "disabled", [](UIButton& b) { b.setEnabled(false); }, false },
        { "not interactive", [](UIButton& b) { b.setUserInteractionEnabled(false); }, false },
    };
    for (const auto& c : cases) {
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(CGRectMake(50, 50, 100, 44));
        window->addSubview(button);
        // A fresh target for each case keeps the taps of earlier cases out of the count.
        auto target = std::make_shared<Receiver>();
        button->addTarget(target, &Receiver::controlTapped, UIControlEventTouchUpInside);
        c.change(*button);
        // The point lies inside the button, which spans 50 to 150 across and 50 to 94 down.
        TouchInjector::tapAtPoint({ 100, 70 });
        EXPECT_EQ(target->senders.size(), c.fires ? 1u : 0u) << c.name;
        EXPECT_FALSE(button->isHighlighted()) << c.name;
        // Otherwise the buttons of earlier cases would stay in the same place and could take the
        // next tap.
        button->removeFromSuperview();
    }
}

TEST_F(TouchTest, ControlsListTheirTargetsAndEventsAndForgetRemovedOnes)
{
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    auto other = std::make_shared<Receiver>();
    button->addTarget(receiver, &Receiver::tapped, UIControlEventTouchUpInside);
    button->addTarget(other, &Receiver::controlTapped, UIControlEventTouchDown);
    EXPECT_EQ(button->allTargets().size(), 2u);
    EXPECT_EQ(button->allControlEvents(), UIControlEventTouchUpInside | UIControlEventTouchDown);
    button->removeTarget(receiver, &Receiver::tapped, UIControlEventTouchUpInside);
    // Removal matches target, action and event together, so the other registration stays.
    EXPECT_EQ(button->allTargets(), (std::vector<std::shared_ptr<NSObject>> { other }));
    // This was the last strong reference. The control does not keep its targets alive, and an
    // expired one drops out of the list.
    other.reset();
    EXPECT_TRUE(button->allTargets().empty());
    // Sending every event with no targets left must simply do nothing.
    button->sendActionsForControlEvents(UIControlEventAllEvents);
}

TEST_F(TouchTest, AButtonKeepsItsTapFromATapRecognizerAbove)
{
    auto panel = UIView::make(CGRectMake(0, 0, 375, 300));
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(10, 10, 100, 44));
    window->addSubview(panel);
    panel->addSubview(button);
    button->addTarget(receiver, &Receiver::tapped, UIControlEventTouchUpInside);
    auto tap = UITapGestureRecognizer::initWithTarget(receiver, &Receiver::gesture);
    panel->addGestureRecognizer(tap);

    // The recognizer sits on the panel that contains the button. A tap on the button goes to the
    // button's own action and leaves the recognizer without a state.
    TouchInjector::tapView(*button);
    EXPECT_EQ(receiver->taps, 1);
    EXPECT_TRUE(receiver->states.empty());
    // This point is on the panel but outside the button, which ends at 110 across and 54 down, so
    // now the recognizer fires.
    TouchInjector::tapAtPoint({ 200, 200 });
    // A tap is reported once, as Ended, with no Began before it.
    EXPECT_EQ(receiver->states, (std::vector { UIGestureRecognizerState::Ended }));
}

TEST_F(TouchTest, RecognizersFireOnlyWhenEnabledAndAccepted)
{
    auto view = UIView::make(CGRectMake(0, 0, 200, 200));
    window->addSubview(view);
    auto tap = UITapGestureRecognizer::initWithTarget(receiver, &Receiver::gesture);
    view->addGestureRecognizer(tap);
    auto delegate = std::make_shared<Delegate>();
    tap->setDelegate(delegate);

    tap->setEnabled(false);
    TouchInjector::tapAtPoint({ 50, 50 });
    EXPECT_TRUE(receiver->states.empty());
    tap->setEnabled(true);
    // Accepts touches to the right of 100, with locations in window coordinates: the tap at 50 is
    // refused and the one at 150 accepted.
    delegate->receive = [](UITouch& touch) { return touch.locationInView(nullptr).x > 100; };
    TouchInjector::tapAtPoint({ 50, 50 });
    EXPECT_TRUE(receiver->states.empty());
    TouchInjector::tapAtPoint({ 150, 50 });
    EXPECT_EQ(receiver->states.size(), 1u);
    view->setHidden(true);
    TouchInjector::tapAtPoint({ 150, 50 });
    // The count stays at 1 because a hidden view is passed over, so its recognizer sees no touch.
    EXPECT_EQ(receiver->states.size(), 1u);
}

TEST_F(TouchTest, ALongPressBeginsOnceAfterItsDurationOnTheClock)
{
    auto view = UIView::make(CGRectMake(0, 0, 200, 200));
    window->addSubview(view);
    auto press = UILongPressGestureRecognizer::initWithTarget(receiver, &Receiver::gesture);
    press->setMinimumPressDuration(0.8);
    view->addGestureRecognizer(press);

    auto touch = TouchInjector::touchDown({ 50, 50 });
    // Stops just short of the 0.8 seconds; the next step brings the total to 0.81 and crosses the
    // limit.
    clock.advance(0.79);
    EXPECT_TRUE(receiver->states.empty());
    clock.advance(0.02);
    EXPECT_EQ(receiver->states, (std::vector { UIGestureRecognizerState::Began }));
    // Holding on without moving adds no further state, so Began comes once per press.
    clock.advance(2);
    EXPECT_EQ(receiver->states.size(), 1u);
    TouchInjector::touchUp(touch);
    EXPECT_EQ(receiver->states, (std::vector { UIGestureRecognizerState::Began, UIGestureRecognizerState::Ended }));

    receiver->states.clear();
    TouchInjector::longPressAtPoint({ 50, 50 }, 0.3);
    // The finger was lifted after 0.3 seconds. Running the clock beyond 0.8 shows that the timer
    // of an abandoned press does not fire later.
    clock.advance(1);
    EXPECT_TRUE(receiver->states.empty());
}

TEST_F(TouchTest, ALongPressAndATapOnOneViewShareTheTouchOnlyWhenAllowed)
{
    auto view = UIView::make(CGRectMake(0, 0, 200, 200));
    window->addSubview(view);
    auto pressReceiver = std::make_shared<Receiver>();
    auto press = UILongPressGestureRecognizer::initWithTarget(pressReceiver, &Receiver::gesture);
    auto tap = UITapGestureRecognizer::initWithTarget(receiver, &Receiver::gesture);
    view->addGestureRecognizer(press);
    view->addGestureRecognizer(tap);

    // A second is long enough for the press to begin, and once it has, lifting the finger does not
    // count as a tap.
    TouchInjector::longPressAtPoint({ 50, 50 }, 1);
    EXPECT_EQ(pressReceiver->states.front(), UIGestureRecognizerState::Began);
    EXPECT_TRUE(receiver->states.empty());

    // A short touch ends before the press begins, which leaves it to the tap recognizer.
    TouchInjector::tapAtPoint({ 50, 50 });
    EXPECT_EQ(receiver->states.size(), 1u);
}

TEST_F(TouchTest, ATapWaitsForTheRecognizerItRequiresToFail)
{
    auto view = UIView::make(CGRectMake(0, 0, 200, 200));
    window->addSubview(view);
    auto doubleReceiver = std::make_shared<Receiver>();
    auto doubleTap = UITapGestureRecognizer::initWithTarget(doubleReceiver, &Receiver::gesture);
    doubleTap->setNumberOfTapsRequired(2);
    auto tap = UITapGestureRecognizer::initWithTarget(receiver, &Receiver::gesture);
    // Makes the single tap hold back until the double tap can no longer happen, at the price of a
    // delay on every single tap.
    tap->requireGestureRecognizerToFail(doubleTap);
    view->addGestureRecognizer(doubleTap);
    view->addGestureRecognizer(tap);

    TouchInjector::tapAtPoint({ 50, 50 });
    EXPECT_TRUE(receiver->states.empty());
    // One tap has been seen. Only when the interval for a second one has run out does the double
    // tap fail and release the waiting single tap.
    clock.advance(UITapGestureRecognizer::kMaximumTapInterval + 0.01);
    EXPECT_EQ(receiver->states.size(), 1u);
    EXPECT_TRUE(doubleReceiver->states.empty());

    TouchInjector::tapAtPoint({ 50, 50 });
    clock.advance(0.1);
    TouchInjector::tapAtPoint({ 50, 50 });
    // Gives a held-back single tap time to show up. The count of 1 below is still the one from the
    // first part, so the double tap has used up both touches.
    clock.advance(1);
    EXPECT_EQ(doubleReceiver->states.size(), 1u);
    EXPECT_EQ(receiver->states.size(), 1u);
}

TEST_F(TouchTest, APanReportsItsStatesTranslationAndVelocity)
{
    auto view = UIView::make(CGRectMake(0, 0, 375, 400));
    window->addSubview(view);
    auto pan = UIPanGestureRecognizer::initWithTarget(receiver, &Receiver::panned);
    // Both actions hang on one recognizer, so each report adds a state as well as a translation
    // and a velocity.
    pan->addTarget(receiver, &Receiver::gesture);
    view->addGestureRecognizer(pan);

    TouchInjector::panAlongPath({ { 100, 100 }, { 100, 300 } }, 0.5);
    // Began, at least one Changed, and Ended. As an assertion it also guards the access to the
    // second element below.
    ASSERT_GE(receiver->states.size(), 3u);
    EXPECT_EQ(receiver->states.front(), UIGestureRecognizerState::Began);
    EXPECT_EQ(receiver->states[1], UIGestureRecognizerState::Changed);
    EXPECT_EQ(receiver->states.back(), UIGestureRecognizerState::Ended);
    // Measured from where the finger went down: 300 - 100 = 200, with nothing taken off for the
    // distance needed to begin.
    EXPECT_NEAR(receiver->translations.back().y, 200, 1e-6);
    EXPECT_NEAR(receiver->translations.back().x, 0, 1e-6);
    // 200 points in half a second make 400 points per second, with one point allowed for sampling.
    EXPECT_NEAR(receiver->velocities.back().y, 400, 1);

    receiver->states.clear();
    // A move of 4 across and 3 down is 5 points long, too short for a pan to begin.
    TouchInjector::panAlongPath({ { 100, 100 }, { 104, 103 } }, 0.2);
    EXPECT_TRUE(receiver->states.empty());
}

TEST_F(TouchTest, ASwipeNeedsItsDirection)
{
    auto view = UIView::make(CGRectMake(0, 0, 375, 400));
    window->addSubview(view);
    auto swipe = UISwipeGestureRecognizer::initWithTarget(receiver, &Receiver::gesture);
    swipe->setDirection(UISwipeGestureRecognizerDirectionLeft);
    view->addGestureRecognizer(swipe);
    TouchInjector::panAlongPath({ { 100, 100 }, { 300, 100 } }, 0.2);
    EXPECT_TRUE(receiver->states.empty());
    // Goes 200 points left and drifts 10 down; the small drift does not spoil the direction. The
    // same distance to the right gave nothing.
    TouchInjector::panAlongPath({ { 300, 100 }, { 100, 110 } }, 0.2);
    EXPECT_EQ(receiver->states, (std::vector { UIGestureRecognizerState::Ended }));
}

TEST_F(TouchTest, ASwitchFlipsOnATapAndTellsItsTargets)
{
    // The size passed in is ignored: the switch takes its own fixed size, as checked below.
    auto toggle = UISwitch::make(CGRectMake(100, 100, 0, 0));
    window->addSubview(toggle);
    toggle->addTarget(receiver, &Receiver::tapped, UIControlEventValueChanged);
    EXPECT_EQ(toggle->frame().size, CGSizeMake(UISwitch::kWidth, UISwitch::kHeight));
    TouchInjector::tapView(*toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(receiver->taps, 1);
    // Setting the value in code flips the switch without telling the targets, so the count stays
    // at 1. Only the user's tap sends the event.
    toggle->setOn(false, true);
    EXPECT_EQ(receiver->taps, 1);
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(TouchTest, NothingArrivesWhileTheApplicationIgnoresTouches)
{
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 0, 100, 100));
    window->addSubview(button);
    button->addTarget(receiver, &Receiver::tapped, UIControlEventTouchUpInside);
    auto& application = UIApplication::sharedApplication();
    application.beginIgnoringInteractionEvents();
    // The calls nest: after two begins, a single end still leaves touches ignored. The application
    // object is shared, so the begins and ends must balance or later tests would receive no
    // touches.
    application.beginIgnoringInteractionEvents();
    EXPECT_FALSE(TouchInjector::tapView(*button));
    application.endIgnoringInteractionEvents();
    EXPECT_FALSE(TouchInjector::tapView(*button));
    application.endIgnoringInteractionEvents();
    EXPECT_TRUE(TouchInjector::tapView(*button));
    EXPECT_EQ(receiver->taps, 1);
}

TEST_F(TouchTest, TheTopmostWindowWithAViewUnderTheFingerTakesTheTouch)
{
    auto lower = UIButton::buttonWithType(UIButtonType::Custom);
    lower->setFrame(CGRectMake(0, 0, 100, 100));
    window->addSubview(lower);
    lower->addTarget(receiver, &Receiver::tapped, UIControlEventTouchUpInside);
    auto overlay = UIWindow::make(CGRectMake(0, 200, 375, 100));
    overlay->setWindowLevel(UIWindowLevelAlert);
    // Makes the window visible without making it the key window, which is enough for it to receive
    // touches.
    overlay->setHidden(false);
    auto upper = std::make_shared<Receiver>();
    auto cover = UIButton::buttonWithType(UIButtonType::Custom);
    cover->setFrame(CGRectMake(0, 0, 375, 100));
    overlay->addSubview(cover);
    cover->addTarget(upper, &Receiver::tapped, UIControlEventTouchUpInside);

    // Hits the overlay, which covers 200 to 300 down the screen. The next tap, at 50, lies outside
    // it and falls through to the window below, although that one has the lower level.
    TouchInjector::tapAtPoint({ 50, 250 });
    TouchInjector::tapAtPoint({ 50, 50 });
    EXPECT_EQ(upper->taps, 1);
    EXPECT_EQ(receiver->taps, 1);
}
