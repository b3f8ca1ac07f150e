/*
 * Shows single settings rows in a bare window and checks which views each style displays, where
 * they lie, and what a tap or typed text does to the model and the delegates. A test makes a row
 * model, showCell puts a cell for it on screen and lays it out, and TouchInjector then acts on the
 * cell's controls. What the cell reports ends up in the RowDelegate's list of calls. Several tests
 * act once before a delegate is set and again afterwards, to show that a row works without one.
 */
#include "BaseView/JXInputStringTableViewCell.h"
#include "BaseView/JXSettingCellModel.h"
#include "BaseView/JXSettingTableViewCell.h"
#include "JXBluetooth/JXK7SettingSmartHRDetectionData.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UISwitch.h"
#include "uikit/UITableViewCellEditControl.h"
#include "uikit/UITextField.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One shape for all three callbacks, told apart by kind. The value is \"on\" or \"off\" for a
// switch, the whole text for an input and empty for an unbind; the model is kept so a test can
// check that the row passed on its own.
struct Call {
    std::string kind;
    std::string value;
    std::shared_ptr<JXBaseSetCellModel> model;
};

// Serves both delegate interfaces with a single list, so calls are kept in the order they came,
// whichever interface they used.
class RowDelegate : public JXInputStringTableViewCellDelegate, public JXSettingTableViewCellDelegate {
public:
    void switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& model) override { calls.push_back({ "switch", on ? "on" : "off", model }); }
    void inputTableViewCellDidInputString(const std::string& text, const std::shared_ptr<JXBaseSetCellModel>& model) override
    {
        calls.push_back({ "input", text, model });
    }
    void unbindClick(const std::shared_ptr<JXBaseSetCellModel>& model) override { calls.push_back({ "unbind", "", model }); }

    std::vector<Call> calls;
};

class SettingsRowCellTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The window is 375 wide, the number that the frame checks below count from.
        window = UIWindow::make(CGRectMake(0, 0, 375, 667));
        window->makeKeyAndVisible();
    }

    // The model goes in before the layout, so frames that depend on texts can be read as soon as
    // this returns. Each cell is added at the same place, so a second one in a test covers the
    // first.
    template<typename Cell>
    std::shared_ptr<Cell> showCell(const std::shared_ptr<JXBaseSetCellModel>& model)
    {
        auto cell = std::make_shared<Cell>(UITableViewCellStyle::Default, std::string("cell"));
        cell->setFrame(CGRectMake(0, 100, 375, 50));
        window->addSubview(cell);
        cell->updateCellWithModel(model);
        window->layoutIfNeeded();
        return cell;
    }

    // Declared before the window, so it is built first and destroyed last, and the window never
    // outlives its clock.
    VirtualClock clock;
    std::shared_ptr<UIWindow> window;
};

TEST_F(SettingsRowCellTest, EachStyleShowsItsViews)
{
    struct Case {
        unsigned style;
        bool title, value, arrow, toggle, unbind, check;
        NSTextAlignment alignment;
    };
    // The flags follow the order of the fields: title, value, arrow, switch, unbind button, check
    // mark. Styles 6 and 99 both expect an empty row, so a style the cell has no views for must
    // hide everything and not keep what the row before it showed.
    const Case cases[] = {
        { 0, true, false, true, false, false, false, NSTextAlignment::Right },
        { 1, true, true, false, true, false, false, NSTextAlignment::Left },
        { 2, true, true, false, false, false, false, NSTextAlignment::Right },
        { 3, true, true, true, false, false, false, NSTextAlignment::Right },
        { 4, false, false, false, false, true, false, NSTextAlignment::Right },
        { 5, true, false, false, false, false, true, NSTextAlignment::Right },
        { 6, false, false, false, false, false, false, NSTextAlignment::Right },
        { 99, false, false, false, false, false, false, NSTextAlignment::Right },
    };
    // One cell shows every row in turn, as a reused cell does.
    auto cell = showCell<JXBaseSetTableViewCell>(JXBaseSetCellModel::initModelWithSetType(1, JXBaseSetCellStyle::TitleValueSwitch, "t", "v"));
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        // The cast lets a number such as 99 through to the cell, which an enum name could not do.
        auto model = JXBaseSetCellModel::initModelWithSetType(7, static_cast<JXBaseSetCellStyle>(c.style), "Title", "Value");
        cell->updateCellWithModel(model);
        EXPECT_EQ(cell->cellModel(), model);
        EXPECT_EQ(!cell->titleLabel()->isHidden(), c.title);
        EXPECT_EQ(!cell->subContentLabel()->isHidden(), c.value);
        EXPECT_EQ(!cell->rightImage()->isHidden(), c.arrow);
        EXPECT_EQ(!cell->switchControl()->isHidden(), c.toggle);
        EXPECT_EQ(!cell->unbindButton()->isHidden(), c.unbind);
        EXPECT_EQ(!cell->rightSelectImageView()->isHidden(), c.check);
        if (c.title) {
            EXPECT_EQ(cell->titleLabel()->text(), "Title");
        }
        // Text and alignment are compared just for styles that show the value, so the alignment
        // given for styles 0, 4, 5, 6 and 99 is never looked at. Among the rest, only the switch
        // row is aligned left.
        if (c.value) {
            EXPECT_EQ(cell->subContentLabel()->text(), "Value");
            EXPECT_EQ(cell->subContentLabel()->textAlignment(), c.alignment);
        }
    }
}

