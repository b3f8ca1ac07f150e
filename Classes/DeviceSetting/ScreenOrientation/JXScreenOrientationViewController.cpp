#include "DeviceSetting/ScreenOrientation/JXScreenOrientationViewController.h"

#include "JXBluetooth/JXK7SettingScreenDirectionData.h"
#include "graphics/UIColor.h"

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXScreenOrientationViewController::modelAry()
{
    if (m_modelAry.empty()) {
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(0, JXBaseSetCellStyle::TitleCheckMark, "水平", ""));
        m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(1, JXBaseSetCellStyle::TitleCheckMark, "垂直", ""));
    }
    return m_modelAry;
}

void JXScreenOrientationViewController::viewDidLoad()
{
    JXCheckListSettingViewController::viewDidLoad();
    setTitle("屏幕方向");
    view()->setBackgroundColor(UIColor::whiteColor());
    updateUI();
}

std::string JXScreenOrientationViewController::rowTitle(long row) const
{
    return row == 0 ? "水平" : "垂直";
}

std::optional<long> JXScreenOrientationViewController::currentRow() const
{
    auto setting = dataAs<JXK7SettingScreenDirectionData>();
    if (!setting)
        return std::nullopt;
    return setting->screenDirection != 0 ? 1 : 0;
}

void JXScreenOrientationViewController::storeRow(long row)
{
    if (auto setting = dataAs<JXK7SettingScreenDirectionData>())
        setting->screenDirection = row == 1 ? 1 : 0;
}

void JXScreenOrientationViewController::fillCell(JXBaseSetTableViewCell& cell, long row)
{
    cell.updateCellWithModel(modelAry()[static_cast<std::size_t>(row)]);
}
