/*
 * Shows one device as a table whose rows are chosen by the kind of device and then filled with its
 * values. supportSettings picks the setting codes, dataSourceAry turns them into row models,
 * reloadData writes the device's values into those models, and the table callbacks read them. A
 * tap goes through cellSelect, which either unbinds or looks the code up in
 * settingScreenClassTable and pushes the screen found by name. The rows are built once and kept,
 * so the device has to be set before the view loads.
 */
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"

#include "BaseView/JXSettingTableViewCell.h"
#include "DeviceSetting/DeviceSettingClasses.h"
#include "JXBluetooth/JXK7SettingCustomScreenData.h"
#include "JXBluetooth/JXK7SettingCustomSportHRSectionReminderData.h"
#include "JXBluetooth/JXK7SettingDialTypeData.h"
#include "JXBluetooth/JXK7SettingEncourageTargetData.h"
#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "JXBluetooth/JXK7SettingMessageReminderData.h"
#include "JXBluetooth/JXK7SettingNightModeData.h"
#include "JXBluetooth/JXK7SettingNoDisturbData.h"
#include "JXBluetooth/JXK7SettingScreenDirectionData.h"
#include "JXBluetooth/JXK7SettingSmartHRDetectionData.h"
#include "JXBluetooth/JXK7SettingTimeModeData.h"
#include "JXBluetooth/JXK7SettingUnitData.h"
#include "JXBluetooth/JXK7SettingWristHabitData.h"
#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"
#include "QVDeviceManager/ConstantConversion/QVDevice+Utility.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/DB/JXDeviceSettingDBUtil.h"
#include "QVDeviceManager/Interface/DB/QVSettingCatalog.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVNetwork/QVReplyEnvelope.h"
#include "graphics/UIColor.h"
#include "runtime/ClassRegistry.h"
#include "uikit/UIButton.h"
#include "uikit/UINavigationController.h"
#include "uikit/UITableView.h"

namespace {

constexpr CGFloat kRowHeight = 50;
constexpr CGFloat kUnbindRowHeight = 100;
constexpr double kUnbindHintDuration = 1.5;
const char* const kCellIdentifier = "JXSettingTableViewCell";

// The identity and firmware rows show the device's own values; other rows keep theirs.
void fillValue(JXBaseSetCellModel& row, const QVDevice& device)
{
    // setType holds either a fixed row code, 0 to 4, or a setting code, so setting codes must stay
    // clear of the fixed ones; otherwise a setting row would be filled with, say, the MAC.
    switch (row.setType) {
    case JXBaseDeviceInfoViewController::kDeviceNameRow:
        row.subStr = device.name();
        break;
    case JXBaseDeviceInfoViewController::kMacRow:
        row.subStr = device.mac();
        break;
    case JXBaseDeviceInfoViewController::kSerialNumberRow:
        row.subStr = device.sn().value_or("");
        break;
    case JXBaseDeviceInfoViewController::kFirmwareRow:
        row.subStr = device.softwareVersion().value_or("");
        break;
    default:
        break;
    }
}

// The setting titles name no scale setting; a row without a title would show its arrow alone,
// so those rows borrow the texts the screens already use for the same things.
std::string rowTitle(std::uint32_t code)
{
    std::string title = JXDeviceSettingDBUtil::titleWithSettingType(code);
    if (!title.empty())
        return title;
    switch (code) {
    case JXBaseDeviceInfoViewController::kScaleUnitSetting:
        return "单位";
    case JXBaseDeviceInfoViewController::kScaleWifiSetting:
        return "WIFI";
    default:
        return title;
    }
}

} // namespace

const std::map<std::uint32_t, std::string>& JXBaseDeviceInfoViewController::settingScreenClassTable()
{
    // The screens named here are found by name, so they are registered before anyone looks.
    registerDeviceSettingClasses();
    static const std::map<std::uint32_t, std::string> table = [] {
        std::map<std::uint32_t, std::string> screens;
        // Settings without a screen are left out, so a failed lookup in cellSelect means that the
        // row opens nothing. emplace keeps the first entry should a code occur twice.
        for (const auto& entry : QVSettingCatalog::entries())
            if (!entry.screenClass.empty())
                screens.emplace(entry.code, entry.screenClass);
        return screens;
    }();
    return table;
}

