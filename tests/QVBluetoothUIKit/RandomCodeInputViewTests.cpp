/*
 * Drives a row of one-character code boxes through taps, typed keys, deletes and direct text
 * insertion, then checks what the boxes hold, which one is current, which are marked and which
 * codes reach the delegate. Input goes to one hidden text field that covers the row, and the boxes
 * only display it. The fixture puts the row in a key window, as the field needs first responder
 * status before keys arrive. Other tests cover sizing, keyboard handling, fonts and a rendered
 * picture.
 */
#include "QVBluetoothUIKit/BaseView/QVRandomCodeInputView.h"
#include "ScreenArtifacts.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIDevice.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Records what the input view reports: the number of times editing began, and each completed code
// in order.
class BindingScreen : public QVRandomCodeInputViewDelegate {
public:
    void randomCodeInoputViewWillBeginEditing(QVRandomCodeInputView&) override { ++beginnings; }
    void randomCodeInoputView(QVRandomCodeInputView&, const std::string& code) override { codes.push_back(code); }

    int beginnings { 0 };
    std::vector<std::string> codes;
};

class RandomCodeInputViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = UIWindow::make();
        window->setBackgroundColor(UIColor::colorWithWhite(0.93, 1));
        window->makeKeyAndVisible();
        screen = std::make_shared<BindingScreen>();
        make(4);
    }

    // As the binding screen makes it: smaller boxes for longer codes.
    void make(long length)
    {
        // The old row has to leave the window first, or a test that calls make again would have
        // two rows in the same place.
        if (input)
            input->removeFromSuperview();
        const bool shortCode = length < 5;
        input = QVRandomCodeInputView::initWithCodeLength(length, shortCode ? CGSizeMake(50, 50) : CGSizeMake(40, 40), shortCode ? 20 : 15);
        // Centres the row in a width of 375. Four boxes of 50 with gaps of 20 are 260 wide, so x
        // is 57.5.
        input->setFrame(CGRectMake((375 - input->frame().width()) / 2, 200, input->frame().width(), input->frame().height()));
        input->setDelegate(screen);
        window->addSubview(input);
        window->layoutIfNeeded();
    }

    // Reads the text of each box and checks on the way that its label agrees. The check is an
    // EXPECT because gtest's fatal assertions can't be used in a function that returns a value.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& cell : input->inputCells()) {
            EXPECT_EQ(cell->digitLabel()->text().value_or(""), cell->digitText()) << "the label shows the box's text";
            texts.push_back(cell->digitText());
        }
        return texts;
    }

    // Finds the current box by pointer identity and gives its index, or -1 if the current cell is
    // not one of the row's cells.
    long current() const
    {
        for (std::size_t i = 0; i < input->inputCells().size(); ++i)
            if (input->inputCells()[i] == input->currentInputCell())
                return static_cast<long>(i);
        return -1;
    }

    // Collects the indexes of all highlighted boxes, not just the first, so a mark left behind on
    // an earlier box shows up as an extra entry.
    std::set<long> marked() const
    {
        std::set<long> indexes;
        for (std::size_t i = 0; i < input->inputCells().size(); ++i)
            if (input->inputCells()[i]->hightlighted())
                indexes.insert(static_cast<long>(i));
        return indexes;
    }

    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<BindingScreen> screen;
    std::shared_ptr<QVRandomCodeInputView> input;
};

} // namespace

TEST_F(RandomCodeInputViewTest, SizeFollowsTheLengthTheBoxesAndTheWholeNumberGap)
{
    struct Case {
        long length;
        CGSize cell;
        CGFloat gap;
        CGSize frame;
        CGSize fitting;
        CGFloat lastBoxX;
    };
    // Columns are length, box size, gap, frame, fitting size and x of the last box. With a gap of
    // 15.5 the last box sits at 3 * 65.5 = 196.5 and the frame is 246.5 wide, while the fitting
    // width is 4 * 50 + 3 * 15 = 245. A single box has no gap at all.
    const Case cases[] = {
        { 4, { 50, 50 }, 20, { 260, 50 }, { 260, 50 }, 210 },
        { 6, { 40, 40 }, 15, { 315, 40 }, { 315, 40 }, 275 },
        { 1, { 50, 50 }, 20, { 50, 50 }, { 50, 50 }, 0 },
        // The boxes step by the gap as given, the fitting size by its whole part.
        { 4, { 50, 50 }, 15.5, { 246.5, 50 }, { 245, 50 }, 196.5 },
    };
    for (const Case& c : cases) {
        // Length and gap make one number that tells the cases apart: 4020, 6015, 1020 and 4015.5.
        SCOPED_TRACE(c.length * 1000 + c.gap);
        auto view = QVRandomCodeInputView::initWithCodeLength(c.length, c.cell, c.gap);
        EXPECT_EQ(view->frame(), CGRectMake(0, 0, c.frame.width, c.frame.height));
        EXPECT_EQ(view->sizeThatFits(CGSizeMake(1000, 1000)), c.fitting);
        EXPECT_EQ(view->intrinsicContentSize(), c.fitting);
        ASSERT_EQ(view->inputCells().size(), static_cast<std::size_t>(c.length));
        EXPECT_EQ(view->inputCells().back()->frame(), CGRectMake(c.lastBoxX, 0, c.cell.width, c.cell.height));
        EXPECT_EQ(view->currentInputCell(), view->inputCells().front());
    }
}