TEST_F(SettingsRowCellTest, ValueTextEndsBeforeTheArrowOrTheEdge)
{
    auto arrowRow = showCell<JXBaseSetTableViewCell>(JXBaseSetCellModel::initModelWithSetType(3, JXBaseSetCellStyle::TitleValueArrow, "固件升级", "1.2.3"));
    CGRect arrow = arrowRow->rightImage()->frame();
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(arrow), 375 - 15);
    // The arrow ends at 360, and the value stops 10 short of the arrow's left edge. Without an
    // arrow, as in the next row, the value itself runs to 360.
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(arrowRow->subContentLabel()->frame()), CGRectGetMinX(arrow) - 10);

    auto plainRow = showCell<JXBaseSetTableViewCell>(JXBaseSetCellModel::initModelWithSetType(0, JXBaseSetCellStyle::TitleValue, "设备名称", "Band"));
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(plainRow->subContentLabel()->frame()), 375 - 15);
    EXPECT_DOUBLE_EQ(plainRow->titleLabel()->frame().origin.x, 15);
    // The value starts where the title ends: a title 60 wide would reach from 15 to 75 and the
    // value would begin at 95.
    EXPECT_DOUBLE_EQ(CGRectGetMinX(plainRow->subContentLabel()->frame()), CGRectGetMaxX(plainRow->titleLabel()->frame()) + 20);

    auto unbindRow = showCell<JXBaseSetTableViewCell>(JXBaseSetCellModel::initModelWithSetType(4, JXBaseSetCellStyle::UnbindButton, "", ""));
    // Centred at a fixed width, so x is 77.5 here, and as high as the row.
    EXPECT_EQ(unbindRow->unbindButton()->frame(), CGRectMake((375 - 220) / 2.0, 0, 220, 50));
}

TEST_F(SettingsRowCellTest, SwitchTapReportsTheNewStateAndLeavesTheModelToTheDelegate)
{
    auto delegate = std::make_shared<RowDelegate>();
    auto model = JXBaseSetCellModel::initModelWithSetType(JXK7SettingSmartHRDetectionData::kSettingType, JXBaseSetCellStyle::TitleValueSwitch, "心率监测", "");
    // Has to be set before the cell is shown, because the cell takes the switch's state from the
    // model when it is updated.
    model->switchIsOpne = true;
    auto cell = showCell<JXBaseSetTableViewCell>(model);
    EXPECT_TRUE(cell->switchControl()->isOn());

    // Without a delegate a flip reaches nobody.
    ASSERT_TRUE(TouchInjector::tapView(*cell->switchControl()));
    // The delegate exists but has not been given to the cell yet. The tap still flips the switch,
    // from on to off, which is why the next tap reports \"on\".
    EXPECT_TRUE(delegate->calls.empty());

    cell->setDelegate(delegate);
    ASSERT_TRUE(TouchInjector::tapView(*cell->switchControl()));
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(delegate->calls[0].kind, "switch");
    EXPECT_EQ(delegate->calls[0].value, "on"); // it was flipped off by the first tap
    EXPECT_EQ(delegate->calls[0].model, model);
    EXPECT_TRUE(model->switchIsOpne);
}

TEST_F(SettingsRowCellTest, CheckMarkFollowsSelectionOnlyForCheckRows)
{
    auto checkRow = showCell<JXBaseSetTableViewCell>(JXBaseSetCellModel::initModelWithSetType(0, JXBaseSetCellStyle::TitleCheckMark, "公制", ""));
    // The unselected picture is there from the first update, before any selection has been made.
    EXPECT_EQ(checkRow->rightSelectImageView()->image(), qv_bluetoothUIImage("DB_ic_unselect_gray"));
    checkRow->setSelected(true, false);
    EXPECT_EQ(checkRow->rightSelectImageView()->image(), qv_bluetoothUIImage("DB_ic_multiselect_gray"));
    checkRow->setSelected(false, false);
    EXPECT_EQ(checkRow->rightSelectImageView()->image(), qv_bluetoothUIImage("DB_ic_unselect_gray"));

    auto arrowRow = showCell<JXBaseSetTableViewCell>(JXBaseSetCellModel::initModelWithSetType(0, JXBaseSetCellStyle::TitleArrow, "闹钟", ""));
    arrowRow->setSelected(true, false);
    // Selecting a row of another style neither shows the check mark nor swaps its hidden picture,
    // so a cell reused later as a check row does not start out ticked.
    EXPECT_TRUE(arrowRow->rightSelectImageView()->isHidden());
    EXPECT_EQ(arrowRow->rightSelectImageView()->image(), qv_bluetoothUIImage("DB_ic_unselect_gray"));
}

