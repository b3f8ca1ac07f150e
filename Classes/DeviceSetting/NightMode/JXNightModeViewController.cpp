/*
 * Ties the stored night mode setting to a switch row and two time rows. The base class gets
 * pointers into the setting object, so it can read and change the fields in place. With nothing
 * stored it gets a null flag and an empty period.
 */
#include "DeviceSetting/NightMode/JXNightModeViewController.h"

#include "JXBluetooth/JXK7SettingNightModeData.h"

JXNightModeViewController::JXNightModeViewController() : JXSwitchPeriodSettingViewController(JXK7SettingNightModeData::kSettingType) { }

std::vector<std::shared_ptr<JXBaseSetCellModel>> JXNightModeViewController::makeRows() const
{
    return {
        JXBaseSetCellModel::initModelWithSetType(kSwitchRow, JXBaseSetCellStyle::TitleValueSwitch, "夜间模式开关", ""),
        JXBaseSetCellModel::initModelWithSetType(kStartRow, JXBaseSetCellStyle::TitleValueArrow, "开始时间", "15:32"),
        JXBaseSetCellModel::initModelWithSetType(kEndRow, JXBaseSetCellStyle::TitleValueArrow, "结束时间", "00:00"),
    };
}

bool* JXNightModeViewController::switchFlag(long row) const
{
    auto night = dataAs<JXK7SettingNightModeData>();
    // The two time rows have no switch and get null as well.
    return night && row == kSwitchRow ? &night->enable : nullptr;
}

JXSwitchPeriodSettingViewController::Period JXNightModeViewController::period() const
{
    auto night = dataAs<JXK7SettingNightModeData>();
    if (!night)
        return {};
    return { &night->startHour, &night->startMinute, &night->endHour, &night->endMinute };
}
