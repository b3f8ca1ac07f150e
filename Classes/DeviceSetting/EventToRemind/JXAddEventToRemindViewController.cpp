#include "DeviceSetting/EventToRemind/JXAddEventToRemindViewController.h"

#include "DeviceSetting/EventToRemind/JXAddEventToRemindContentTableViewCell.h"
#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPickerViewController.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPopUpAnimator.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPopUpViewController.h"
#include "foundation/NSString.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UITableView.h"
#include "uikit/UITextField.h"

namespace {

const char* const kContentCellIdentifier = "JXAddEventToRemindContentTableViewCell";
constexpr unsigned kEveryDay = 0x7F;
constexpr unsigned kWorkdays = 0x1F;
constexpr unsigned kWeekend = 0x60;
constexpr unsigned kLongestVibration = 60;

// The entry of a fixed list, or "" for a value past it.
std::string entryOrEmpty(const std::vector<std::string>& list, long index)
{
    return index >= 0 && index < static_cast<long>(list.size()) ? list[static_cast<std::size_t>(index)] : "";
}

std::optional<long> rowIfListed(const std::vector<std::string>& list, long index)
{
    if (index >= 0 && index < static_cast<long>(list.size()))
        return index;
    return std::nullopt;
}

} // namespace

JXAddEventToRemindViewController::JXAddEventToRemindViewController() : JXBaseSettingViewController(JXK7SettingEventRemindData::kSettingType) { }

const std::vector<std::string>& JXAddEventToRemindViewController::weekAry()
{
    static const std::vector<std::string> s_week { "星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日" };
    return s_week;
}

const std::vector<std::string>& JXAddEventToRemindViewController::vibrationModelAry()
{
    static const std::vector<std::string> s_modes { "持续震动", "间歇震动，震动强度不变", "间歇震动，震动强度由小变大", "间歇震动，震动强度由大变小",
        "震动强度大小循环" };
    return s_modes;
}

const std::vector<std::string>& JXAddEventToRemindViewController::vibrationModelLeaveAry()
{
    static const std::vector<std::string> s_levels { "00", "01", "02", "03", "04", "05", "06", "07", "08", "09" };
    return s_levels;
}

const std::vector<std::string>& JXAddEventToRemindViewController::vibrationTimeAry()
{
    static const std::vector<std::string> s_durations = [] {
        std::vector<std::string> durations;
        for (unsigned seconds = 1; seconds <= kLongestVibration; ++seconds)
            durations.push_back(std::to_string(seconds));
        return durations;
    }();
    return s_durations;
}

std::string JXAddEventToRemindViewController::weekStringWithIndex(unsigned index)
{
    static const char* const s_days[] = { "一", "二", "三", "四", "五", "六", "日" };
    return index < std::size(s_days) ? s_days[index] : "";
}

std::string JXAddEventToRemindViewController::repeatTimeStringWithFlag(unsigned flag)
{
    if (flag == 0)
        return "不重复";
    if (flag == kEveryDay)
        return "每天";
    if ((flag & kWorkdays) == kWorkdays)
        return "工作日";
    if ((flag & kWeekend) == kWeekend)
        return "周末";
    std::vector<std::string> days;
    for (unsigned bit = 0; bit < 7; ++bit)
        if (flag & (1u << bit))
            days.push_back(weekStringWithIndex(bit));
    return componentsJoinedByString(days, ",");
}

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXAddEventToRemindViewController::modelAry()
{
    if (m_modelAry.empty()) {
        m_modelAry = {
            JXBaseSetCellModel::initModelWithSetType(kSwitchRow, JXBaseSetCellStyle::TitleValueSwitch, "打开提醒", ""),
            JXBaseSetCellModel::initModelWithSetType(kTimeRow, JXBaseSetCellStyle::TitleValueArrow, "提醒时间", "15:31"),
            JXBaseSetCellModel::initModelWithSetType(kRepeatRow, JXBaseSetCellStyle::TitleValueArrow, "每周重复时间",
                "星期一 星期二 星期三 星期四 星期五 星期六 星期天"),
            JXBaseSetCellModel::initModelWithSetType(kVibrationModeRow, JXBaseSetCellStyle::TitleValueArrow, "震动方式", ""),
            JXBaseSetCellModel::initModelWithSetType(kVibrationLevel1Row, JXBaseSetCellStyle::TitleValueArrow, "震动等级1", ""),
            JXBaseSetCellModel::initModelWithSetType(kVibrationLevel2Row, JXBaseSetCellStyle::TitleValueArrow, "震动等级2", ""),
            JXBaseSetCellModel::initModelWithSetType(kVibrationTimeRow, JXBaseSetCellStyle::TitleValueArrow, "震动时长", ""),
        };
    }
    return m_modelAry;
}

