/*
 * Moves first responder status between text inputs and sends them typed characters, then checks
 * the keyboard notifications, the resulting text and the calls made to the delegate. The fixture
 * puts one field with a logging delegate into a key window. A KeyboardLog records notifications
 * from its construction to its destruction, so a test creates it before the action it wants to
 * observe and clears it between steps. The delegate's flags and length limit let a test refuse a
 * step.
 */
#include "GeometryPrinters.h"
#include "support/VirtualClock.h"
#include "foundation/NSNotificationCenter.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIKeyboard.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UITextField.h"
#include "uikit/UITextView.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Posted {
    std::string name;
    CGRect endFrame;
};

// The observer blocks capture this, so the object has to stay in place while it is registered, and
// the destructor takes the blocks out of the shared center before the members go.
class KeyboardLog {
public:
    KeyboardLog()
    {
        for (const auto& name : { UIKeyboardWillShowNotification, UIKeyboardDidShowNotification, UIKeyboardWillHideNotification, UIKeyboardDidHideNotification })
            m_tokens.push_back(NSNotificationCenter::defaultCenter().addObserverForName(name, nullptr, nullptr, [this](const NSNotification& n) {
                posted.push_back({ n.name, UIKeyboard::frameFromUserInfo(n.userInfo, UIKeyboardFrameEndUserInfoKey) });
                // Overwritten by each notification, so duration and curve belong to the latest
                // one, while posted keeps them all.
                duration = n.userInfo[UIKeyboardAnimationDurationUserInfoKey].get<double>();
                curve = n.userInfo[UIKeyboardAnimationCurveUserInfoKey].get<int>();
            }));
    }
    ~KeyboardLog()
    {
        for (auto& token : m_tokens)
            NSNotificationCenter::defaultCenter().removeObserver(token.get());
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& p : posted)
            result.push_back(p.name);
        return result;
    }

    std::vector<Posted> posted;
    double duration { 0 };
    int curve { 0 };

private:
    std::vector<std::shared_ptr<NSObject>> m_tokens;
};

class FieldDelegate : public UITextFieldDelegate {
public:
    bool textFieldShouldBeginEditing(UITextField&) override { return allowBegin; }
    bool textFieldShouldEndEditing(UITextField&) override { return allowEnd; }
    void textFieldDidBeginEditing(UITextField&) override { log.push_back("began"); }
    void textFieldDidEndEditing(UITextField&) override { log.push_back("ended"); }
    bool textField(UITextField& field, NSRange range, const std::string& text) override
    {
        // Logged before the decision, so refused changes appear in the log as well.
        log.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " '" + text + "'");
        // Compares the text as it is before the change: with a limit of 2, a second character is
        // accepted at size 1 and a third is refused. Empty text is a deletion and passes even at
        // the limit.
        return field.text().size() < maximumLength || text.empty();
    }
    bool textFieldShouldReturn(UITextField&) override
    {
        log.push_back("return");
        return true;
    }

    bool allowBegin { true };
    bool allowEnd { true };
    std::size_t maximumLength { 100 };
    std::vector<std::string> log;
};

class TextInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = UIWindow::make();
        window->makeKeyAndVisible();
        field = UITextField::make(CGRectMake(20, 100, 200, 40));
        window->addSubview(field);
        delegate = std::make_shared<FieldDelegate>();
        field->setDelegate(delegate);
    }

    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UITextField> field;
    std::shared_ptr<FieldDelegate> delegate;
};

} // namespace

TEST_F(TextInputTest, TheKeyboardShowsAndHidesWithTheFirstResponder)
{
    KeyboardLog keyboard;
    auto other = UITextField::make(CGRectMake(20, 200, 200, 40));
    window->addSubview(other);

    ASSERT_TRUE(field->becomeFirstResponder());
    // The clock is not advanced, so both notifications arrive within the call itself.
    EXPECT_EQ(keyboard.names(), (std::vector<std::string> { UIKeyboardWillShowNotification, UIKeyboardDidShowNotification }));
    // The keyboard fills the bottom 216 points of a 375 by 667 screen, starting at 451.
    EXPECT_EQ(keyboard.posted.front().endFrame, CGRectMake(0, 667 - 216, 375, 216));
    EXPECT_DOUBLE_EQ(keyboard.duration, UIKeyboard::kAnimationDuration);
    EXPECT_EQ(keyboard.curve, UIKeyboard::kAnimationCurve);

    keyboard.posted.clear();
    ASSERT_TRUE(other->becomeFirstResponder());
    // Passing focus from one field to another posts the show pair again and no hide pair.
    EXPECT_EQ(keyboard.names(), (std::vector<std::string> { UIKeyboardWillShowNotification, UIKeyboardDidShowNotification }));
    EXPECT_FALSE(field->isEditing());

    keyboard.posted.clear();
    EXPECT_TRUE(window->endEditing(false));
    EXPECT_EQ(keyboard.names(), (std::vector<std::string> { UIKeyboardWillHideNotification, UIKeyboardDidHideNotification }));
    // The hidden keyboard ends just below the screen, with its top edge on the bottom one.
    EXPECT_EQ(keyboard.posted.front().endFrame.origin.y, 667);
    EXPECT_FALSE(UIKeyboard::shared().isVisible());
}

