#pragma once

#include "DeviceSetting/Base/JXBaseSettingViewController.h"

#include <vector>

// Night mode: a switch and the period it covers. Period edits travel with the next switch change.
class JXNightModeViewController : public JXBaseSettingViewController {
public:
    static constexpr long kSwitchRow = 0;
    static constexpr long kStartRow = 1;
    static constexpr long kEndRow = 2;

    // the switch, the start and the end time; built once.
    const std::vector<std::shared_ptr<JXBaseSetCellModel>>& modelAry();

    void viewDidLoad() override;
    void updateUI() override;

    long tableViewNumberOfRowsInSection(UITableView&, long) override { return static_cast<long>(modelAry().size()); }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void pickerViewControllerDidSelect(JXSetPickerViewController& picker) override;
    void switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle) override;

private:
    std::vector<std::shared_ptr<JXBaseSetCellModel>> m_modelAry;
};
