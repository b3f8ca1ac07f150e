/*
 * Shows the pool length in a single row and offers the possible lengths on a wheel when that row
 * is tapped. The confirmed wheel row is turned back into a length, stored, displayed and sent.
 */
#include "DeviceSetting/Swiming/JXSwimingViewController.h"

#include "JXBluetooth/JXK7SettingSwimParamsData.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "uikit/UITableView.h"

namespace {

// Wheel row n stands for 2 + 2 * n, so row 24 is 50 and the last row, 99, is 200. The length is
// stored in one byte, so changed values must keep the largest length within 255.
constexpr int kShortestPool = 2;
constexpr int kPoolStep = 2;
constexpr int kPoolLengths = 100;

} // namespace

JXSwimingViewController::JXSwimingViewController() : JXBaseSettingViewController(JXK7SettingSwimParamsData::kSettingType) { }

const std::shared_ptr<JXBaseSetCellModel>& JXSwimingViewController::model()
{
    if (!m_model)
        m_model = JXBaseSetCellModel::initModelWithSetType(0, JXBaseSetCellStyle::TitleValue, "泳池长度", "");
    return m_model;
}

void JXSwimingViewController::viewDidLoad()
{
    JXBaseSettingViewController::viewDidLoad();
    updateUI();
}

void JXSwimingViewController::updateUI()
{
    auto swim = dataAs<JXK7SettingSwimParamsData>();
    model()->subStr = swim ? std::to_string(static_cast<unsigned>(swim->length)) : "";
    tableView()->reloadData();
}

std::shared_ptr<UITableViewCell> JXSwimingViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    auto cell = dequeueSetCell(table, indexPath);
    cell->updateCellWithModel(model());
    return cell;
}

void JXSwimingViewController::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath&)
{
    std::vector<std::string> lengths;
    for (int row = 0; row < kPoolLengths; ++row)
        lengths.push_back(std::to_string(kShortestPool + kPoolStep * row));
    showPicker(model()->setType, { lengths });
}

void JXSwimingViewController::pickerViewControllerDidSelect(JXSetPickerViewController& picker)
{
    // The wheel has a single column, so its row is the first entry.
    const long row = selectedRows(picker).front();
    auto swim = dataAs<JXK7SettingSwimParamsData>();
    if (swim)
        swim->length = static_cast<std::uint8_t>(kShortestPool + kPoolStep * row);
    picker.dismissViewControllerAnimated(true, nullptr);
    // The row text is read from the setting, so this has to follow the store above.
    updateUI();
    sendCurrentData();
}
