#pragma once

#include "DeviceSetting/Base/JXBaseSettingViewController.h"

// The pool length for swim tracking, 2 to 200 metres in steps of 2, chosen on a wheel and sent
// on confirm.
class JXSwimingViewController : public JXBaseSettingViewController {
public:
    JXSwimingViewController();

    // The one row: code 0, title and value text.
    const std::shared_ptr<JXBaseSetCellModel>& model();

    void viewDidLoad() override;
    void updateUI() override;

    long tableViewNumberOfRowsInSection(UITableView&, long) override { return 1; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void pickerViewControllerDidSelect(JXSetPickerViewController& picker) override;

private:
    std::shared_ptr<JXBaseSetCellModel> m_model;
};
