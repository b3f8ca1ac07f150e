#pragma once

#include "DeviceSetting/Base/JXCheckListSettingViewController.h"

#include <vector>

// The wrist the band is worn on. Any non-zero stored value checks the second row.
class JXWearingHabitsViewController : public JXCheckListSettingViewController {
public:
    // Row code 0 "左手佩戴", row code 1 "右手佩戴", check-mark rows; built once.
    const std::vector<std::shared_ptr<JXBaseSetCellModel>>& modelAry();

    void viewDidLoad() override;

protected:
    long rowCount() const override { return 2; }
    std::string rowTitle(long row) const override;
    std::optional<long> currentRow() const override;
    void storeRow(long row) override;
    bool selectsAnimated() const override { return true; }
    bool reloadsOnUpdate() const override { return false; }
    void fillCell(JXBaseSetTableViewCell& cell, long row) override;

private:
    std::vector<std::shared_ptr<JXBaseSetCellModel>> m_modelAry;
};
