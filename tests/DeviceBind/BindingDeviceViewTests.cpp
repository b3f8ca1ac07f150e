/*
 * Puts the binding view into its numbered states on simulated screens and checks the texts, the
 * buttons shown, the frames, the tap codes and the random-code entry of state 3. The fixture's
 * show() builds a new window and view for a screen size, and layout() lets virtual time pass
 * before laying out. Tests change the state, call layout() and then read the view. Screen size is
 * global, so show() sets it before it builds anything and TearDown puts it back. Some tests also
 * write pictures of the window.
 */
#include "DeviceBind/QVWBindingDeviceView.h"
#include "DeviceBind/QVWEnterRandomCodeView.h"
#include "DeviceScreens/LayoutChecks.h"
#include "QVBluetoothUIKit/BaseView/QVRandomCodeInputView.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/ScreenArtifacts.h"
#include "graphics/UIColor.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIActivityIndicatorView.h"
#include "uikit/UIImageView.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Keeps the codes in the order they arrive. Tests clear the list, tap and compare the whole of it,
// so a second or a missing message fails as surely as a wrong code.
class Taps : public QVWBindingDeviceViewDelegate {
public:
    void qvwBindingDeviceViewDidTapAtionType(unsigned action) override { actions.push_back(action); }
    std::vector<unsigned> actions;
};

// Records only the text, not which entry sent it. One object can therefore listen to an old and a
// new entry, and a code from the old one would show up as an extra element.
class Codes : public QVWEnterRandomCodeViewDelegate {
public:
    void enterRandomCodeView(QVWEnterRandomCodeView&, const std::string& code) override { codes.push_back(code); }
    std::vector<std::string> codes;
};

class BindingDeviceView : public testing::Test {
protected:
    void SetUp() override { show(CGSizeMake(375, 667)); }

    // The screen bounds are shared by the whole process, so a test that ends on another size has
    // to hand 375 x 667 back to the next one.
    void TearDown() override
    {
        window->setHidden(true);
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 667));
    }

    // Can run several times in one test, the first time from SetUp. Each call replaces the window
    // and the view, so pointers and references taken from the old view no longer describe what is
    // on screen, and the state and code length must be set again.
    void show(CGSize screen)
    {
        if (window)
            window->setHidden(true);
        // The bounds come first because the window takes its frame from them, and the view takes
        // its own from the window.
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, screen.width, screen.height));
        window = UIWindow::make(UIScreen::mainScreen().bounds());
        window->setBackgroundColor(UIColor::whiteColor());
        view = QVWBindingDeviceView::init();
        view->setFrame(window->bounds());
        // The name is given before any state is chosen, since it is part of the expected texts:
        // the title in states 1 and 2 and the question in state 6.
        view->setDeviceName("QV657-B", std::nullopt, nullptr);
        window->addSubview(view);
        window->makeKeyAndVisible();
        layout();
    }

    // Half a second of virtual time passes first, so that work timed within it is done before the
    // frames are settled. Without it a test could read positions from the middle of a change.
    void layout()
    {
        clock.advance(0.5);
        window->layoutIfNeeded();
    }

    // Looks the entry up on each call, because going to state 3 replaces the object. A reference
    // kept across such a change would be to the old entry.
    QVWEnterRandomCodeView& entry() { return *view->enterRandomCodeView(); }

    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<QVWBindingDeviceView> view;
};