// The expected 250 points are the usual 216 plus 34 for the home indicator.
TEST_F(TextInputTest, ATallScreenAddsTheHomeIndicatorToTheKeyboard)
{
    auto& screen = UIScreen::mainScreen();
    CGRect original = screen.bounds();
    screen.setBounds(CGRectMake(0, 0, 375, 812));
    EXPECT_EQ(UIKeyboard::shared().frame(), CGRectMake(0, 812 - 250, 375, 250));
    // The screen is shared by other tests. The check above is an EXPECT, so the bounds are
    // restored even when it fails.
    screen.setBounds(original);
}

TEST_F(TextInputTest, TypingAsksTheDelegateBeforeEveryChange)
{
    delegate->maximumLength = 2;
    ASSERT_TRUE(TouchInjector::tapView(*field));
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(TouchInjector::typeText("1中3"));
    EXPECT_EQ(field->text(), "1中");
    EXPECT_TRUE(TouchInjector::deleteBackward(3));
    EXPECT_EQ(field->text(), "");
    // Ranges count characters, so '3' is offered at location 2, after a multibyte one. Three
    // deletions meet two characters: the last asks about the empty range 0,0 and changes nothing.
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "began", "change 0,0 '1'", "change 1,0 '中'", "change 2,0 '3'", "change 1,1 ''",
                                 "change 0,1 ''", "change 0,0 ''" }));
    delegate->log.clear();
    TouchInjector::typeText("\n");
    // A line break in a field goes to the return question and is not offered as a change.
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "return" }));
}

TEST_F(TextInputTest, TheDelegateMayRefuseToBeginOrEnd)
{
    delegate->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    // With no first responder, typing has nowhere to go and reports false.
    EXPECT_FALSE(TouchInjector::typeText("x"));
    delegate->allowBegin = true;
    ASSERT_TRUE(field->becomeFirstResponder());
    delegate->allowEnd = false;
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(field->isFirstResponder());
    // Passing true overrides the delegate's refusal, yet the delegate is still told that editing
    // ended.
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate->log.back(), "ended");
}

TEST_F(TextInputTest, ShowsPlaceholderTextOrDots)
{
    field->setPlaceholder("Code");
    EXPECT_EQ(field->displayLabel()->text(), "Code");
    field->setText("ab");
    EXPECT_EQ(field->displayLabel()->text(), "ab");
    field->setSecureTextEntry(true);
    // One bullet stands for each character, and a secure field refuses to copy.
    EXPECT_EQ(field->displayLabel()->text(), "\u2022\u2022");
    EXPECT_FALSE(field->canPerformAction("copy:", nullptr));
}

TEST_F(TextInputTest, AReadOnlyTextViewTakesNoKeyboard)
{
    KeyboardLog keyboard;
    auto view = UITextView::make(CGRectMake(0, 300, 375, 200));
    window->addSubview(view);
    view->setEditable(false);
    // A read-only view may become first responder, for instance to select text, but it brings up
    // no keyboard and takes no typing.
    EXPECT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(keyboard.posted.empty());
    EXPECT_FALSE(TouchInjector::typeText("x"));
    view->setEditable(true);
    // The view is already first responder from its read-only time, so it resigns and starts again
    // as an editable one. The && chain stops at the first step that is refused.
    ASSERT_TRUE(view->becomeFirstResponder() && view->resignFirstResponder() && view->becomeFirstResponder());
    EXPECT_TRUE(TouchInjector::typeText("hi"));
    EXPECT_EQ(view->text(), "hi");
    EXPECT_FALSE(keyboard.posted.empty());
}