void JXAddEventToRemindViewController::viewDidLoad()
{
    JXBaseSettingViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    createSureButton();
    tableView()->registerClass<JXAddEventToRemindContentTableViewCell>(kContentCellIdentifier);
    updateUI();
}

void JXAddEventToRemindViewController::createSureButton()
{
    m_sureBtn = qvw_bottomButton("确定");
    m_sureBtn->addTarget(sharedFrom(this), &JXAddEventToRemindViewController::clickSureBtn, UIControlEventTouchUpInside);
    view()->addSubview(m_sureBtn);
    qvw_pinBottomButton(*m_sureBtn, *view());
}

void JXAddEventToRemindViewController::updateUI()
{
    if (m_editData) {
        const auto& alarm = *m_editData;
        const auto& rows = modelAry();
        rows[kSwitchRow]->switchIsOpne = alarm.enable;
        rows[kTimeRow]->subStr = timeText(alarm.hour, alarm.minute);
        rows[kRepeatRow]->subStr = repeatTimeStringWithFlag(alarm.repeatFlag);
        rows[kVibrationModeRow]->subStr = entryOrEmpty(vibrationModelAry(), alarm.vibrationType);
        rows[kVibrationLevel1Row]->subStr = entryOrEmpty(vibrationModelLeaveAry(), alarm.vibrationLevel1);
        rows[kVibrationLevel2Row]->subStr = entryOrEmpty(vibrationModelLeaveAry(), alarm.vibrationLevel2);
        rows[kVibrationTimeRow]->subStr = entryOrEmpty(vibrationTimeAry(), static_cast<long>(alarm.vibrationTime) - 1);
    }
    tableView()->reloadData();
}

void JXAddEventToRemindViewController::updateUIWithResult(JXWriteResult result)
{
    if (result == JXWriteResult::Success && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void JXAddEventToRemindViewController::clickSureBtn()
{
    if (m_editData)
        sendData(m_editData);
}

std::shared_ptr<UITableViewCell> JXAddEventToRemindViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    if (indexPath.row == kTextRow) {
        auto cell = std::dynamic_pointer_cast<JXAddEventToRemindContentTableViewCell>(
            table.dequeueReusableCellWithIdentifier(kContentCellIdentifier, indexPath));
        if (!cell)
            cell = std::make_shared<JXAddEventToRemindContentTableViewCell>(UITableViewCellStyle::Default, kContentCellIdentifier);
        cell->textView()->setText(m_editData ? m_editData->des : "");
        std::weak_ptr<JXAddEventToRemindViewController> weakSelf = weakFrom(this);
        cell->setTextViewDidChangeBlock([weakSelf](const std::string& text) {
            auto self = weakSelf.lock();
            if (self && self->m_editData)
                self->m_editData->des = text;
        });
        return cell;
    }
    auto cell = dequeueSetCell(table, indexPath);
    cell->updateCellWithModel(modelAry()[static_cast<std::size_t>(indexPath.row)]);
    cell->setDelegate(std::static_pointer_cast<JXBaseSetTableViewCellDelegate>(sharedFrom(this)));
    return cell;
}

std::optional<CGFloat> JXAddEventToRemindViewController::tableViewHeightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    return indexPath.row == kTextRow ? kTextRowHeight : kRowHeight;
}

