/*
 * Checks a bottom sheet of picker wheels: its layout and dimmed backdrop, the ways to close it,
 * and what its delegate hears. The fixture presents the sheet from a root controller with a custom
 * presentation and moves a virtual clock past the transition, after which tests tap, turn wheels
 * and read the delegate's record. Confirm only tells the delegate, which reads the rows and
 * dismisses; cancel dismisses first and then tells it; a tap on the backdrop dismisses silently.
 */
#include "QVBluetoothUIKit/ValuePickers/JXPickerAnimator.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "ModalHostTest.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UIScrollView.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Numbers below ten get a leading zero: a count of 3 with " km" gives "00 km", "01 km" and "02
// km".
std::vector<std::string> numbers(int count, const char* suffix)
{
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back((i < 10 ? "0" : "") + std::to_string(i) + suffix);
    return rows;
}

// Does what a setting screen does with the sheet: reads the rows on confirm and dismisses.
class SettingScreen : public JXSetPickerDelegate {
public:
    void pickerViewControllerDidSelect(JXSetPickerViewController& sheet) override
    {
        events.push_back("confirm");
        // The number of columns comes from the sheet's data, so the same screen serves sheets with
        // any number of wheels. Rows are added in column order.
        for (long column = 0; column < static_cast<long>(sheet.dataSoureAry().size()); ++column)
            rows.push_back(sheet.selectedRowInComponent(column));
        // The sheet stays up after a confirm unless its delegate does this.
        if (dismissOnConfirm)
            sheet.dismissViewControllerAnimated(true, nullptr);
    }
    void pickerViewControllerCanceld(JXSetPickerViewController& sheet) override
    {
        // The wording records the order of events: the longer text can only appear when the
        // dismissal had begun before the delegate was called.
        events.push_back(sheet.isBeingDismissed() ? "cancel after dismissing" : "cancel");
    }

    std::vector<std::string> events;
    std::vector<long> rows;
    bool dismissOnConfirm { true };
};

// A delegate that implements neither method.
class SilentScreen : public JXSetPickerDelegate { };

class SettingPickerSheetTest : public ModalHostTest {
protected:
    void SetUp() override { show(CGSizeMake(375, 667)); }

    // Hides the base class's method to pair each new screen with a fresh delegate, so no events
    // carry over. A test may call it again to change the screen size, and has to do so before
    // presenting, because the sheet is given the delegate current at that moment.
    void show(CGSize screen)
    {
        ModalHostTest::show(screen);
        screenDelegate = std::make_shared<SettingScreen>();
    }

    // The setting screens' calling order, with the animator made for the swapped pair as they
    // make it.
    std::shared_ptr<JXSetPickerViewController> present(std::vector<std::vector<std::string>> columns, std::vector<long> preselected = {})
    {
        auto sheet = JXSetPickerViewController::make();
        sheet->setModalPresentationStyle(UIModalPresentationStyle::Custom);
        // The root is passed in the presented controller's place here, while the fade test passes
        // the pair the other way round. The sheet has to come up properly with either order.
        animator = JXPickerAnimator::initWithPresentedViewController(root, sheet);
        sheet->setTransitioningDelegate(animator);
        sheet->setDelegate(screenDelegate);
        sheet->setDataSoureAry(std::move(columns));
        // Comes after the columns are set, since a row can only be selected in a wheel that has
        // rows.
        for (std::size_t column = 0; column < preselected.size(); ++column)
            sheet->selectRow(preselected[column], static_cast<long>(column), false);
        root->presentViewController(sheet, true, nullptr);
        // Lets the transition run to its end, so callers see final frames and can tap at once.
        clock.advance(1);
        return sheet;
    }

    // Gives null when the sheet is presented by some other kind of controller.
    JXPickerAnimator* presentation(JXSetPickerViewController& sheet) { return dynamic_cast<JXPickerAnimator*>(sheet.presentationController()); }

    std::shared_ptr<JXPickerAnimator> animator;
    std::shared_ptr<SettingScreen> screenDelegate;
};

} // namespace

