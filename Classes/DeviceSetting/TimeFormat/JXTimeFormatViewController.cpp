#include "DeviceSetting/TimeFormat/JXTimeFormatViewController.h"

#include "JXBluetooth/JXK7SettingTimeModeData.h"
#include "graphics/UIColor.h"

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXTimeFormatViewController::modelAry()
{
    if (m_modelAry.empty()) {
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(0, JXBaseSetCellStyle::TitleCheckMark, "24小时制", ""));
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(1, JXBaseSetCellStyle::TitleCheckMark, "12小时制", ""));
    }
    return m_modelAry;
}

void JXTimeFormatViewController::viewDidLoad()
{
    JXCheckListSettingViewController::viewDidLoad();
    setTitle("时间制式");
    view()->setBackgroundColor(UIColor::whiteColor());
    updateUI();
}

std::string JXTimeFormatViewController::rowTitle(long row) const
{
    return row == 0 ? "24小时制" : "12小时制";
}

std::optional<long> JXTimeFormatViewController::currentRow() const
{
    auto setting = dataAs<JXK7SettingTimeModeData>();
    if (!setting)
        return std::nullopt;
    return setting->timeMode != 0 ? 1 : 0;
}

void JXTimeFormatViewController::storeRow(long row)
{
    if (auto setting = dataAs<JXK7SettingTimeModeData>())
        setting->timeMode = row == 1 ? 1 : 0;
}

void JXTimeFormatViewController::fillCell(JXBaseSetTableViewCell& cell, long row)
{
    cell.updateCellWithModel(modelAry()[static_cast<std::size_t>(row)]);
}
