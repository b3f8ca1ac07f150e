/*
 * Shows alerts in the shared overlay window, taps them with injected touches and checks what the
 * delegate, the handlers and the alert stack end up with. A test builds an alert, calls show() and
 * then settle(), which lets pending animations finish; where a check comes before settle(), the
 * state in the middle of an animation is what it looks at. RecordingAlertDelegate logs its
 * messages as strings with the button index after a colon, so one comparison covers content and
 * order. A second alert hides the first but leaves it on TKAlertManager's stack, and dismissing
 * the second brings the first back.
 */
#include "AlertTestSupport.h"

#include "QVBluetoothUIKit/TKAlert/TKAlertView.h"
#include "QVBluetoothUIKit/TKAlert/TKFullScreenWindowBackground.h"
#include "graphics/UIColor.h"
#include "uikit/UILabel.h"
#include "uikit/UIScrollView.h"

using Log = std::vector<std::string>;

namespace {

// Passing nullopt for cancel leaves the alert without a cancel button, so the titles in others
// start at index 0 instead of 1.
std::shared_ptr<TKAlertViewController> delegateAlert(const std::shared_ptr<RecordingAlertDelegate>& delegate, std::optional<std::string> cancel,
    std::vector<std::string> others, const std::string& title = "Title")
{
    return TKAlertViewController::initWithTitle(title, std::string("Message"), delegate, std::move(cancel), std::move(others));
}

// There is no delegate and the button's handler is null, so a tap on index 0 does nothing but
// dismiss the alert.
std::shared_ptr<TKAlertViewController> alertWithButton(const std::string& title)
{
    auto alert = TKAlertViewController::initWithTitle(title, std::string("Message"));
    alert->addButtonWithTitle("OK", nullptr);
    return alert;
}

// The point lies near the top left corner of the screen, so tests that use it rely on the card
// leaving that corner free.
CGPoint outsideTheCard() { return { 10, 10 }; }

} // namespace

TEST_F(AlertTest, ButtonIndexesFollowTheCancelButton)
{
    struct Case {
        const char* name;
        std::optional<std::string> cancel;
        std::vector<std::string> expectedTitles;
        // The cancel button takes index 0 when there is one. With it the order is Cancel 0, A 1, B
        // 2; without it A is 0 and B is 1.
        long indexOfB;
    };
    const Case cases[] = {
        { "with a cancel title", "Cancel", { "Cancel", "A", "B" }, 2 },
        { "without a cancel title", std::nullopt, { "A", "B" }, 1 },
    };
    for (const auto& c : cases) {
        auto delegate = std::make_shared<RecordingAlertDelegate>();
        auto alert = delegateAlert(delegate, c.cancel, { "A", "B" });
        alert->show();
        settle();
        EXPECT_EQ(buttonTitles(*alert), c.expectedTitles) << c.name;
        if (c.cancel) {
            EXPECT_EQ(alert->actions().front()->type(), TKAlertViewActionType::Cancel) << c.name;
        }
        // B is tapped rather than the first button, because its index differs between the two
        // cases and so shows up a wrong offset.
        ASSERT_TRUE(tapButton(*alert, c.indexOfB)) << c.name;
        settle();
        // The delegate is new for each case, so the log covers the alert's whole life from show()
        // on. With a cancel title the last four entries all carry 2, without one they all carry 1.
        EXPECT_EQ(delegate->log, (Log { "willPresent", "didPresent", "should:" + std::to_string(c.indexOfB), "clicked:" + std::to_string(c.indexOfB),
                                      "willDismiss:" + std::to_string(c.indexOfB), "didDismiss:" + std::to_string(c.indexOfB) }))
            << c.name;
        EXPECT_TRUE(TKAlertManager::alertSheetStack().empty()) << c.name;
    }
}