TEST_F(BindingDeviceView, EachStateShowsItsTextsAndButtons)
{
    struct Case {
        unsigned state;
        const char* first;
        const char* second; // nullptr: hidden
        const char* action; // nullptr: hidden
        bool spinning, failHint, guide, answers;
        const char* png;
    };
    // State 3 has no row: it hides the binding view and shows the code entry, which has its own
    // tests further down.
    const Case cases[] = {
        { 1, "QV657-B", "等待绑定", "立即绑定", false, false, false, false, "binding-view-1-wait" },
        { 2, "QV657-B", "正在绑定", nullptr, true, false, false, false, "binding-view-2-binding" },
        { 4, "绑定失败", nullptr, "重新绑定", false, true, false, false, "binding-view-4-failed" },
        { 5, "绑定成功", nullptr, "完成", false, false, true, false, "binding-view-5-bound" },
        { 6, "更换活跃设备", "是否将QV657-B设置为\n你的活动追踪器？", nullptr, false, false, false, true, "binding-view-6-active" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // State 2 runs the spinner, shows the second label and hides the action button. Starting
        // from it means a state that forgets to undo one of these fails: state 4, for one, must
        // stop the spinner, hide the label and bring the button back.
        view->changeBindingStateTo(2);
        view->changeBindingStateTo(c.state);
        layout();
        EXPECT_EQ(view->currentState(), c.state);
        EXPECT_FALSE(view->bindingView()->isHidden());
        EXPECT_TRUE(entry().isHidden());
        EXPECT_EQ(view->firstLabel()->text(), c.first);
        EXPECT_EQ(view->secondLabel()->isHidden(), c.second == nullptr);
        if (c.second) {
            EXPECT_EQ(view->secondLabel()->text(), c.second);
        }
        EXPECT_EQ(view->actionButton()->isHidden(), c.action == nullptr);
        if (c.action) {
            EXPECT_EQ(view->actionButton()->currentTitle(), c.action);
        }
        // For state 6 the spinner is not checked, so this test says nothing about it there.
        if (c.state != 6) {
            EXPECT_EQ(view->activityIndicator()->isAnimating(), c.spinning);
            EXPECT_EQ(view->activityIndicator()->isHidden(), !c.spinning);
        }
        EXPECT_EQ(view->bindFailLabel()->isHidden(), !c.failHint);
        EXPECT_EQ(view->guideBtn()->isHidden(), !c.guide);
        EXPECT_EQ(view->okBtn()->isHidden(), !c.answers);
        EXPECT_EQ(view->noBtn()->isHidden(), !c.answers);
        EXPECT_TRUE(writeScreenPNG(*window, std::string(c.png) + ".png"));
    }
    // Picture 240 wide, 124 from the top on this screen; buttons 70 above the bottom.
    EXPECT_EQ(view->imageView()->frame(), CGRectMake((375 - 240) / 2.0, 124, 240, 240));
    // The loop ends in state 6, where the action button and the guide link are hidden. Their
    // frames are checked all the same, so hiding them must not take them out of the layout.
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(view->actionButton()->frame()), 667 - 70);
    EXPECT_DOUBLE_EQ(view->actionButton()->frame().origin.x, 70);
    // The two answers stand 5.5 either side of the middle. On this screen the middle is 187.5, so
    // one ends at 182 and the other begins at 193, 11 points apart.
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(view->okBtn()->frame()), 375 / 2.0 - 5.5);
    EXPECT_DOUBLE_EQ(view->noBtn()->frame().origin.x, 375 / 2.0 + 5.5);
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(view->guideBtn()->frame()), view->actionButton()->frame().origin.y - 50);

    // Any other value is only stored.
    view->changeBindingStateTo(9);
    EXPECT_EQ(view->currentState(), 9u);
    // This is still the title of state 6, the last state the loop showed, while currentState()
    // already reports 9.
    EXPECT_EQ(view->firstLabel()->text(), "更换活跃设备");

    // Under a navigation bar the view is 64 shorter: the link keeps clear of the title.
    view->changeBindingStateTo(QVWBindingDeviceViewStateBindSucceed);
    // The view is now 603 high, so the bottom of the action button rises from 597 to 533. The gap
    // of 50 between link and button is no longer required here: the link must only start 10 below
    // the title and end above the button.
    view->setFrame(CGRectMake(0, 64, 375, 667 - 64));
    window->layoutIfNeeded();
    EXPECT_GE(view->guideBtn()->frame().origin.y, CGRectGetMaxY(view->firstLabel()->frame()) + 10);
    EXPECT_LT(CGRectGetMaxY(view->guideBtn()->frame()), view->actionButton()->frame().origin.y);
}

