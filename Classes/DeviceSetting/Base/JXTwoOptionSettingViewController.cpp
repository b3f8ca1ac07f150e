/*
 * Fits a stored number onto the two-row check list: the number picks the checked row, and a tap
 * writes back through the same pointer.
 */
#include "DeviceSetting/Base/JXTwoOptionSettingViewController.h"

#include "graphics/UIColor.h"

const std::vector<std::shared_ptr<JXBaseSetCellModel>>& JXTwoOptionSettingViewController::modelAry()
{
    // Titles are copied into the models on first use, so a later change in optionTitles would not
    // reach the rows.
    if (m_modelAry.empty()) {
        for (long row = 0; row < rowCount(); ++row)
            m_modelAry.push_back(JXBaseSetCellModel::initModelWithSetType(static_cast<std::int32_t>(row), JXBaseSetCellStyle::TitleCheckMark,
                rowTitle(row), ""));
    }
    return m_modelAry;
}

void JXTwoOptionSettingViewController::viewDidLoad()
{
    JXCheckListSettingViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    updateUI();
}

std::string JXTwoOptionSettingViewController::rowTitle(long row) const
{
    const auto titles = optionTitles();
    return row == 0 ? titles.first : titles.second;
}

std::optional<long> JXTwoOptionSettingViewController::currentRow() const
{
    // Without an object there is no row, and updateUI clears the check.
    const int* value = option();
    if (!value)
        return std::nullopt;
    // A stored 2 checks the second row and stays 2 until a tap rewrites it.
    return *value != 0 ? 1 : 0;
}

void JXTwoOptionSettingViewController::storeRow(long row)
{
    if (int* value = option())
        *value = row == 1 ? 1 : 0;
}

void JXTwoOptionSettingViewController::fillCell(JXBaseSetTableViewCell& cell, long row)
{
    // The row indexes the models directly; rowCount keeps it to 0 or 1.
    cell.updateCellWithModel(modelAry()[static_cast<std::size_t>(row)]);
}
