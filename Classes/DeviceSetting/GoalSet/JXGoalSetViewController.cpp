/*
 * Shows the goal record as three rows and writes the user's choices back into that same record.
 * updateUI copies the record into the row models and reloads the table, so each picker choice
 * changes the record first and calls updateUI afterwards. The pickers deal in zero-based row
 * indexes, while goal types and values start at 1, hence the shifts by one in both directions.
 * Only switchOn reaches setGoalWihtCfg, which sends the whole record.
 */
#include "DeviceSetting/GoalSet/JXGoalSetViewController.h"

#include "JXBluetooth/JXK7SettingEncourageTargetData.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "graphics/UIColor.h"
#include "uikit/UITableView.h"

namespace {

// Both the last value offered and the length of the list, because the values start at 1.
constexpr int kLargestGoal = 3000;

} // namespace

JXGoalSetViewController::JXGoalSetViewController() : JXBaseSettingViewController(JXK7SettingEncourageTargetData::kSettingType) { }

const std::vector<std::string>& JXGoalSetViewController::goalTypeAry()
{
    if (m_goalTypeAry.empty())
        m_goalTypeAry = { "步数", "卡路里", "距离" };
    return m_goalTypeAry;
}

const std::vector<std::string>& JXGoalSetViewController::goalNumAry()
{
    // Filled on first use and then kept. Index i holds the value i + 1: index 6 is "07", index 11
    // is "12".
    if (m_goalNumAry.empty()) {
        m_goalNumAry.reserve(kLargestGoal);
        for (int value = 1; value <= kLargestGoal; ++value)
            m_goalNumAry.push_back((value < 10 ? "0" : "") + std::to_string(value));
    }
    return m_goalNumAry;
}

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXGoalSetViewController::modelAry()
{
    if (m_modelAry.empty()) {
        // The push order must match kSwitchRow, kTypeRow and kValueRow, since updateUI uses these
        // constants as indexes while the tap handler compares them with setType. The value texts
        // given here stay visible until updateUI finds a goal record.
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kSwitchRow, JXBaseSetCellStyle::TitleValueSwitch, "目标开关", ""));
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kTypeRow, JXBaseSetCellStyle::TitleValueArrow, "目标类型", "卡路里"));
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kValueRow, JXBaseSetCellStyle::TitleValueArrow, "目标值", "31.0"));
    }
    return m_modelAry;
}

void JXGoalSetViewController::viewDidLoad()
{
    JXBaseSettingViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    updateUI();
}

void JXGoalSetViewController::updateUI()
{
    if (auto goal = dataAs<JXK7SettingEncourageTargetData>()) {
        // A goal without a type counts steps.
        if (goal->targetType == 0)
            goal->targetType = 1;
        const auto& rows = modelAry();
        const auto& types = goalTypeAry();
        rows[kSwitchRow]->switchIsOpne = goal->enable;
        // Types count from 1, so type 2 reads types[1], "卡路里". A type above 3 leaves the text
        // empty, and the zero case above keeps the index from going below 0.
        rows[kTypeRow]->subStr = goal->targetType <= types.size() ? types[goal->targetType - 1] : "";
        rows[kValueRow]->subStr = std::to_string(goal->value);
    }
    tableView()->reloadData();
}

std::shared_ptr<UITableViewCell> JXGoalSetViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    auto cell = dequeueSetCell(table, indexPath);
    cell->updateCellWithModel(modelAry()[static_cast<std::size_t>(indexPath.row)]);
    cell->setDelegate(std::static_pointer_cast<JXBaseSetTableViewCellDelegate>(sharedFrom(this)));
    return cell;
}

void JXGoalSetViewController::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    // The row's code goes along to showPicker, and pickerViewControllerDidSelect uses the current
    // picker type to decide which field to set. The switch row opens nothing.
    const long code = modelAry()[static_cast<std::size_t>(indexPath.row)]->setType;
    if (code == kTypeRow)
        showPicker(code, { goalTypeAry() });
    else if (code == kValueRow)
        showPicker(code, { goalNumAry() });
}

void JXGoalSetViewController::pickerViewControllerDidSelect(JXSetPickerViewController& picker)
{
    // Each picker here has one column, so the first selected row is the whole answer. Row 2 means
    // type 3 or value 3, depending on the picker.
    const long row = selectedRows(picker).front();
    if (auto goal = dataAs<JXK7SettingEncourageTargetData>()) {
        if (currentPickerType() == kTypeRow)
            goal->targetType = static_cast<std::uint8_t>(row + 1);
        else if (currentPickerType() == kValueRow)
            goal->value = static_cast<int>(row + 1);
    }
    updateUI();
    picker.dismissViewControllerAnimated(true, nullptr);
}

void JXGoalSetViewController::switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle)
{
    auto goal = dataAs<JXK7SettingEncourageTargetData>();
    if (!goal || cellModle->setType != kSwitchRow)
        return;
    // The row model is changed along with the record so that a cell filled from it again shows the
    // new state.
    cellModle->switchIsOpne = on;
    goal->enable = on;
    setGoalWihtCfg();
}

void JXGoalSetViewController::setGoalWihtCfg()
{
    sendCurrentData();
}
