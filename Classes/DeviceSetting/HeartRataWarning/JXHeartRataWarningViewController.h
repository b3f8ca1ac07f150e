#pragma once

#include "DeviceSetting/Base/JXBaseSettingViewController.h"

#include <vector>

// The heart-rate warning during sport: its switch and the range outside which the band warns.
// Range edits travel with the next switch change.
class JXHeartRataWarningViewController : public JXBaseSettingViewController {
public:
    JXHeartRataWarningViewController();

    static constexpr long kSwitchRow = 0;
    static constexpr long kRangeRow = 1;

    // "20" to "300": beats per minute.
    const std::vector<std::string>& hearRateValueAry();

    // the switch and the range; built once.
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
    std::vector<std::string> m_hearRateValueAry;
};