const std::vector<std::uint32_t>& JXBaseDeviceInfoViewController::braceletSupportSettings()
{
    // The order here is the order of the rows on screen, since dataSourceAry walks the list from
    // front to back.
    static const std::vector<std::uint32_t> list = {
        JXK7SettingDialTypeData::kSettingType,
        JXK7SettingEncourageTargetData::kSettingType,
        JXK7SettingEventRemindData::kSettingType,
        JXK7SettingCustomSportHRSectionReminderData::kSettingType,
        JXK7SettingSmartHRDetectionData::kSettingType,
        JXK7SettingMessageReminderData::kSettingType,
        JXK7SettingNightModeData::kSettingType,
        JXK7SettingNoDisturbData::kSettingType,
        JXK7SettingScreenDirectionData::kSettingType,
        JXK7SettingTimeModeData::kSettingType,
        JXK7SettingWristHabitData::kSettingType,
        JXK7SettingCustomScreenData::kSettingType,
        JXK7SettingUnitData::kSettingType,
    };
    return list;
}

const std::vector<std::uint32_t>& JXBaseDeviceInfoViewController::scaleSupportSettings()
{
    static const std::vector<std::uint32_t> list = { kScaleWifiSetting, kScaleUnitSetting };
    return list;
}

const std::vector<std::uint32_t>& JXBaseDeviceInfoViewController::bloodPressureSupportSettings()
{
    static const std::vector<std::uint32_t> list;
    return list;
}

// Returns a reference to a static list, so it stays valid after the call. Without a device, or for
// a kind that is neither band nor scale, the list is empty and the table shows just the five fixed
// rows.
const std::vector<std::uint32_t>& JXBaseDeviceInfoViewController::supportSettings() const
{
    static const std::vector<std::uint32_t> none;
    const auto& current = device();
    if (!current)
        return none;
    if (isBandDevice(*current))
        return braceletSupportSettings();
    if (isScaleDevice(*current))
        return scaleSupportSettings();
    return none;
}

void JXBaseDeviceInfoViewController::viewDidLoad()
{
    JXDeviceManagerViewController::viewDidLoad();
    setTitle("设备详情");
    view()->setBackgroundColor(UIColor::whiteColor());
    createUI();
    reloadData();
}

void JXBaseDeviceInfoViewController::createUI()
{
    const auto& table = tableView();
    view()->addSubview(table);
    mas_makeConstraints(table, [&](MASConstraintMaker& make) { make.edges().equalTo(view()); });
}

const std::shared_ptr<UITableView>& JXBaseDeviceInfoViewController::tableView()
{
    if (m_tableView)
        return m_tableView;
    m_tableView = UITableView::make(CGRectZero, UITableViewStyle::Plain);
    m_tableView->setBackgroundColor(UIColor::whiteColor());
    auto self = sharedFrom(this);
    m_tableView->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableFooterView(UIView::make());
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->registerClass<JXSettingTableViewCell>(kCellIdentifier);
    return m_tableView;
}

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXBaseDeviceInfoViewController::dataSourceAry()
{
    // Built on first use and returned as it is afterwards. The setting rows depend on the device
    // present at that moment; a device set later would change the values but not the choice of
    // rows.
    if (!m_dataSourceAry.empty())
        return m_dataSourceAry;
    m_dataSourceAry.push_back(JXBaseSetCellModel::initModelWithSetType(kDeviceNameRow, JXBaseSetCellStyle::TitleValue, "设备名称", "Korvane手环Rondel HR 2"));
    m_dataSourceAry.push_back(JXBaseSetCellModel::initModelWithSetType(kMacRow, JXBaseSetCellStyle::TitleValue, "MAC地址", "A2:9E:71:5B:0C:ID"));
    m_dataSourceAry.push_back(JXBaseSetCellModel::initModelWithSetType(kSerialNumberRow, JXBaseSetCellStyle::TitleValue, "sn", ""));
    // A bracelet gets 3 identity rows, 13 setting rows, the firmware row and the unbind row, 18 in
    // total; a scale gets 3 + 2 + 2 = 7.
    for (std::uint32_t code : supportSettings())
        m_dataSourceAry.push_back(JXBaseSetCellModel::initModelWithSetType(static_cast<std::int32_t>(code), JXBaseSetCellStyle::TitleValueArrow,
            rowTitle(code), ""));
    m_dataSourceAry.push_back(JXBaseSetCellModel::initModelWithSetType(kFirmwareRow, JXBaseSetCellStyle::TitleValueArrow, "固件升级", ""));
    // The unbind row has to stay last, because the row height is chosen by position and not by
    // code.
    m_dataSourceAry.push_back(JXBaseSetCellModel::initModelWithSetType(kUnbindRow, JXBaseSetCellStyle::UnbindButton, "", ""));
    return m_dataSourceAry;
}

