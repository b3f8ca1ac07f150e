#pragma once

#include "DeviceSetting/Base/JXCheckListSettingViewController.h"

// Distance and weight units: metric or imperial.
class JXUnitViewController : public JXCheckListSettingViewController {
public:
    JXUnitViewController();

    // "公制" for 0, "英制" for 1, "" for any other value.
    static std::string titleWithUnit(unsigned unit);

    void viewDidLoad() override;

protected:
    long rowCount() const override { return 2; }
    std::string rowTitle(long row) const override { return titleWithUnit(static_cast<unsigned>(row)); }
    std::optional<long> currentRow() const override;
    void storeRow(long row) override;
};
