#pragma once

#include "DeviceSetting/Base/JXBaseSettingViewController.h"

#include <vector>

// The daily activity goal: its switch, its kind (steps, calories, distance) and its value.
// Kind and value edits travel with the next switch change.
class JXGoalSetViewController : public JXBaseSettingViewController {
public:
    JXGoalSetViewController();

    static constexpr long kSwitchRow = 0;
    static constexpr long kTypeRow = 1;
    static constexpr long kValueRow = 2;

    // "步数", "卡路里", "距离": row i is goal type i + 1.
    const std::vector<std::string>& goalTypeAry();
    // The values 1 to 3000, two digits below 10.
    const std::vector<std::string>& goalNumAry();

    // the switch, the goal type and the goal value; built once.
    const std::vector<std::shared_ptr<JXBaseSetCellModel>>& modelAry();

    void viewDidLoad() override;
    void updateUI() override;

    long tableViewNumberOfRowsInSection(UITableView&, long) override { return static_cast<long>(modelAry().size()); }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void pickerViewControllerDidSelect(JXSetPickerViewController& picker) override;
    void switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle) override;

    void setGoalWihtCfg();

private:
    std::vector<std::shared_ptr<JXBaseSetCellModel>> m_modelAry;
    std::vector<std::string> m_goalTypeAry;
    std::vector<std::string> m_goalNumAry;
};