void JXBaseDeviceInfoViewController::reloadData()
{
    // The models are shared pointers, so filling them here changes the rows that the table
    // callbacks hand to the cells. Without a device the rows keep their initial texts.
    if (const auto& current = device())
        for (const auto& row : dataSourceAry())
            fillValue(*row, *current);
    tableView()->reloadData();
}

long JXBaseDeviceInfoViewController::tableViewNumberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(dataSourceAry().size());
}

std::shared_ptr<UITableViewCell> JXBaseDeviceInfoViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    // A cell of another class, or none at all, makes the cast yield null; the table then gets a
    // plain cell instead of a null pointer.
    auto cell = std::dynamic_pointer_cast<JXSettingTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    if (!cell)
        return UITableViewCell::make();
    // A tap on the button selects its row, which unbinds.
    cell->unbindButton()->setUserInteractionEnabled(false);
    cell->updateCellWithModel(dataSourceAry()[indexPath.row]);
    return cell;
}

std::optional<CGFloat> JXBaseDeviceInfoViewController::tableViewHeightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    // With the 18 rows of a bracelet, row 17 gives 17 + 1 = 18 and is 100 high; rows 0 to 16 are
    // 50 high.
    return indexPath.row + 1 == static_cast<long>(dataSourceAry().size()) ? kUnbindRowHeight : kRowHeight;
}

void JXBaseDeviceInfoViewController::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    const auto& rows = dataSourceAry();
    if (indexPath.row >= 0 && indexPath.row < static_cast<long>(rows.size()))
        cellSelect(rows[indexPath.row]);
}

void JXBaseDeviceInfoViewController::cellSelect(const std::shared_ptr<JXBaseSetCellModel>& model)
{
    if (model->setType == kUnbindRow) {
        unbindClick(model);
        return;
    }
    const auto& table = settingScreenClassTable();
    auto entry = table.find(static_cast<std::uint32_t>(model->setType));
    if (entry == table.end())
        return;
    const ClassInfo* screenClass = NSClassFromString(entry->second);
    // The class may be unregistered, or its object may not be a device screen; either way screen
    // stays null and the tap does nothing.
    auto screen = screenClass ? std::dynamic_pointer_cast<JXDeviceManagerViewController>(screenClass->make()) : nullptr;
    if (!screen || !navigationController())
        return;
    // Device and setting code go in before the push, because the push can load the screen's view,
    // which may already need them.
    screen->setDevice(device());
    screen->setSettingType(static_cast<std::uint32_t>(model->setType));
    navigationController()->pushViewController(screen, true);
}

// Asks the device manager to unbind and closes the screen when that succeeds. The indicator stays
// up from the request until the reply. On failure the screen stays open, so the user can try
// again.
void JXBaseDeviceInfoViewController::unbindClick(const std::shared_ptr<JXBaseSetCellModel>&)
{
    const auto& current = device();
    showActivityIndicatorHUDWithMessage(*this, "");
    // The reply may arrive after the screen is gone; a weak pointer does not keep the screen alive
    // and turns the late reply into a no-op.
    std::weak_ptr<JXBaseDeviceInfoViewController> weakSelf = weakFrom(this);
    deviceManager()->unbindDeviceWithId(current ? current->id().value_or("") : "", [weakSelf](int code, const std::string& msg) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        hideActivityIndicatorHUD(*self);
        // The message is shown for success and failure alike. Success also leaves the screen, and
        // going back makes the device list load itself anew.
        showHintMessage(*self, msg, kUnbindHintDuration);
        if (QVReplyEnvelope::isSuccessCode(code) && self->navigationController())
            self->navigationController()->popViewControllerAnimated(true);
    });
}
