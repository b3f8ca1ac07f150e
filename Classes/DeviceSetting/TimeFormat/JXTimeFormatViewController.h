#pragma once

#include "DeviceSetting/Base/JXCheckListSettingViewController.h"

#include <vector>

// 24-hour or 12-hour clock on the band. Any non-zero stored value checks the second row.
class JXTimeFormatViewController : public JXCheckListSettingViewController {
public:
    // Row code 0 "24小时制", row code 1 "12小时制", check-mark rows; built once.
    const std::vector<std::shared_ptr<JXBaseSetCellModel>>& modelAry();

    void viewDidLoad() override;

protected:
    long rowCount() const override { return 2; }
    std::string rowTitle(long row) const override;
    std::optional<long> currentRow() const override;
    void storeRow(long row) override;
    bool selectsAnimated() const override { return true; }
    void fillCell(JXBaseSetTableViewCell& cell, long row) override;

private:
    std::vector<std::shared_ptr<JXBaseSetCellModel>> m_modelAry;
};