TEST_F(RandomCodeInputViewTest, KeysAndDeletesFillAndEmptyTheBoxes)
{
    // "d" deletes, "+" dictates the rest of the step in one go, anything else is typed key by key.
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        std::vector<std::string> boxes;
        long current;
        std::set<long> marked;
        std::vector<std::string> codes;
    };
    // In "refilled after deletes" the first delete empties box 3 and stays there, the second steps
    // back and empties box 2, so 9 and 8 land in boxes 2 and 3 and 1298 is reported. Typing over a
    // full row replaces the last box and reports the code again each time.
    const Case cases[] = {
        { "a code", { "1234" }, { "1", "2", "3", "4" }, 3, {}, { "1234" } },
        { "the last box again", { "1234", "5", "6" }, { "1", "2", "3", "6" }, 3, {}, { "1234", "1235", "1236" } },
        { "a delete at the full end empties only the last box", { "1234", "d" }, { "1", "2", "3", "" }, 3, { 3 }, { "1234" } },
        { "a second delete steps back", { "1234", "d", "d" }, { "1", "2", "", "" }, 2, { 2 }, { "1234" } },
        { "deletes back to the start", { "12", "d", "d", "d", "d" }, { "", "", "", "" }, 0, { 0 }, {} },
        { "a delete at the empty first box", { "d" }, { "", "", "", "" }, 0, { 0 }, {} },
        { "refilled after deletes", { "1234", "d", "d", "98" }, { "1", "2", "9", "8" }, 3, {}, { "1234", "1298" } },
        { "dictation fills one box whole", { "+12", "345" }, { "12", "3", "4", "5" }, 3, {}, { "12345" } },
        { "letters are refused", { "1a2", "B" }, { "1", "2", "", "" }, 2, { 2 }, {} },
        { "a run with a letter is refused whole", { "+1x", "7" }, { "7", "", "", "" }, 1, { 1 }, {} },
        { "wide digits are refused", { "１２" }, { "", "", "", "" }, 0, { 0 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(4);
        // One delegate serves every case, so codes from the case before must go. The row itself is
        // rebuilt by make.
        screen->codes.clear();
        // The tap gives the hidden field the keyboard. Without it the steps below would have no
        // first responder to type into.
        ASSERT_TRUE(TouchInjector::tapView(*input));
        for (const std::string& step : c.steps) {
            if (step == "d")
                TouchInjector::deleteBackward();
            else if (step[0] == '+')
                UIResponder::currentFirstResponder()->insertText(step.substr(1));
            else
                TouchInjector::typeText(step);
        }
        EXPECT_EQ(boxes(), c.boxes);
        EXPECT_EQ(current(), c.current);
        // A full row marks nothing although its last box is still the current one. In the other
        // cases the mark is on the current box alone.
        EXPECT_EQ(marked(), c.marked);
        EXPECT_EQ(screen->codes, c.codes);
    }
}

TEST_F(RandomCodeInputViewTest, TheKeyboardComesAndGoesWithTheHiddenField)
{
    const auto& field = input->eventCaptureTextView();
    EXPECT_EQ(field->keyboardType(), UIKeyboardType::NumberPad);
    EXPECT_EQ(field->frame(), input->bounds());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(marked().empty());

    input->showKeyboard();
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(screen->beginnings, 1);
    EXPECT_EQ(marked(), (std::set<long> { 0 }));
    input->showKeyboard();
    EXPECT_EQ(screen->beginnings, 1) << "already showing";

    TouchInjector::typeText("47");
    input->hideKeyboard();
    EXPECT_FALSE(field->isFirstResponder());
    // Hiding the keyboard keeps the digits already entered; only a reset clears them.
    EXPECT_EQ(boxes(), (std::vector<std::string> { "4", "7", "", "" }));

    // A rejected code starts over from the first box.
    input->clearAndReset();
    EXPECT_TRUE(field->isFirstResponder());
    // The keyboard was hidden, so this reset begins editing a second time, and that beginning is
    // what marks box 0.
    EXPECT_EQ(screen->beginnings, 2);
    EXPECT_EQ(boxes(), (std::vector<std::string> { "", "", "", "" }));
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(marked(), (std::set<long> { 0 }));
    TouchInjector::typeText("5190");
    EXPECT_EQ(screen->codes, (std::vector<std::string> { "5190" }));

    // While the field keeps the keyboard, a reset marks no box until editing begins again.
    input->clearAndReset();
    EXPECT_EQ(screen->beginnings, 2);
    EXPECT_TRUE(marked().empty());
    // The typed digit moves the current box on and marks box 1, even though the reset had left no
    // mark.
    TouchInjector::typeText("3");
    EXPECT_EQ(boxes(), (std::vector<std::string> { "3", "", "", "" }));
    EXPECT_EQ(marked(), (std::set<long> { 1 }));
}

TEST_F(RandomCodeInputViewTest, TheFieldOffersNoEditMenu)
{
    // A long press is the gesture that would normally bring up the edit menu. The digits typed
    // next give copy, cut and select something to act on, so a refusal is not just due to an empty
    // field.
    ASSERT_TRUE(TouchInjector::longPressView(*input, 1.0));
    TouchInjector::typeText("12");
    for (const char* action : { "paste:", "copy:", "cut:", "select:", "selectAll:" })
        EXPECT_FALSE(input->eventCaptureTextView()->canPerformAction(action, nullptr)) << action;
}

TEST_F(RandomCodeInputViewTest, FontAndColourReachEveryBox)
{
    const auto& label = input->inputCells().front()->digitLabel();
    EXPECT_EQ(label->font()->pointSize(), 30);
    EXPECT_EQ(label->font()->weight(), UIFontWeightMedium);
    // The view's own font property says 35 while the labels are built with 30. The two agree only
    // after setFont, which passes its font on to every box.
    EXPECT_EQ(input->font()->pointSize(), 35) << "stored only, until set";
    EXPECT_FALSE(input->inputCells().front()->isUserInteractionEnabled());

    auto font = UIFont::systemFontOfSize(24);
    auto colour = UIColor::colorWithRed(1, 0, 0, 1);
    input->setFont(font);
    input->setTextColor(colour);
    for (const auto& cell : input->inputCells()) {
        // Compares shared pointers, so each label must hold the very same font object and not
        // merely an equal one.
        EXPECT_EQ(cell->digitLabel()->font(), font);
        EXPECT_EQ(cell->digitLabel()->textColor(), colour);
    }

    UIDevice::currentDevice().setSystemVersion("8.1.3");
    auto old = QVRandomCodeInputView::initWithCodeLength(4, CGSizeMake(40, 40), 15);
    // The device object is shared, so the version is put back at once for later tests. The bold
    // weight still holds afterwards because it was chosen while the boxes were built.
    UIDevice::currentDevice().setSystemVersion("14.0");
    EXPECT_EQ(old->inputCells().front()->digitLabel()->font()->weight(), UIFontWeightBold);
}

TEST_F(RandomCodeInputViewTest, RendersTheRowWithTheCurrentBoxMarked)
{
    make(6);
    ASSERT_TRUE(TouchInjector::tapView(*input));
    TouchInjector::typeText("381");
    window->layoutIfNeeded();
    EXPECT_EQ(marked(), (std::set<long> { 3 }));
    // The shadow layer is attached only to the marked box. Box 2 was marked until the third digit
    // went in, so its layer must have been taken off again.
    EXPECT_EQ(input->inputCells()[3]->shadowLayer()->superlayer(), input->inputCells()[3]->layer().get());
    EXPECT_EQ(input->inputCells()[2]->shadowLayer()->superlayer(), nullptr);
    EXPECT_TRUE(writeScreenPNG(*window, "random-code-input.png"));
}
