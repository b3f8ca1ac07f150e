#include "DeviceSetting/DndMode/JXDndModeViewController.h"

#include "JXBluetooth/JXK7SettingNoDisturbData.h"

JXDndModeViewController::JXDndModeViewController() : JXSwitchPeriodSettingViewController(JXK7SettingNoDisturbData::kSettingType) { }

std::vector<std::shared_ptr<JXBaseSetCellModel>> JXDndModeViewController::makeRows() const
{
    return {
        JXBaseSetCellModel::initModelWithSetType(kSwitchRow, JXBaseSetCellStyle::TitleValueSwitch, "勿扰模式开关", ""),
        JXBaseSetCellModel::initModelWithSetType(kRaiseRow, JXBaseSetCellStyle::TitleValueSwitch, "是否允许抬手亮屏", ""),
        JXBaseSetCellModel::initModelWithSetType(kStartRow, JXBaseSetCellStyle::TitleValue, "开始时间", ""),
        JXBaseSetCellModel::initModelWithSetType(kEndRow, JXBaseSetCellStyle::TitleValue, "结束时间", ""),
    };
}

bool* JXDndModeViewController::switchFlag(long row) const
{
    auto dnd = dataAs<JXK7SettingNoDisturbData>();
    if (!dnd)
        return nullptr;
    switch (row) {
    case kSwitchRow:
        return &dnd->enable;
    case kRaiseRow:
        return &dnd->isEnableRaise;
    default:
        return nullptr;
    }
}

JXSwitchPeriodSettingViewController::Period JXDndModeViewController::period() const
{
    auto dnd = dataAs<JXK7SettingNoDisturbData>();
    if (!dnd)
        return {};
    return { &dnd->startHour, &dnd->startMinute, &dnd->endHour, &dnd->endMinute };
}
