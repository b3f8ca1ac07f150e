/*
 * Edits switches and a daily period directly inside the setting object, through the pointers that
 * switchFlag and period return. The row models hold a second copy of those values for the cells,
 * refreshed by updateUI. Row codes serve as positions too, which is how the two time rows are told
 * from the switches.
 */
#include "DeviceSetting/Base/JXSwitchPeriodSettingViewController.h"

#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "graphics/UIColor.h"
#include "uikit/UITableView.h"

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXSwitchPeriodSettingViewController::modelAry()
{
    if (m_modelAry.empty())
        m_modelAry = makeRows();
    return m_modelAry;
}

void JXSwitchPeriodSettingViewController::viewDidLoad()
{
    JXBaseSettingViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    // Must follow the base call, which loads the object that period points into.
    updateUI();
}

void JXSwitchPeriodSettingViewController::updateUI()
{
    const Period fields = period();
    // startHour stands for all four pointers: the others are used unchecked, so a subclass must
    // set all of them or none.
    if (fields.startHour) {
        const auto& rows = modelAry();
        // Time rows have no flag and keep their switch state as it is.
        for (const auto& row : rows)
            if (const bool* flag = switchFlag(row->setType))
                row->switchIsOpne = *flag;
        // With five rows these are positions 3 and 4; makeRows must return at least these two.
        rows[static_cast<std::size_t>(startRow())]->subStr = timeText(*fields.startHour, *fields.startMinute);
        rows[static_cast<std::size_t>(endRow())]->subStr = timeText(*fields.endHour, *fields.endMinute);
    }
    tableView()->reloadData();
}

std::shared_ptr<UITableViewCell> JXSwitchPeriodSettingViewController::tableViewCellForRowAtIndexPath(UITableView& table,
    const NSIndexPath& indexPath)
{
    auto cell = dequeueSetCell(table, indexPath);
    cell->updateCellWithModel(modelAry()[static_cast<std::size_t>(indexPath.row)]);
    cell->setDelegate(std::static_pointer_cast<JXBaseSetTableViewCellDelegate>(sharedFrom(this)));
    return cell;
}

void JXSwitchPeriodSettingViewController::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    const long code = modelAry()[static_cast<std::size_t>(indexPath.row)]->setType;
    if (code == startRow() || code == endRow())
        showPicker(code, { hours(), minutes() });
}

void JXSwitchPeriodSettingViewController::pickerViewControllerDidSelect(JXSetPickerViewController& picker)
{
    // Wheel rows are stored as the values themselves, so hours() and minutes() must count up from
    // zero by one: rows 22 and 30 mean 22:30.
    const auto rows = selectedRows(picker);
    if (const Period fields = period(); fields.startHour) {
        const bool start = currentPickerType() == startRow();
        *(start ? fields.startHour : fields.endHour) = static_cast<std::uint8_t>(rows[0]);
        *(start ? fields.startMinute : fields.endMinute) = static_cast<std::uint8_t>(rows[1]);
    }
    updateUI();
    picker.dismissViewControllerAnimated(true, nullptr);
}

void JXSwitchPeriodSettingViewController::switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle)
{
    if (!period().startHour)
        return;
    // The model is changed along with the flag, so a cell filled again later shows the same state
    // as the object being sent.
    cellModle->switchIsOpne = on;
    if (bool* flag = switchFlag(cellModle->setType))
        *flag = on;
    sendCurrentData();
}
