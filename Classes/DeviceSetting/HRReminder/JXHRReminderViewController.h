#pragma once

#include "DeviceSetting/Base/JXCheckListSettingViewController.h"

#include <vector>

// How the band watches the heart rate: off, on, or smart monitoring.
class JXHRReminderViewController : public JXCheckListSettingViewController {
public:
    JXHRReminderViewController();

    // "关闭", "开启", "智能监控": the texts of modes 0 to 2.
    const std::vector<std::string>& modes();

    void viewDidLoad() override;

protected:
    long rowCount() const override { return 3; }
    std::string rowTitle(long row) const override;
    std::optional<long> currentRow() const override;
    void storeRow(long row) override;

private:
    std::vector<std::string> m_modes;
};