TEST_F(SettingPickerSheetTest, TheSheetIs230HighAlongTheBottomOverADimmedScreen)
{
    // Where a home indicator is, the sheet grows by its strip and keeps its wheels above it.
    for (auto [screen, indicator] : { std::pair { CGSizeMake(375, 667), 0.0 }, std::pair { CGSizeMake(375, 812), 34.0 } }) {
        // On the smaller screen the sheet starts at 667 - 230 = 437. On the taller one it is 230 +
        // 34 = 264 high and starts at 548.
        SCOPED_TRACE(screen.height);
        show(screen);
        auto sheet = present({ numbers(24, ""), numbers(60, "") });
        EXPECT_EQ(sheet->view()->frame(), CGRectMake(0, screen.height - 230 - indicator, 375, 230 + indicator));
        // The preferred size asks for 300; the presentation's 230 is what shows.
        EXPECT_EQ(sheet->preferredContentSize(), CGSizeMake(375, 300));
        EXPECT_EQ(sheet->btnBackView()->frame(), CGRectMake(0, 0, 375, 43));
        // The button bar of 43 and the wheels of 187 fill the 230 exactly, so an indicator strip
        // stays free below the wheels.
        EXPECT_EQ(sheet->pickerView()->frame(), CGRectMake(0, 43, 375, 187));
        EXPECT_EQ(sheet->cancleBtn()->frame().minX(), 10);
        // Both buttons are inset by 10: the right one ends at 375 - 10.
        EXPECT_EQ(sheet->sureBtn()->frame().maxX(), 365);
        EXPECT_EQ(sheet->sureBtn()->frame().height(), 43);
        EXPECT_EQ(sheet->cancleBtn()->titleForState(UIControlStateNormal), "取消");
        EXPECT_EQ(sheet->sureBtn()->titleForState(UIControlStateNormal), "确定");

        JXPickerAnimator* chrome = presentation(*sheet);
        ASSERT_NE(chrome, nullptr);
        // A copy: dismissal frees the presentation and its animator.
        const auto dimming = chrome->dimmingView();
        EXPECT_EQ(dimming->frame(), CGRectMake(0, 0, 375, screen.height));
        EXPECT_EQ(dimming->alpha(), 1);
        EXPECT_EQ(dimming->superview()->subviews().front(), dimming) << "behind the sheet";
        // Without animation the dimming view is gone as soon as the call returns, and the next
        // pass can show its own screen.
        root->dismissViewControllerAnimated(false, nullptr);
        EXPECT_EQ(dimming->superview(), nullptr);
    }
}

TEST_F(SettingPickerSheetTest, TheDimmingFadesInWithTheTransition)
{
    auto sheet = JXSetPickerViewController::make();
    sheet->setModalPresentationStyle(UIModalPresentationStyle::Custom);
    // Built by hand because the fixture's helper runs the clock past the whole transition, and
    // this test has to stop inside it.
    animator = JXPickerAnimator::initWithPresentedViewController(sheet, root);
    sheet->setTransitioningDelegate(animator);
    sheet->setDataSoureAry({ { "a" } });
    root->presentViewController(sheet, true, nullptr);
    clock.advance(UIViewController::kModalTransitionDuration / 2);
    // The presentation layer holds the opacity in flight. A value strictly between 0 and 1 shows
    // that the dimming fades and doesn't switch on at once.
    const CGFloat halfway = presentation(*sheet)->dimmingView()->layer()->presentationLayer()->opacity();
    EXPECT_GT(halfway, 0.0);
    EXPECT_LT(halfway, 1.0);
}