// Below the navigation bar of the add-device flow, on every phone, each state shows its texts
// whole and apart from the buttons. Where the screen has room the picture keeps its place and
// size; on the small phone it moves up instead.
TEST_F(BindingDeviceView, EveryStateFitsEveryPhone)
{
    struct Phone {
        CGSize screen;
        CGFloat bar;
        bool pictureKeepsItsPlace;
    };
    const Phone phones[] = {
        { { 320, 568 }, 64, false },
        { { 375, 667 }, 64, true },
        { { 375, 812 }, 88, true },
        { { 414, 896 }, 88, true },
    };
    for (const Phone& phone : phones) {
        const std::string size = std::to_string(static_cast<int>(phone.screen.width)) + "x" + std::to_string(static_cast<int>(phone.screen.height));
        SCOPED_TRACE(size);
        show(phone.screen);
        view->setFrame(CGRectMake(0, phone.bar, phone.screen.width, phone.screen.height - phone.bar));
        for (unsigned state : { 1u, 2u, 4u, 5u, 6u }) {
            SCOPED_TRACE(state);
            // Each state is entered from a laid-out state 2, so constraints or sizes left by the
            // state before it in the list cannot help it pass.
            view->changeBindingStateTo(2);
            layout();
            view->changeBindingStateTo(state);
            layout();
            // An empty result is a pass. The names paired with the views serve to make a failure
            // readable.
            const auto found = LayoutChecks::faults({ { "picture", view->imageView().get() }, { "title", view->firstLabel().get() },
                                                        { "status", view->secondLabel().get() }, { "spinner", view->activityIndicator().get() },
                                                        { "failure hint", view->bindFailLabel().get() }, { "guide", view->guideBtn().get() },
                                                        { "action", view->actionButton().get() }, { "yes", view->okBtn().get() },
                                                        { "no", view->noBtn().get() } },
                *view);
            EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
            const CGRect picture = view->imageView()->frame();
            // The question of state 6 takes two lines, a little more than the room above the
            // answers on the 667-point phone: there the picture moves up a little.
            const bool questionFits = state != 6 || phone.screen.height > 667;
            if (phone.pictureKeepsItsPlace && questionFits) {
                // The 60 points grow with the screen height and the bar is added unscaled: 60 + 64
                // = 124 at 667, and 60 * 812 / 667 + 88, about 161.04, at 812. The value is
                // compared in the coordinates of the picture's superview, not of the screen.
                const CGFloat top = 60 * phone.screen.height / 667 + phone.bar;
                EXPECT_NEAR(picture.origin.y, top, 0.01);
                EXPECT_EQ(picture.size, CGSizeMake(240, 240));
            }
            // Also covers the case skipped above, state 6 at 375 x 667: the picture may move up
            // there but must not shrink.
            if (phone.pictureKeepsItsPlace) {
                EXPECT_EQ(picture.size, CGSizeMake(240, 240)) << "on a phone of this size the picture only moves";
            }
            EXPECT_NEAR(CGRectGetMidX(picture), phone.screen.width / 2, 0.01);
            EXPECT_DOUBLE_EQ(CGRectGetMaxY(view->actionButton()->frame()), view->bounds().size.height - 70);
            // The guide link is a fingertip high where the room between the title and the
            // button holds it: on the tall phones; on the others the room is short of it (42 at
            // 375 x 667) and the link keeps its line rather than move the picture.
            if (state == 5 && phone.screen.height > 667) {
                EXPECT_GE(view->guideBtn()->frame().size.height, 44);
            }
            if (state == 5 || state == 6) {
                EXPECT_TRUE(writeScreenPNG(*window, "binding-view-" + std::to_string(state) + "-" + size + ".png"));
            }
        }
    }
}