TEST_F(SettingsRowCellTest, EditingHidesTheTableTickMarks)
{
    auto cell = showCell<JXBaseSetTableViewCell>(JXBaseSetCellModel::initModelWithSetType(0, JXBaseSetCellStyle::TitleCheckMark, "周一", ""));
    // Both the edit control and editing mode are switched on, and the layout after them lets the
    // control take its place among the subviews.
    cell->setShowsEditControl(true);
    cell->setEditing(true, true);
    cell->layoutIfNeeded();
    // Counted because the check inside the loop would pass unnoticed if no control were found at
    // all.
    int controls = 0;
    for (const auto& subview : cell->subviews())
        if (auto control = std::dynamic_pointer_cast<UITableViewCellEditControl>(subview)) {
            ++controls;
            EXPECT_EQ(control->imageView()->image(), nullptr);
        }
    EXPECT_EQ(controls, 1);
    EXPECT_TRUE(cell->isEditing());
}

TEST_F(SettingsRowCellTest, TypingGoesIntoTheModelAndToTheDelegate)
{
    // The style asks for a value and a switch, but this cell class puts a text field where the
    // value label would be. The placeholder is built from the title: \"appid\" gives \"请输入appid\".
    auto model = JXBaseSetCellModel::initModelWithSetType(255, JXBaseSetCellStyle::TitleValueSwitch, "appid", "start");
    auto cell = showCell<JXInputStringTableViewCell>(model);
    EXPECT_TRUE(cell->subContentLabel()->isHidden());
    EXPECT_EQ(cell->textField()->text(), "start");
    EXPECT_EQ(cell->textField()->placeholder(), "请输入appid");

    // Starts from an empty field, and the tap that follows gives the field the focus that typing
    // needs.
    cell->textField()->setText("");
    ASSERT_TRUE(TouchInjector::tapView(*cell->textField()));
    // The model takes every keystroke, with or without a delegate.
    ASSERT_TRUE(TouchInjector::typeText("x"));
    EXPECT_EQ(model->subStr, "x");
    // Takes the \"x\" away again; otherwise the delegate would hear \"xa\" and \"xab\" below.
    ASSERT_TRUE(TouchInjector::deleteBackward());

    auto delegate = std::make_shared<RowDelegate>();
    cell->setDelegate(delegate);
    ASSERT_TRUE(TouchInjector::typeText("ab"));
    // One call for each keystroke, carrying the full text so far and not just the new letter. The
    // earlier \"x\" is missing because no delegate was set at that time.
    ASSERT_EQ(delegate->calls.size(), 2u);
    EXPECT_EQ(delegate->calls[0].value, "a");
    EXPECT_EQ(delegate->calls[1].value, "ab");
    EXPECT_EQ(delegate->calls[1].model, model);
    EXPECT_EQ(model->subStr, "ab");
}

TEST_F(SettingsRowCellTest, UnbindButtonReportsToTheSettingDelegate)
{
    auto model = JXBaseSetCellModel::initModelWithSetType(4, JXBaseSetCellStyle::UnbindButton, "", "");
    auto cell = showCell<JXSettingTableViewCell>(model);
    EXPECT_EQ(cell->unbindButton()->titleForState(UIControlStateNormal), "解除绑定");
    ASSERT_TRUE(TouchInjector::tapView(*cell->unbindButton()));

    auto delegate = std::make_shared<RowDelegate>();
    // This button reports through its own delegate property, apart from the one used for switches
    // and input. The tap made before it was set left no trace, so one call is expected after two
    // taps.
    cell->setSettingDelegate(delegate);
    ASSERT_TRUE(TouchInjector::tapView(*cell->unbindButton()));
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(delegate->calls[0].kind, "unbind");
    EXPECT_EQ(delegate->calls[0].model, model);
}

TEST(SettingCellModel, SampleListHasEighteenRowsEndingWithUnbind)
{
    // The base class offers no sample list; the setting model supplies its own.
    EXPECT_FALSE(JXBaseSetCellModel::cellModelList());
    auto rows = JXSettingCellModel::cellModelList();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 18u);
    // In this sample the type is simply the position, 0 to 17, so these numbers are not the
    // setting codes that the device detail screen uses for its rows.
    for (std::size_t i = 0; i < rows->size(); ++i)
        EXPECT_EQ((*rows)[i]->setType, static_cast<std::int32_t>(i));
    EXPECT_EQ(rows->back()->cellStyle, JXBaseSetCellStyle::UnbindButton);
    EXPECT_EQ((*rows)[16]->subStr, "P31");
}

} // namespace
