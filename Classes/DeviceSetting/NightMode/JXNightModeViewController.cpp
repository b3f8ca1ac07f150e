#include "DeviceSetting/NightMode/JXNightModeViewController.h"

#include "JXBluetooth/JXK7SettingNightModeData.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "graphics/UIColor.h"
#include "uikit/UITableView.h"

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXNightModeViewController::modelAry()
{
    if (m_modelAry.empty()) {
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kSwitchRow, JXBaseSetCellStyle::TitleValueSwitch, "夜间模式开关", ""));
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kStartRow, JXBaseSetCellStyle::TitleValueArrow, "开始时间", "15:32"));
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kEndRow, JXBaseSetCellStyle::TitleValueArrow, "结束时间", "00:00"));
    }
    return m_modelAry;
}

void JXNightModeViewController::viewDidLoad()
{
    JXBaseSettingViewController::viewDidLoad();
    setTitle("夜间模式");
    view()->setBackgroundColor(UIColor::whiteColor());
    updateUI();
}

void JXNightModeViewController::updateUI()
{
    if (auto night = dataAs<JXK7SettingNightModeData>()) {
        const auto& rows = modelAry();
        rows[kSwitchRow]->switchIsOpne = night->enable;
        rows[kStartRow]->subStr = timeText(night->startHour, night->startMinute);
        rows[kEndRow]->subStr = timeText(night->endHour, night->endMinute);
    }
    tableView()->reloadData();
}

std::shared_ptr<UITableViewCell> JXNightModeViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    auto cell = dequeueSetCell(table, indexPath);
    cell->updateCellWithModel(modelAry()[static_cast<std::size_t>(indexPath.row)]);
    cell->setDelegate(std::static_pointer_cast<JXBaseSetTableViewCellDelegate>(sharedFrom(this)));
    return cell;
}

void JXNightModeViewController::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    const long code = modelAry()[static_cast<std::size_t>(indexPath.row)]->setType;
    if (code == kStartRow || code == kEndRow)
        showPicker(code, { hours(), minutes() });
}

void JXNightModeViewController::pickerViewControllerDidSelect(JXSetPickerViewController& picker)
{
    const auto rows = selectedRows(picker);
    if (auto night = dataAs<JXK7SettingNightModeData>()) {
        auto& hour = currentPickerType() == kStartRow ? night->startHour : night->endHour;
        auto& minute = currentPickerType() == kStartRow ? night->startMinute : night->endMinute;
        hour = static_cast<std::uint8_t>(rows[0]);
        minute = static_cast<std::uint8_t>(rows[1]);
    }
    updateUI();
    picker.dismissViewControllerAnimated(true, nullptr);
}

void JXNightModeViewController::switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle)
{
    auto night = dataAs<JXK7SettingNightModeData>();
    if (!night)
        return;
    cellModle->switchIsOpne = on;
    night->enable = on;
    sendCurrentData();
}