// The title of the succeeded state keeps its height however the screen came to the state: a
// layout in between, or none, must not matter.
TEST_F(BindingDeviceView, TheSucceededTitleIsNeverSqueezed)
{
    show(CGSizeMake(375, 667));
    view->setFrame(CGRectMake(0, 64, 375, 667 - 64));
    // Each road ends in state 5 after a different past: a new view, the binding state, the code
    // entry that hides the binding view, and the failure with its hint. Later roads also start
    // from the state 2 set at the end of the loop.
    const std::vector<std::vector<unsigned>> roads = { { 5 }, { 2, 5 }, { 2, 3, 5 }, { 4, 5 } };
    std::optional<CGRect> first;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.size());
        for (unsigned state : road) {
            view->changeBindingStateTo(state);
            layout();
        }
        const CGRect title = view->firstLabel()->frame();
        // The huge height leaves the text unlimited, so sizeThatFits gives the height it needs at
        // the width it really got. A title squeezed by its neighbours would be lower than that.
        EXPECT_GE(title.size.height, view->firstLabel()->sizeThatFits(CGSizeMake(title.size.width, 1e6)).height);
        EXPECT_GE(view->guideBtn()->frame().origin.y, CGRectGetMaxY(title) + 10);
        if (first) {
            EXPECT_EQ(title, *first);
        }
        // Replaced on each round, so a title is compared with that of the road before it. As each
        // pair must be equal, all roads are still tied to the first one.
        first = title;
        view->changeBindingStateTo(2);
        layout();
    }
}

TEST_F(BindingDeviceView, ButtonsSendTheirTapCodes)
{
    auto taps = std::make_shared<Taps>();
    view->setDelegate(taps);
    struct Case {
        unsigned state;
        std::shared_ptr<UIButton> button;
        unsigned code;
    };
    // Ordered by tap code, not by state. The same action button sends 1, 2 or 3 depending on the
    // state, so the state must be set before the tap. The buttons are fetched once, which relies
    // on the view keeping the same button objects through its state changes.
    const std::vector<Case> cases = {
        { 1, view->actionButton(), 1 },
        { 5, view->actionButton(), 2 },
        { 4, view->actionButton(), 3 },
        { 6, view->okBtn(), 4 },
        { 6, view->noBtn(), 5 },
        { 5, view->guideBtn(), 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        view->changeBindingStateTo(c.state);
        layout();
        // Cleared after the state change and right before the tap, so the comparison sees only
        // what the tap sent.
        taps->actions.clear();
        ASSERT_TRUE(TouchInjector::tapView(*c.button));
        EXPECT_EQ(taps->actions, std::vector<unsigned> { c.code });
    }
    // The action button in any other state sends 0.
    taps->actions.clear();
    // The action button is hidden in states 2 and 6, and its whole parent view in state 3, so a
    // touch is no use here. The handler is called directly instead.
    for (unsigned state : { 2u, 3u, 6u }) {
        view->changeBindingStateTo(state);
        view->buttonAction(*view->actionButton());
    }
    EXPECT_EQ(taps->actions, (std::vector<unsigned> { 0, 0, 0 }));

    // Without a delegate nothing is sent.
    view->setDelegate(nullptr);
    // State 4 shows the action button, so the touch does land and the empty list is due to the
    // missing delegate, not to a missed tap.
    view->changeBindingStateTo(4);
    layout();
    taps->actions.clear();
    ASSERT_TRUE(TouchInjector::tapView(*view->actionButton()));
    EXPECT_TRUE(taps->actions.empty());
}

TEST_F(BindingDeviceView, TheCodeEntryIsFreshEachTimeAndSizedByTheCodeLength)
{
    struct Case {
        int length;
        CGFloat cell;
        CGFloat gap;
    };
    for (const Case& c : { Case { 4, 50, 20 }, Case { 6, 40, 15 } }) {
        SCOPED_TRACE(c.length);
        // The length goes in before the state, as the entry is built for the length in force when
        // state 3 is set. The second round goes from state 3 to state 3 with another length, so a
        // repeated state must rebuild the entry too.
        view->setInputCodeLength(c.length);
        view->changeBindingStateTo(3);
        layout();
        EXPECT_TRUE(view->bindingView()->isHidden());
        EXPECT_FALSE(entry().isHidden());
        const auto& cells = entry().inputView()->inputCells();
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(c.length));
        EXPECT_EQ(cells[0]->frame().size, CGSizeMake(c.cell, c.cell));
        EXPECT_DOUBLE_EQ(cells[1]->frame().origin.x - CGRectGetMaxX(cells[0]->frame()), c.gap);
        EXPECT_EQ(entry().frame(), view->bounds());
    }

    auto codes = std::make_shared<Codes>();
    entry().setDelegate(codes);
    // Typing needs the keyboard, and this call brings it up. The digits are then typed into an
    // empty entry.
    entry().clearAndReset();
    // Three digits of six are not a complete code, so the delegate must hear nothing. The final
    // comparison, which allows only the later code, confirms it.
    ASSERT_TRUE(TouchInjector::typeText("123"));
    // Holding a shared pointer keeps the replaced entry alive, so the test can still ask whether
    // it was taken out of the view tree.
    auto typed = view->enterRandomCodeView();
    view->changeBindingStateTo(3);
    layout();
    EXPECT_NE(view->enterRandomCodeView(), typed);
    EXPECT_FALSE(typed->superview());
    for (const auto& cell : entry().inputView()->inputCells())
        EXPECT_EQ(cell->digitText(), "");
    EXPECT_FALSE(entry().delegate()) << "its owner sets the delegate";
    entry().setDelegate(codes);
    entry().clearAndReset();
    ASSERT_TRUE(TouchInjector::typeText("654321"));
    EXPECT_EQ(codes->codes, std::vector<std::string> { "654321" });
}

