/*
 * Edits the enable flag and the heart-rate limits of one warning record through two rows. updateUI
 * copies the record into the row models, and the picker callback writes both limits back before
 * refreshing. Picker rows and rates differ by kLowestWarningRate, which has to be added whenever a
 * selection is stored. A picked range stays in the record until switchOn sends it together with
 * the flag.
 */
#include "DeviceSetting/HeartRataWarning/JXHeartRataWarningViewController.h"

#include "JXBluetooth/JXK7SettingCustomSportHRSectionReminderData.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "graphics/UIColor.h"
#include "uikit/UITableView.h"

namespace {

// The first rate in the picker and also the offset from row index to rate, so the list and the
// conversion change together.
constexpr int kLowestWarningRate = 20;
constexpr int kHighestWarningRate = 300;

} // namespace

JXHeartRataWarningViewController::JXHeartRataWarningViewController() : JXBaseSettingViewController(JXK7SettingCustomSportHRSectionReminderData::kSettingType) { }

const std::vector<std::string>& JXHeartRataWarningViewController::hearRateValueAry()
{
    // Filled once with 281 entries, both ends included: index 0 is "20" and index 280 is "300".
    if (m_hearRateValueAry.empty())
        for (int rate = kLowestWarningRate; rate <= kHighestWarningRate; ++rate)
            m_hearRateValueAry.push_back(std::to_string(rate));
    return m_hearRateValueAry;
}

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXHeartRataWarningViewController::modelAry()
{
    if (m_modelAry.empty()) {
        // Pushed in the order of kSwitchRow and kRangeRow, which updateUI uses as indexes. The
        // range text is a placeholder until a record is shown.
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kSwitchRow, JXBaseSetCellStyle::TitleValueSwitch, "预警开关", ""));
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kRangeRow, JXBaseSetCellStyle::TitleValueArrow, "心率区间", "20~30"));
    }
    return m_modelAry;
}

void JXHeartRataWarningViewController::viewDidLoad()
{
    JXBaseSettingViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    updateUI();
}

void JXHeartRataWarningViewController::updateUI()
{
    if (auto warning = dataAs<JXK7SettingCustomSportHRSectionReminderData>()) {
        const auto& rows = modelAry();
        rows[kSwitchRow]->switchIsOpne = warning->enable;
        rows[kRangeRow]->subStr = rangeText(warning->minHr, warning->maxHr);
    }
    tableView()->reloadData();
}

std::shared_ptr<UITableViewCell> JXHeartRataWarningViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    auto cell = dequeueSetCell(table, indexPath);
    cell->updateCellWithModel(modelAry()[static_cast<std::size_t>(indexPath.row)]);
    cell->setDelegate(std::static_pointer_cast<JXBaseSetTableViewCellDelegate>(sharedFrom(this)));
    return cell;
}

void JXHeartRataWarningViewController::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    const long code = modelAry()[static_cast<std::size_t>(indexPath.row)]->setType;
    // The same list serves twice, the first column for the lower limit and the second for the
    // upper one.
    if (code == kRangeRow)
        showPicker(code, { hearRateValueAry(), hearRateValueAry() });
}

void JXHeartRataWarningViewController::pickerViewControllerDidSelect(JXSetPickerViewController& picker)
{
    const auto rows = selectedRows(picker);
    if (auto warning = dataAs<JXK7SettingCustomSportHRSectionReminderData>()) {
        // Rows 80 and 130 become 100 and 150.
        warning->minHr = static_cast<std::uint16_t>(rows[0] + kLowestWarningRate);
        warning->maxHr = static_cast<std::uint16_t>(rows[1] + kLowestWarningRate);
    }
    updateUI();
    picker.dismissViewControllerAnimated(true, nullptr);
}

void JXHeartRataWarningViewController::switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle)
{
    auto warning = dataAs<JXK7SettingCustomSportHRSectionReminderData>();
    // Without a record there is nothing to send, so the row model is left as it was too. The row's
    // code needs no check because only one row has a switch.
    if (!warning)
        return;
    cellModle->switchIsOpne = on;
    warning->enable = on;
    sendCurrentData();
}
