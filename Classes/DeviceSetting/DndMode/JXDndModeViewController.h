#pragma once

#include "DeviceSetting/Base/JXSwitchPeriodSettingViewController.h"

// Do-not-disturb: its switch, whether raising the wrist lights the screen, and the period.
class JXDndModeViewController : public JXSwitchPeriodSettingViewController {
public:
    static constexpr long kSwitchRow = 0;
    static constexpr long kRaiseRow = 1;
    static constexpr long kStartRow = 2;
    static constexpr long kEndRow = 3;

    JXDndModeViewController();

protected:
    std::vector<std::shared_ptr<JXBaseSetCellModel>> makeRows() const override;
    bool* switchFlag(long row) const override;
    Period period() const override;
};