void JXAddEventToRemindViewController::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(modelAry().size()))
        return;
    const auto& model = *modelAry()[static_cast<std::size_t>(indexPath.row)];
    if (model.setType == kRepeatRow)
        showSetPopupWeek(model);
    else if (model.setType != kSwitchRow)
        selectCellWihtModel(model);
}

void JXAddEventToRemindViewController::selectCellWihtModel(const JXBaseSetCellModel& model)
{
    if (!m_editData)
        return;
    const auto& alarm = *m_editData;
    switch (model.setType) {
    case kTimeRow:
        showPicker(model.setType, { hours(), minutes() }, { rowIfListed(hours(), alarm.hour), rowIfListed(minutes(), alarm.minute) });
        break;
    case kVibrationModeRow:
        showPicker(model.setType, { vibrationModelAry() }, { rowIfListed(vibrationModelAry(), alarm.vibrationType) });
        break;
    case kVibrationLevel1Row:
        showPicker(model.setType, { vibrationModelLeaveAry() }, { rowIfListed(vibrationModelLeaveAry(), alarm.vibrationLevel1) });
        break;
    case kVibrationLevel2Row:
        showPicker(model.setType, { vibrationModelLeaveAry() }, { rowIfListed(vibrationModelLeaveAry(), alarm.vibrationLevel2) });
        break;
    case kVibrationTimeRow:
        showPicker(model.setType, { vibrationTimeAry() }, { rowIfListed(vibrationTimeAry(), static_cast<long>(alarm.vibrationTime) - 1) });
        break;
    default:
        break;
    }
}

void JXAddEventToRemindViewController::pickerViewControllerDidSelect(JXSetPickerViewController& picker)
{
    const auto rows = selectedRows(picker);
    if (m_editData) {
        auto& alarm = *m_editData;
        const long row = rows.front();
        switch (currentPickerType()) {
        case kTimeRow:
            alarm.hour = static_cast<std::uint8_t>(row);
            alarm.minute = static_cast<std::uint8_t>(rows[1]);
            break;
        case kVibrationModeRow:
            alarm.vibrationType = static_cast<int>(row);
            break;
        case kVibrationLevel1Row:
            alarm.vibrationLevel1 = static_cast<std::uint8_t>(row);
            break;
        case kVibrationLevel2Row:
            alarm.vibrationLevel2 = static_cast<std::uint8_t>(row);
            break;
        case kVibrationTimeRow:
            alarm.vibrationTime = static_cast<std::uint8_t>(row + 1);
            break;
        default:
            break;
        }
    }
    picker.dismissViewControllerAnimated(true, nullptr);
    updateUI();
}

void JXAddEventToRemindViewController::showSetPopupWeek(const JXBaseSetCellModel&)
{
    auto popUp = JXSetPopUpViewController::make();
    popUp->setModalPresentationStyle(UIModalPresentationStyle::Custom);
    m_popUpAnimator = JXSetPopUpAnimator::initWithPresentedViewController(sharedFrom(this), popUp);
    popUp->setTransitioningDelegate(m_popUpAnimator);
    popUp->setDataSoureAry(weekAry());
    std::weak_ptr<JXAddEventToRemindViewController> weakSelf = weakFrom(this);
    popUp->setSureBlock([weakSelf](const std::optional<std::vector<NSIndexPath>>& selected) {
        auto self = weakSelf.lock();
        if (!self || !self->m_editData)
            return;
        unsigned flag = 0;
        for (const auto& path : selected.value_or(std::vector<NSIndexPath> {}))
            if (path.row >= 0 && path.row < 7)
                flag |= 1u << path.row;
        self->m_editData->repeatFlag = static_cast<std::uint8_t>(flag);
        self->updateUI();
    });
    presentViewController(popUp, false, nullptr);
}

void JXAddEventToRemindViewController::switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle)
{
    if (!m_editData || !cellModle || cellModle->setType != kSwitchRow)
        return;
    cellModle->switchIsOpne = on;
    m_editData->enable = on;
}
