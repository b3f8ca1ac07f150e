/*
 * Declares three fixed rows and the accessors that let the switch-and-period base class reach the
 * setting's own fields.
 */
#pragma once

#include "DeviceSetting/Base/JXSwitchPeriodSettingViewController.h"

// Night mode: a switch and the period it covers.
class JXNightModeViewController : public JXSwitchPeriodSettingViewController {
public:
    // makeRows also uses these numbers as set types.
    static constexpr long kSwitchRow = 0;
    static constexpr long kStartRow = 1;
    static constexpr long kEndRow = 2;

    JXNightModeViewController();

protected:
    std::vector<std::shared_ptr<JXBaseSetCellModel>> makeRows() const override;
    bool* switchFlag(long row) const override;
    Period period() const override;
};