// Six digits of 40 points 15 apart need 315 points: on a 320-point phone the gaps close so the
// row keeps 20 points from each edge; wider phones keep the drawn sizes.
TEST_F(BindingDeviceView, TheDigitRowKeepsClearOfTheScreenEdges)
{
    struct Case {
        CGSize screen;
        int length;
        CGFloat cell;
        CGFloat gap;
    };
    // On the 320-point phone 280 points remain between the margins. Six cells take 240, which
    // leaves 40 for five gaps, 8 each. Four cells of 50 with gaps of 20 need 260 and fit
    // unchanged, as do 315 points on a 375-point phone.
    const Case cases[] = {
        { { 320, 568 }, 6, 40, 8 },
        { { 320, 568 }, 4, 50, 20 },
        { { 375, 667 }, 6, 40, 15 },
        { { 414, 896 }, 6, 40, 15 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width << " " << c.length);
        show(c.screen);
        view->setInputCodeLength(c.length);
        view->changeBindingStateTo(3);
        layout();
        const auto& cells = entry().inputView()->inputCells();
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(c.length));
        EXPECT_EQ(cells[0]->frame().size, CGSizeMake(c.cell, c.cell));
        EXPECT_DOUBLE_EQ(cells[1]->frame().origin.x - CGRectGetMaxX(cells[0]->frame()), c.gap);
        // The row is converted to window coordinates, because its own frame is relative to its
        // superview and the margins are those of the screen.
        const CGRect row = entry().inputView()->convertRectToView(entry().inputView()->bounds(), window.get());
        EXPECT_GE(row.origin.x, 20);
        EXPECT_LE(CGRectGetMaxX(row), c.screen.width - 20);
        if (c.screen.width == 320 && c.length == 6) {
            EXPECT_TRUE(writeScreenPNG(*window, "binding-code-entry-320x568.png"));
        }
    }
}

