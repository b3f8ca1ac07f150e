#include "DeviceSetting/WearingHabits/JXWearingHabitsViewController.h"

#include "JXBluetooth/JXK7SettingWristHabitData.h"
#include "graphics/UIColor.h"

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXWearingHabitsViewController::modelAry()
{
    if (m_modelAry.empty()) {
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(0, JXBaseSetCellStyle::TitleCheckMark, "左手佩戴", ""));
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(1, JXBaseSetCellStyle::TitleCheckMark, "右手佩戴", ""));
    }
    return m_modelAry;
}

void JXWearingHabitsViewController::viewDidLoad()
{
    JXCheckListSettingViewController::viewDidLoad();
    setTitle("佩戴习惯");
    view()->setBackgroundColor(UIColor::whiteColor());
    updateUI();
}

std::string JXWearingHabitsViewController::rowTitle(long row) const
{
    return row == 0 ? "左手佩戴" : "右手佩戴";
}

std::optional<long> JXWearingHabitsViewController::currentRow() const
{
    auto setting = dataAs<JXK7SettingWristHabitData>();
    if (!setting)
        return std::nullopt;
    return setting->displayMode != 0 ? 1 : 0;
}

void JXWearingHabitsViewController::storeRow(long row)
{
    if (auto setting = dataAs<JXK7SettingWristHabitData>())
        setting->displayMode = row == 1 ? 1 : 0;
}

void JXWearingHabitsViewController::fillCell(JXBaseSetTableViewCell& cell, long row)
{
    cell.updateCellWithModel(modelAry()[static_cast<std::size_t>(row)]);
}
