#pragma once

#include "DeviceSetting/Base/JXCheckListSettingViewController.h"

#include <utility>
#include <vector>

// A setting that is one of two options, stored as a number: 0 checks the first row, any other
// value the second, and a tap stores 0 or 1. The rows are check-mark rows of the setting cells.
class JXTwoOptionSettingViewController : public JXCheckListSettingViewController {
public:
    using JXCheckListSettingViewController::JXCheckListSettingViewController;

    // Row code 0 and row code 1 with the two option titles; built once.
    const std::vector<std::shared_ptr<JXBaseSetCellModel>>& modelAry();

    void viewDidLoad() override;

protected:
    // The titles of the two rows, in row order.
    virtual std::pair<const char*, const char*> optionTitles() const = 0;
    // The stored number inside the object; null without an object.
    virtual int* option() const = 0;

    long rowCount() const override { return 2; }
    std::string rowTitle(long row) const override;
    std::optional<long> currentRow() const override;
    void storeRow(long row) override;
    bool selectsAnimated() const override { return true; }
    void fillCell(JXBaseSetTableViewCell& cell, long row) override;

private:
    std::vector<std::shared_ptr<JXBaseSetCellModel>> m_modelAry;
};