TEST_F(AlertTest, AButtonTapTellsTheDelegateBeforeTheHideAndRunsTheHandlerAfterIt)
{
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    auto alert = TKAlertViewController::initWithTitle(std::string("Title"), std::string("Message"));
    alert->setDelegate(delegate);
    // Both handlers write into the delegate's own log, which puts handler runs and delegate
    // messages in one sequence. Buttons are numbered in the order they are added, so No is 0 and
    // Yes is 1.
    alert->addCancelButtonWithTitle("No", [&](long index) { delegate->log.push_back("handler:" + std::to_string(index)); });
    alert->addButtonWithTitleHandler("Yes", [&] { delegate->log.push_back("yes handler"); });
    alert->show();
    settle();
    // Drops willPresent and didPresent, so the comparisons below start at the tap.
    delegate->log.clear();

    ASSERT_TRUE(tapButton(*alert, 1));
    // There is no settle() after the tap, so this sees what happens inside the tap itself: the
    // question, the click and the start of the hide.
    EXPECT_EQ(delegate->log, (Log { "should:1", "clicked:1", "willDismiss:1" })) << "the hide animation is still running";
    EXPECT_TRUE(alert->isVisible());
    // Touches are ignored for the whole application while the alert hides, and must be accepted
    // again once it is gone.
    EXPECT_TRUE(UIApplication::sharedApplication().isIgnoringInteractionEvents());
    settle();
    // The handler runs once the hide is over but before didDismiss. Only the tapped button's
    // handler runs, so no "handler:" entry from No appears.
    EXPECT_EQ(delegate->log, (Log { "should:1", "clicked:1", "willDismiss:1", "yes handler", "didDismiss:1" }));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_FALSE(UIApplication::sharedApplication().isIgnoringInteractionEvents());
}

TEST_F(AlertTest, ADelegateThatRefusesKeepsTheAlertWithNothingElseHappening)
{
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    // Makes the delegate answer no to the "should" question, which comes first after a tap.
    delegate->allowDismiss = false;
    bool handled = false;
    auto alert = delegateAlert(delegate, "Cancel", {});
    alert->actions().front()->setHandler([&](long) { handled = true; });
    alert->show();
    settle();
    delegate->log.clear();
    ASSERT_TRUE(tapButton(*alert, 0));
    settle();
    // The refusal stops the sequence right after the question, so neither clicked nor willDismiss
    // follows and the handler below stays unrun.
    EXPECT_EQ(delegate->log, (Log { "should:0" }));
    EXPECT_FALSE(handled);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_FALSE(overlay().isHidden());
}

TEST_F(AlertTest, ProgrammaticDismissalRunsNoHandlerAndSendsNoMessage)
{
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    bool handled = false;
    int completions = 0;
    auto alert = delegateAlert(delegate, "Cancel", { "OK" });
    // The handler sits on index 0, the same index passed to the dismissals below, so it would run
    // if they were treated like taps.
    alert->actions().front()->setHandler([&](long) { handled = true; });

    // Not shown yet: nothing, not even the completion.
    alert->dismissWithClickedButtonIndex(0, true, [&] { ++completions; });
    EXPECT_EQ(completions, 0);

    alert->show();
    settle();
    delegate->log.clear();
    alert->dismissWithClickedButtonIndex(0, true, [&] { ++completions; });
    // A second dismissal while the first one's hide runs is ignored.
    alert->dismissWithClickedButtonIndex(1, true, [&] { completions += 10; });
    settle();
    // The first completion adds 1 and the second would add 10, so the total tells which ones ran:
    // 1 means only the first, 10 only the second, 11 both.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handled);
    // The log was cleared after the show, so an empty one means that the hide sent no willDismiss
    // or didDismiss either.
    EXPECT_TRUE(delegate->log.empty());
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(TKAlertManager::alertSheetStack().empty());
}

