#include "DeviceSetting/EventToRemind/JXEventToRemindViewController.h"

#include "DeviceSetting/EventToRemind/JXAddEventToRemindViewController.h"
#include "DeviceSetting/EventToRemind/JXEventToRemindTableViewCell.h"
#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/NSDate.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UITableView.h"
#include "uikit/UITableViewRowAction.h"

#include <set>

namespace {

const char* const kEventCellIdentifier = "JXEventToRemindTableViewCell";

} // namespace

JXEventToRemindViewController::JXEventToRemindViewController() : JXBaseSettingViewController(JXK7SettingEventRemindData::kSettingType) { }

void JXEventToRemindViewController::setData(const QVSettingUtil::SettingData& data)
{
    m_hasData = true;
    m_alarms.clear();
    const auto* list = std::get_if<std::vector<QVSettingUtil::Setting>>(&data);
    if (!list)
        return;
    for (const auto& setting : *list)
        if (auto alarm = std::dynamic_pointer_cast<JXK7SettingEventRemindData>(setting))
            m_alarms.push_back(alarm);
}

void JXEventToRemindViewController::viewDidLoad()
{
    JXBaseSettingViewController::viewDidLoad();
    m_limit = 5;
    view()->setBackgroundColor(UIColor::whiteColor());
    tableView()->registerClass<JXEventToRemindTableViewCell>(kEventCellIdentifier);
    createAddButton();
    updateUI();
}

void JXEventToRemindViewController::createAddButton()
{
    m_addEventToRemindBtn = qvw_bottomButton("增加事件提醒");
    m_addEventToRemindBtn->addTarget(sharedFrom(this), &JXEventToRemindViewController::clickAddEventToRemindBtn, UIControlEventTouchUpInside);
    view()->addSubview(m_addEventToRemindBtn);
    qvw_pinBottomButton(*m_addEventToRemindBtn, *view());
}

void JXEventToRemindViewController::viewWillAppear(bool animated)
{
    JXBaseSettingViewController::viewWillAppear(animated);
    setData(settingData());
    updateUI();
}

void JXEventToRemindViewController::updateUI()
{
    m_dataSource.clear();
    for (std::size_t position = 0; position < m_alarms.size(); ++position) {
        const auto& alarm = *m_alarms[position];
        auto row = JXBaseSetCellModel::initModelWithSetType(static_cast<std::int32_t>(position), JXBaseSetCellStyle::TitleValueSwitch,
            timeText(alarm.hour, alarm.minute), alarm.des);
        row->switchIsOpne = checkIfClockClosedWithContentData(alarm);
        m_dataSource.push_back(std::move(row));
    }
    tableView()->reloadData();
}

void JXEventToRemindViewController::updateUIWithResult(JXWriteResult result)
{
    if (result == JXWriteResult::Success)
        setData(settingData());
}

bool JXEventToRemindViewController::checkIfClockClosedWithContentData(const JXK7SettingEventRemindData& alarm)
{
    if (alarm.enable && alarm.repeatFlag == 0)
        return static_cast<double>(alarm.ringTime) / 1000 > NSDate::date().timeIntervalSince1970();
    return alarm.enable;
}

unsigned JXEventToRemindViewController::indexWithData() const
{
    std::set<unsigned> taken;
    for (const auto& alarm : m_alarms)
        taken.insert(alarm->index);
    for (long index = 1; index <= m_limit; ++index)
        if (!taken.contains(static_cast<unsigned>(index)))
            return static_cast<unsigned>(index);
    return 0;
}

std::shared_ptr<UITableViewCell> JXEventToRemindViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<JXEventToRemindTableViewCell>(table.dequeueReusableCellWithIdentifier(kEventCellIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<JXEventToRemindTableViewCell>(UITableViewCellStyle::Default, kEventCellIdentifier);
    cell->updateCellWithModel(m_dataSource[static_cast<std::size_t>(indexPath.row)]);
    cell->setDelegate(std::static_pointer_cast<JXBaseSetTableViewCellDelegate>(sharedFrom(this)));
    return cell;
}

void JXEventToRemindViewController::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    pushToAddEventToRemindWithIndexPath(indexPath);
}

std::optional<std::vector<std::shared_ptr<UITableViewRowAction>>> JXEventToRemindViewController::tableViewEditActionsForRowAtIndexPath(
    UITableView&, const NSIndexPath&)
{
    std::weak_ptr<JXEventToRemindViewController> weakSelf = weakFrom(this);
    auto remove = UITableViewRowAction::rowActionWithStyle(UITableViewRowActionStyle::Default, "删除",
        [weakSelf](UITableViewRowAction&, const NSIndexPath& path) {
            if (auto self = weakSelf.lock())
                self->deleteWithIndexPath(path);
        });
    return std::vector<std::shared_ptr<UITableViewRowAction>> { remove };
}

void JXEventToRemindViewController::switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle)
{
    if (!cellModle || cellModle->setType < 0 || cellModle->setType >= static_cast<long>(m_alarms.size()))
        return;
    const auto& alarm = m_alarms[static_cast<std::size_t>(cellModle->setType)];
    cellModle->switchIsOpne = on;
    alarm->enable = on;
    sendData(alarm);
}

void JXEventToRemindViewController::deleteWithIndexPath(const NSIndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(m_alarms.size()))
        return;
    const auto& alarm = m_alarms[static_cast<std::size_t>(indexPath.row)];
    alarm->enable = false;
    showActivityIndicatorHUDWithMessage(*this, std::nullopt);
    std::weak_ptr<JXEventToRemindViewController> weakSelf = weakFrom(this);
    deviceManager()->deleteWithEventReminder(alarm, device(), [weakSelf](JXWriteResult result, const std::shared_ptr<NSObject>&) {
        dispatch_async(dispatch_get_main_queue(), [weakSelf, result] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            hideActivityIndicatorHUD(*self);
            showHintMessage(*self, result == JXWriteResult::Success ? "设置成功" : "设置失败", kHintDuration);
            self->setData(self->settingData());
            self->updateUI();
        });
    });
}

void JXEventToRemindViewController::clickAddEventToRemindBtn()
{
    if (static_cast<long>(m_alarms.size()) < m_limit)
        pushToAddEventToRemindWithIndexPath(std::nullopt);
    else
        showHintMessage(*this, "最多支持5个闹钟", kHintDuration);
}

void JXEventToRemindViewController::pushToAddEventToRemindWithIndexPath(const std::optional<NSIndexPath>& indexPath)
{
    auto editor = std::make_shared<JXAddEventToRemindViewController>();
    editor->setSettingType(settingType());
    editor->setDevice(device());
    editor->setList(m_alarms);
    if (indexPath) {
        if (indexPath->row < 0 || indexPath->row >= static_cast<long>(m_alarms.size()))
            return;
        editor->setEditData(m_alarms[static_cast<std::size_t>(indexPath->row)]);
    } else {
        auto alarm = std::make_shared<JXK7SettingEventRemindData>();
        alarm->index = static_cast<std::uint8_t>(indexWithData());
        alarm->des = "闹钟 " + std::to_string(alarm->index);
        alarm->enable = true;
        alarm->hour = 8;
        alarm->minute = 0;
        alarm->repeatFlag = 127;
        alarm->vibrationType = 0;
        alarm->vibrationTime = 30;
        alarm->vibrationLevel1 = 9;
        alarm->vibrationLevel2 = 9;
        editor->setEditData(alarm);
    }
    if (auto navigation = navigationController())
        navigation->pushViewController(editor, true);
}
