#include "DeviceSetting/DndMode/JXDndModeViewController.h"

#include "JXBluetooth/JXK7SettingNoDisturbData.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "graphics/UIColor.h"
#include "uikit/UITableView.h"

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXDndModeViewController::modelAry()
{
    if (m_modelAry.empty()) {
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kSwitchRow, JXBaseSetCellStyle::TitleValueSwitch, "勿扰模式开关", ""));
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kRaiseRow, JXBaseSetCellStyle::TitleValueSwitch, "是否允许抬手亮屏", ""));
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kStartRow, JXBaseSetCellStyle::TitleValue, "开始时间", ""));
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(kEndRow, JXBaseSetCellStyle::TitleValue, "结束时间", ""));
    }
    return m_modelAry;
}

void JXDndModeViewController::viewDidLoad()
{
    JXBaseSettingViewController::viewDidLoad();
    setTitle("勿扰模式");
    view()->setBackgroundColor(UIColor::whiteColor());
    updateUI();
}

void JXDndModeViewController::updateUI()
{
    if (auto dnd = dataAs<JXK7SettingNoDisturbData>()) {
        const auto& rows = modelAry();
        rows[kSwitchRow]->switchIsOpne = dnd->enable;
        rows[kRaiseRow]->switchIsOpne = dnd->isEnableRaise;
        rows[kStartRow]->subStr = timeText(dnd->startHour, dnd->startMinute);
        rows[kEndRow]->subStr = timeText(dnd->endHour, dnd->endMinute);
    }
    tableView()->reloadData();
}

std::shared_ptr<UITableViewCell> JXDndModeViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    auto cell = dequeueSetCell(table, indexPath);
    cell->updateCellWithModel(modelAry()[static_cast<std::size_t>(indexPath.row)]);
    cell->setDelegate(std::static_pointer_cast<JXBaseSetTableViewCellDelegate>(sharedFrom(this)));
    return cell;
}

void JXDndModeViewController::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    const long code = modelAry()[static_cast<std::size_t>(indexPath.row)]->setType;
    if (code == kStartRow || code == kEndRow)
        showPicker(code, { hours(), minutes() });
}

void JXDndModeViewController::pickerViewControllerDidSelect(JXSetPickerViewController& picker)
{
    const auto rows = selectedRows(picker);
    if (auto dnd = dataAs<JXK7SettingNoDisturbData>()) {
        auto& hour = currentPickerType() == kStartRow ? dnd->startHour : dnd->endHour;
        auto& minute = currentPickerType() == kStartRow ? dnd->startMinute : dnd->endMinute;
        hour = static_cast<std::uint8_t>(rows[0]);
        minute = static_cast<std::uint8_t>(rows[1]);
    }
    updateUI();
    picker.dismissViewControllerAnimated(true, nullptr);
}

void JXDndModeViewController::switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle)
{
    auto dnd = dataAs<JXK7SettingNoDisturbData>();
    if (!dnd)
        return;
    cellModle->switchIsOpne = on;
    if (cellModle->setType == kSwitchRow)
        dnd->enable = on;
    else if (cellModle->setType == kRaiseRow)
        dnd->isEnableRaise = on;
    sendCurrentData();
}