TEST_F(AlertTest, ATapOutsideTheCardDismissesOnlyWhenAllowed)
{
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    int tapHandlerRuns = 0;
    auto alert = delegateAlert(delegate, "Cancel", { "OK" });
    // The flag turns on dismissal by a tap outside the card, and the closure is run when such a
    // tap dismisses the alert.
    alert->setDismissWhenTapWindow(true, [&] { ++tapHandlerRuns; });
    alert->show();
    settle();
    delegate->log.clear();

    // On the card but off the buttons: nothing.
    ASSERT_TRUE(TouchInjector::tapView(*alert->scrollView()));
    settle();
    EXPECT_TRUE(alert->isVisible());

    // The same alert that ignored the tap on its card now goes away, so the position of the touch
    // decides.
    ASSERT_TRUE(TouchInjector::tapAtPoint(outsideTheCard()));
    settle();
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(tapHandlerRuns, 1);
    EXPECT_TRUE(delegate->log.empty()) << "no delegate message and no button handler";

    TKAlert2(std::string("Hint"), std::string("Taps outside do nothing"));
    settle();
    // The test holds no pointer to the alert that TKAlert2 shows, so it asks the manager for the
    // top one.
    auto hint = TKAlertManager::topMostAlert();
    ASSERT_TRUE(hint);
    TouchInjector::tapAtPoint(outsideTheCard());
    settle();
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(AlertTest, OneButtonAlertsSayOKUnlessGivenATitle)
{
    TKAlert1(std::string("Only a title"));
    settle();
    auto alert = TKAlertManager::topMostAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Only a title");
    // An alert made from a title alone has no message, and so no custom view to hold one.
    EXPECT_EQ(alert->customView(), nullptr);
    EXPECT_EQ(buttonTitles(*alert), (std::vector<std::string> { "OK" }));
    EXPECT_EQ(alert->delegate(), nullptr);
    // The first alert has to go before the next is shown, or it would stay on the stack beneath
    // it.
    ASSERT_TRUE(tapButton(*alert, 0));
    settle();
    EXPECT_TRUE(TKAlertManager::alertSheetStack().empty());

    TKAlert3(std::string("T"), std::string("M"), std::string("Got it"));
    settle();
    // Stops the test here if nothing is shown, because the next lines dereference the result.
    ASSERT_TRUE(TKAlertManager::topMostAlert());
    EXPECT_EQ(buttonTitles(*TKAlertManager::topMostAlert()), (std::vector<std::string> { "Got it" }));
    EXPECT_EQ(TKAlertManager::topMostAlert()->messageView()->text(), "M");
}

TEST_F(AlertTest, ANewerAlertHidesTheShownOneUntilItIsDismissed)
{
    auto olderDelegate = std::make_shared<RecordingAlertDelegate>();
    auto older = delegateAlert(olderDelegate, std::nullopt, { "Older" });
    // The fade and the offset of 40 are given explicitly, so that a return with default settings
    // would be noticed further down.
    older->showWithAnimationType(TKAlertViewAnimationType::Fade, { 0, 40 }, UIOffsetZero);
    settle();
    // Taken after settle(), when the card has reached its resting place, to compare with the frame
    // it has on its return.
    CGRect olderFrame = older->containerView()->frame();

    auto newer = delegateAlert(std::make_shared<RecordingAlertDelegate>(), std::nullopt, { "Newer" });
    newer->show();
    EXPECT_TRUE(older->isVisible()) << "it hides first";
    // The newer alert does not appear until the older one has finished hiding, so right after
    // show() the older is still the visible one.
    EXPECT_FALSE(newer->isVisible());
    settle();
    EXPECT_FALSE(older->isVisible());
    EXPECT_TRUE(newer->isVisible());
    EXPECT_EQ(overlay().rootViewController(), newer);
    // The stack runs from bottom to top and keeps the older alert even though it is hidden. That
    // entry is what lets it come back.
    EXPECT_EQ(TKAlertManager::alertSheetStack(), (std::vector<std::shared_ptr<TKAlertViewController>> { older, newer }));
    EXPECT_EQ(TKAlertManager::visibleAlert(), newer);

    ASSERT_TRUE(tapButton(*newer, 0));
    settle();
    EXPECT_TRUE(older->isVisible());
    EXPECT_EQ(overlay().rootViewController(), older);
    EXPECT_EQ(older->animationType(), TKAlertViewAnimationType::Fade);
    EXPECT_EQ(older->containerView()->frame(), olderFrame) << "back with its own offset";
    // Being covered is not a dismissal: the older alert's delegate hears a second willPresent and
    // didPresent when it returns, but no willDismiss or didDismiss in between.
    EXPECT_EQ(olderDelegate->log, (Log { "willPresent", "didPresent", "willPresent", "didPresent" }));

    ASSERT_TRUE(tapButton(*older, 0));
    settle();
    // With no alert left to bring back, the overlay hides and hands key status and the normal tint
    // to the host's window.
    EXPECT_TRUE(overlay().isHidden());
    EXPECT_TRUE(host->isKeyWindow()) << "the host's window is key again";
    EXPECT_NE(host->tintAdjustmentMode(), UIViewTintAdjustmentMode::Dimmed);
}

TEST_F(AlertTest, AlertsComeBackLastInFirstOut)
{
    std::vector<std::shared_ptr<TKAlertViewController>> alerts;
    // Settling after each show lets every alert appear fully before the next one covers it.
    for (int i = 0; i < 3; ++i) {
        alerts.push_back(alertWithButton("Alert " + std::to_string(i)));
        alerts.back()->show();
        settle();
    }
    // Walks down from the top. With i at 2 only alert 2 is visible; tapping its button brings back
    // alert 1, which is the one expected on the next round.
    for (int i = 2; i >= 0; --i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(alerts[j]->isVisible(), j == i) << "alert " << j << " while " << i << " is on top";
        ASSERT_TRUE(tapButton(*alerts[i], 0));
        settle();
    }
    EXPECT_TRUE(TKAlertManager::alertSheetStack().empty());
    EXPECT_TRUE(overlay().isHidden());
}

TEST_F(AlertTest, AShowDuringAPopUpWaitsForItToFinishThenHidesIt)
{
    auto olderDelegate = std::make_shared<RecordingAlertDelegate>();
    auto older = delegateAlert(olderDelegate, std::nullopt, { "Older" });
    older->show();
    // Moves the clock just far enough to be inside the pop-up animation. The assertion after it
    // makes sure the alert is still animating, without which the test would prove nothing.
    clock.advance(0.1);
    ASSERT_TRUE(older->isAnimating());

    auto newer = delegateAlert(std::make_shared<RecordingAlertDelegate>(), std::nullopt, { "Newer" });
    newer->show();
    // The older alert cannot hide in the middle of its pop-up, so the request is kept as a flag
    // until the animation ends.
    EXPECT_TRUE(older->cancelWhenDoneAnimating());
    settle();
    // didPresent still arrives although the alert is about to be hidden, and the hide itself adds
    // no message.
    EXPECT_EQ(olderDelegate->log, (Log { "willPresent", "didPresent" }));
    EXPECT_FALSE(older->isVisible());
    // The flag must be cleared once it has been acted on, or the request would outlive the hide it
    // was meant for.
    EXPECT_FALSE(older->cancelWhenDoneAnimating());
    EXPECT_TRUE(newer->isVisible());
}

TEST_F(AlertTest, AnAlertDismissedWhileAskedToHideComesBackWhole)
{
    auto first = delegateAlert(std::make_shared<RecordingAlertDelegate>(), std::nullopt, { "First" });
    first->show();
    settle();
    // No settle() follows, so the hide is still running when the second alert is shown.
    first->dismissAnimated(true);
    // A newer alert arrives while the dismissal is hiding the first one.
    auto second = delegateAlert(std::make_shared<RecordingAlertDelegate>(), std::nullopt, { "Second" });
    second->show();
    settle();
    EXPECT_TRUE(second->isVisible());
    // The first alert was already on its way out, so the second one's request to hide it must not
    // stay behind.
    EXPECT_FALSE(first->cancelWhenDoneAnimating());
    // Dismissed without animation, so the overlay is free at once for the first alert.
    second->dismissAnimated(false);

    // Shown again later, it stays.
    first->show();
    settle();
    // A leftover request to hide would take the alert down as soon as its pop-up ended, so this is
    // checked after settle().
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(overlay().rootViewController(), first);
}

TEST_F(AlertTest, CancellingTellsNobodyAndBringsNothingBack)
{
    auto olderDelegate = std::make_shared<RecordingAlertDelegate>();
    auto older = delegateAlert(olderDelegate, std::nullopt, { "Older" });
    older->show();
    settle();
    auto newerDelegate = std::make_shared<RecordingAlertDelegate>();
    auto newer = delegateAlert(newerDelegate, std::nullopt, { "Newer" });
    newer->show();
    settle();
    // Both logs are emptied after the shows, so an entry found later can only come from
    // cancelling.
    olderDelegate->log.clear();
    newerDelegate->log.clear();

    std::vector<bool> results;
    // The two results point in opposite directions: the call returns false when there is an alert
    // to cancel, while the callback receives true once it has been cancelled.
    EXPECT_FALSE(TKAlertManager::cancelTopMostAlertAnimated(true, [&](bool cancelled) { results.push_back(cancelled); }));
    settle();
    EXPECT_EQ(results, std::vector<bool> { true });
    EXPECT_TRUE(newerDelegate->log.empty());
    EXPECT_FALSE(older->isVisible()) << "no other alert pops up";
    // Unlike a dismissal, cancelling leaves the older alert where it was, hidden but still on the
    // stack.
    EXPECT_EQ(TKAlertManager::alertSheetStack().size(), 1u);

    EXPECT_FALSE(TKAlertManager::cancelAllAlertsAnimated(true));
    settle();
    EXPECT_TRUE(TKAlertManager::alertSheetStack().empty());
    // The stack is empty by now, and with nothing to cancel the call returns true.
    EXPECT_TRUE(TKAlertManager::cancelAllAlertsAnimated(true));
    TKAlertManager::cancelTopMostAlertAnimated(false, [&](bool cancelled) { results.push_back(cancelled); });
    // With no alert to cancel, the callback has already received false when the call returns, so
    // no settle() is needed.
    EXPECT_EQ(results, (std::vector<bool> { true, false }));
    EXPECT_TRUE(olderDelegate->log.empty());
}

TEST_F(AlertTest, ShowingAShownOrWaitingAlertAgainChangesNothing)
{
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    auto alert = delegateAlert(delegate, std::nullopt, { "OK" });
    alert->show();
    settle();
    // This call finds the alert visible; the one after newer->show() finds it waiting beneath
    // another. Neither may add a stack entry, move the alert to the top or send a message.
    alert->show();
    auto newer = delegateAlert(std::make_shared<RecordingAlertDelegate>(), std::nullopt, { "Newer" });
    newer->show();
    settle();
    alert->show();
    settle();
    // One entry for each alert, so the repeated calls added none.
    EXPECT_EQ(TKAlertManager::alertSheetStack().size(), 2u);
    EXPECT_EQ(delegate->log, (Log { "willPresent", "didPresent" }));
}

TEST_F(AlertTest, ButtonTitleColoursComeFromTheAlertThenTheProxyThenTheDefaults)
{
    auto alert = TKAlertViewController::initWithTitle(std::string("T"), std::string("M"));
    CGFloat r, g, b, a;
    alert->titleColorForButton(TKAlertViewActionType::Default)->getRed(&r, &g, &b, &a);
    // getRed gives components from 0 to 1, so they are scaled by 255 here. The tolerance of 0.5
    // accepts whatever rounds to the same whole number.
    EXPECT_NEAR(r * 255, 30, 0.5);
    EXPECT_NEAR(g * 255, 171, 0.5);
    EXPECT_NEAR(b * 255, 225, 0.5);
    alert->titleColorForButton(TKAlertViewActionType::Cancel)->getRed(&r, &g, &b, &a);
    EXPECT_NEAR(r * 255, 182, 0.5);
    // Destructive has no colour of its own by default and matches the one for Default.
    EXPECT_TRUE(alert->titleColorForButton(TKAlertViewActionType::Destructive)->isEqual(*alert->titleColorForButton(TKAlertViewActionType::Default)));

    // The alert already exists when the proxy changes, so the colour is looked up when asked for
    // and not fixed at creation.
    TKAlertViewController::appearance().setTitleColor(UIColor::redColor(), TKAlertViewActionType::Cancel);
    EXPECT_TRUE(alert->titleColorForButton(TKAlertViewActionType::Cancel)->isEqual(*UIColor::redColor()));
    // A colour set on the alert itself wins, although the proxy still holds red at this point.
    alert->setTitleColor(UIColor::greenColor(), TKAlertViewActionType::Cancel);
    EXPECT_TRUE(alert->titleColorForButton(TKAlertViewActionType::Cancel)->isEqual(*UIColor::greenColor()));
    // The proxy is shared by all alerts, so its colour is removed to keep it out of later tests.
    TKAlertViewController::appearance().setTitleColor(nullptr, TKAlertViewActionType::Cancel);

    alert->addCancelButtonWithTitle("Cancel", nullptr);
    alert->show();
    settle();
    EXPECT_TRUE(alert->buttonForIndex(0)->titleColorForState(UIControlStateNormal)->isEqual(*UIColor::greenColor()));
    // The highlighted title is half transparent, which gives feedback while the button is held
    // down.
    EXPECT_NEAR(alert->buttonForIndex(0)->titleColorForState(UIControlStateHighlighted)->alpha(), 0.5, 1e-9);
    EXPECT_EQ(alert->buttonForIndex(0)->accessibilityLabel(), "Cancel");
}

TEST_F(AlertTest, TheDimmingTakesTheAlertsColourAndTheCardItsBackground)
{
    auto alert = TKAlertViewController::initWithTitle(std::string("T"), std::string("M"));
    alert->setWindowBackgroundColor(UIColor::colorWithWhite(0, 0.3));
    alert->show();
    settle();
    EXPECT_NEAR(overlay().backgroundView()->backgroundColor()->alpha(), 0.3, 1e-9);
    auto background = alert->backgroundView();
    ASSERT_TRUE(background);
    // The first subview is drawn behind the others, so the background has to be at the front of
    // the list to stay beneath the card's content.
    EXPECT_EQ(alert->containerView()->subviews().front(), background);
    EXPECT_TRUE(background->backgroundColor()->isEqual(*UIColor::whiteColor()));

    alert->setBackgroundColor(UIColor::redColor());
    // The alert is on screen, so a new colour swaps the background view immediately: the old one
    // leaves the card and another takes its place at the back.
    EXPECT_EQ(background->superview(), nullptr) << "the change shows at once";
    EXPECT_EQ(alert->containerView()->subviews().front(), alert->backgroundView());
    EXPECT_TRUE(alert->backgroundView()->backgroundColor()->isEqual(*UIColor::redColor()));

    auto custom = UIView::make();
    alert->setBackgroundView(custom);
    // A custom view replaces the colour as the source of the background, so the stored colour is
    // cleared.
    EXPECT_EQ(alert->backgroundColor(), nullptr);
    EXPECT_EQ(alert->containerView()->subviews().front(), custom);
}

TEST_F(AlertTest, SetMessageResizesTheMessageForTheNextShow)
{
    auto alert = TKAlertViewController::initWithTitle(std::string("T"), std::string("Short"));
    CGFloat shortHeight = alert->customView()->frame().size.height;
    // The 400 letters have no space between them, so the text must break inside a word to fit and
    // needs more lines than "Short".
    alert->setMessage(std::string(400, 'w') + " end");
    EXPECT_GT(alert->customView()->frame().size.height, shortHeight);
    // Only the height follows the text; the width stays at 235.
    EXPECT_EQ(alert->customView()->frame().size.width, 235);
    EXPECT_EQ(alert->messageView()->text(), std::string(400, 'w') + " end");

    auto noMessage = TKAlertViewController::initWithTitle(std::string("T"), std::optional<std::string>());
    // An alert created without a message has no label to update, so setting one later creates
    // neither a label nor a custom view.
    noMessage->setMessage("ignored");
    EXPECT_EQ(noMessage->customView(), nullptr);
    EXPECT_EQ(noMessage->messageView(), nullptr);
}

TEST_F(AlertTest, RotationAndTheStatusBarAreLeftToTheScreenBeneath)
{
    // Portrait only and no autorotation differ from what an alert answers with nothing beneath it,
    // so matching values below must come from this screen.
    class Screen : public UIViewController {
    public:
        UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::LightContent; }
        bool prefersStatusBarHidden() const override { return true; }
        UIInterfaceOrientationMask supportedInterfaceOrientations() const override { return UIInterfaceOrientationMaskPortrait; }
        bool shouldAutorotate() const override { return false; }
    };
    host->setRootViewController(std::make_shared<Screen>());
    auto alert = TKAlertViewController::initWithTitle(std::string("T"), std::string("M"));
    alert->show();
    settle();
    EXPECT_EQ(alert->preferredStatusBarStyle(), UIStatusBarStyle::LightContent);
    EXPECT_TRUE(alert->prefersStatusBarHidden());
    EXPECT_EQ(alert->supportedInterfaceOrientations(), UIInterfaceOrientationMaskPortrait);
    EXPECT_FALSE(alert->shouldAutorotate());

    alert->dismissAnimated(false);
    // This alert is never shown, and the earlier one has been dismissed, so it falls back to all
    // orientations and to rotating freely.
    auto alone = TKAlertViewController::initWithTitle(std::string("T"), std::string("M"));
    EXPECT_EQ(alone->supportedInterfaceOrientations(), UIInterfaceOrientationMaskAll) << "no window beneath";
    EXPECT_TRUE(alone->shouldAutorotate());
}

TEST_F(AlertTest, AlertsWithoutAnimationStackToo)
{
    // With this value showing and dismissing finish inside the call, so this test never needs
    // settle().
    const auto instant = static_cast<TKAlertViewAnimationType>(-1);
    auto older = alertWithButton("Older");
    auto newer = alertWithButton("Newer");
    older->showWithAnimationType(instant);
    newer->showWithAnimationType(instant);
    EXPECT_FALSE(older->isVisible());
    EXPECT_TRUE(newer->isVisible());
    // Nothing is left animating, so touches must be accepted again by the time the second show
    // returns.
    EXPECT_FALSE(UIApplication::sharedApplication().isIgnoringInteractionEvents());
    ASSERT_TRUE(tapButton(*newer, 0));
    // The return of the older alert also happens within the tap, not on a later tick of the clock.
    EXPECT_TRUE(older->isVisible());
    EXPECT_EQ(overlay().rootViewController(), older);
}