TEST_F(BindingDeviceView, TheHintMovesAsideForTheSpinner)
{
    view->changeBindingStateTo(3);
    layout();
    CGFloat centre = view->bounds().size.width / 2;
    entry().setHintContent("请输入随机码", true);
    // The spinner is 16 wide and stands 5 before the label. Moving the label by half of that, (16
    // + 5) / 2 = 10.5, keeps the pair centred as one. No layout() comes between the call and the
    // check, so the frames must be right as soon as setHintContent returns.
    EXPECT_NEAR(CGRectGetMidX(entry().hintContentLabel()->frame()), centre + 10.5, 0.01);
    EXPECT_FALSE(entry().activityIndicator()->isHidden());
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(entry().activityIndicator()->frame()), entry().hintContentLabel()->frame().origin.x - 5);
    EXPECT_EQ(entry().activityIndicator()->frame().size, CGSizeMake(16, 16));
    CGRect row = entry().inputView()->frame();
    EXPECT_DOUBLE_EQ(entry().hintContentLabel()->frame().origin.y, CGRectGetMaxY(row) + 25);
    entry().setHintContent("请输入随机码", false);
    EXPECT_NEAR(CGRectGetMidX(entry().hintContentLabel()->frame()), centre, 0.01);
    EXPECT_TRUE(entry().activityIndicator()->isHidden());
    EXPECT_FALSE(entry().activityIndicator()->isAnimating());
}

// The digit row sits a fixed distance above the bottom; a keyboard taller than that room
// pushes it up and lets it back down when it goes.
TEST_F(BindingDeviceView, TheDigitRowFollowsAKeyboardThatWouldCoverIt)
{
    struct Case {
        CGSize screen;
        bool moves;
        const char* png;
    };
    const Case cases[] = {
        { { 375, 667 }, false, "binding-code-entry-667" },
        { { 320, 480 }, true, "binding-code-entry-480" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.height);
        show(c.screen);
        view->setInputCodeLength(6);
        view->changeBindingStateTo(3);
        layout();
        const CGFloat minimum = QVWEnterRandomCodeView::inputViewBottomToViewBottomMinOffset();
        // Worked out from the screen bounds, so it must be read after show(). At 667 it is 667 -
        // 64 - 100 - 93 = 410, and at 480 about 251, which is what makes the short screen too
        // tight for the keyboard.
        EXPECT_DOUBLE_EQ(minimum, c.screen.height - 64 - 100 * c.screen.height / 667 - 93);
        EXPECT_NEAR(view->bounds().size.height - CGRectGetMaxY(entry().inputView()->frame()), minimum, 0.01);

        entry().clearAndReset();
        EXPECT_TRUE(entry().shouldhandleKeyboradEvents());
        ASSERT_TRUE(UIKeyboard::shared().isVisible());
        // The row asks for the keyboard's height plus 50 below it. It moves only if that is more
        // than the minimum offset.
        const CGFloat keyboard = UIKeyboard::shared().frame().size.height + 50;
        clock.advance(0.3);
        window->layoutIfNeeded();
        CGFloat offset = view->bounds().size.height - CGRectGetMaxY(entry().inputView()->frame());
        EXPECT_NEAR(offset, c.moves ? keyboard : minimum, 0.01);
        // Reports the room asked for, not where the row is: on the 667-point screen it gives the
        // keyboard figure although the row has stayed at the minimum.
        EXPECT_DOUBLE_EQ(entry().currentInputViewBottomToViewBottomOffset(), keyboard);
        EXPECT_LT(CGRectGetMaxY(entry().inputView()->convertRectToView(entry().inputView()->bounds(), nullptr)),
            UIKeyboard::shared().frame().origin.y);
        // A plain grey block stands in for the keyboard in the picture. It is removed again before
        // the row's way back is checked.
        auto keys = UIView::make(UIKeyboard::shared().frame());
        keys->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
        window->addSubview(keys);
        EXPECT_TRUE(writeScreenPNG(*window, std::string(c.png) + ".png"));
        keys->removeFromSuperview();

        entry().hideKeyboard();
        // The row returns over time, so the clock has to run before the layout is read. Checked at
        // once, it could still be on its way down.
        clock.advance(0.3);
        window->layoutIfNeeded();
        EXPECT_NEAR(view->bounds().size.height - CGRectGetMaxY(entry().inputView()->frame()), minimum, 0.01);
        EXPECT_FALSE(entry().shouldhandleKeyboradEvents());
        EXPECT_DOUBLE_EQ(entry().currentInputViewBottomToViewBottomOffset(), minimum);
    }
}

} // namespace