TEST_F(SettingPickerSheetTest, ConfirmHandsTheTurnedRowsToTheScreenWhichDismisses)
{
    auto sheet = present({ numbers(24, ""), numbers(60, "") }, { 7, 30 });
    // These read the wheels themselves, so they show rows set from code. The pair checked below
    // reports just the column and row of the user's last turn.
    EXPECT_EQ(sheet->selectedRowInComponent(0), 7);
    EXPECT_EQ(sheet->selectedRowInComponent(1), 30);
    // Rows chosen from code are not the user's turn.
    EXPECT_EQ(sheet->selectComponent(), 0u);
    EXPECT_EQ(sheet->selectRow(), 0u);

    // Turn the minute wheel up by three rows.
    auto* minutes = dynamic_cast<UIScrollView*>(sheet->pickerView()->subviews()[1].get());
    ASSERT_NE(minutes, nullptr);
    // The second wheel holds the minutes. Three row heights on from row 30 is row 33.
    TouchInjector::turnWheel(*minutes, 3, JXSetPickerViewController::kRowHeight);
    // The wheel needs time to come to rest on a row before its selection is read.
    clock.advance(2);
    EXPECT_EQ(sheet->selectComponent(), 1u);
    EXPECT_EQ(sheet->selectRow(), 33u);

    EXPECT_TRUE(TouchInjector::tapView(*sheet->sureBtn()));
    // The delegate is called during the tap, before the clock moves; the dismissal it starts needs
    // the second below to finish.
    EXPECT_EQ(screenDelegate->events, (std::vector<std::string> { "confirm" }));
    EXPECT_EQ(screenDelegate->rows, (std::vector<long> { 7, 33 }));
    clock.advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(SettingPickerSheetTest, CancelDismissesFirstAndThenTellsTheScreen)
{
    auto sheet = present({ numbers(3, " km") });
    EXPECT_TRUE(TouchInjector::tapView(*sheet->cancleBtn()));
    // Checked before the clock moves, so the delegate hears of the cancel while the sheet is still
    // on its way out.
    EXPECT_EQ(screenDelegate->events, (std::vector<std::string> { "cancel after dismissing" }));
    clock.advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(screenDelegate->rows.empty());
}

TEST_F(SettingPickerSheetTest, ATapOnTheDimmedScreenDismissesAndReportsNothing)
{
    auto sheet = present({ numbers(3, "") });
    // On this screen the sheet starts at 437, so a point at height 200 lies on the dimming view.
    EXPECT_TRUE(TouchInjector::tapAtPoint({ 180, 200 }));
    clock.advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(screenDelegate->events.empty());
}

TEST_F(SettingPickerSheetTest, ConfirmWithoutTheMethodLeavesTheSheetUp)
{
    auto silent = std::make_shared<SilentScreen>();
    auto sheet = present({ numbers(3, "") });
    // Replaces the recording delegate after presenting. Its inherited confirm does nothing, so
    // nobody dismisses the sheet.
    sheet->setDelegate(silent);
    EXPECT_TRUE(TouchInjector::tapView(*sheet->sureBtn()));
    clock.advance(1);
    EXPECT_EQ(root->presentedViewController(), sheet.get());
    // A cancel still closes it.
    EXPECT_TRUE(TouchInjector::tapView(*sheet->cancleBtn()));
    // Cancel needs no help from the delegate, because the sheet dismisses itself.
    clock.advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(SettingPickerSheetTest, ColumnsRowsAndTheirFirstTexts)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> columns;
        std::vector<std::string> firstTexts;
    };
    const Case cases[] = {
        { "no columns", {}, {} },
        { "one column", { { "25 m", "50 m" } }, { "25 m" } },
        { "an empty column shows nothing", { { "1", "2" }, {} }, { "1", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = present(c.columns);
        // Before a turn, the list holds the first text of each column. An empty column adds an
        // empty text and isn't skipped, so positions in the list still match the columns.
        EXPECT_EQ(sheet->selectAry(), c.firstTexts);
        EXPECT_EQ(sheet->pickerView()->numberOfComponents(), static_cast<long>(c.columns.size()));
        for (std::size_t column = 0; column < c.columns.size(); ++column)
            EXPECT_EQ(sheet->pickerView()->numberOfRowsInComponent(static_cast<long>(column)), static_cast<long>(c.columns[column].size()));
        // The root has to be free again before the next case presents its sheet.
        root->dismissViewControllerAnimated(false, nullptr);
    }
}

TEST_F(SettingPickerSheetTest, RowsAreCentredLabelsOfTheColumnTexts)
{
    auto sheet = present({ { "Vibrate", "Ring", "Vibrate and ring" } }, { 1 });
    // The arguments are row, then column, so this is the second text of the only wheel. The cast
    // gives null, and the assert stops the test, if the row's view is not a label.
    auto label = std::dynamic_pointer_cast<UILabel>(sheet->pickerView()->viewForRow(1, 0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Ring");
    EXPECT_EQ(label->textAlignment(), NSTextAlignment::Center);
    // Long texts shrink to the wheel's width, so a longer translation doesn't get cut off at the
    // full 18 point size.
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
    EXPECT_EQ(label->font()->pointSize(), 18);
    EXPECT_EQ(sheet->pickerView()->rowSizeForComponent(0).height, 26);
    EXPECT_TRUE(writeScreenPNG(*window, "setting-picker-sheet.png"));
}
