#pragma once

#include "DeviceSetting/Base/JXBaseSettingViewController.h"

#include <vector>

class UIBarButtonItem;

// The user's age and three heart-rate zones; edits collect until the bar button sends them.
class JXHrSectionViewController : public JXBaseSettingViewController {
public:
    JXHrSectionViewController();

    static constexpr long kAgeRow = 0;

    // "20" to "300": beats per minute.
    const std::vector<std::string>& hearRateValueAry();
    // "10" to "99".
    static std::vector<std::string> ageValueArray();
    long selectIndex() const { return m_selectIndex; }
    // Age, then the three zones; built once.
    const std::vector<std::shared_ptr<JXBaseSetCellModel>>& modelAry();

    void viewDidLoad() override;
    void updateUI() override;
    void rightBarButtonClicked(UIBarButtonItem* item);
    void handleCellClickWithModel(const JXBaseSetCellModel& model);

    long tableViewNumberOfRowsInSection(UITableView&, long) override { return static_cast<long>(modelAry().size()); }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void pickerViewControllerDidSelect(JXSetPickerViewController& picker) override;

private:
    std::vector<std::string> m_hearRateValueAry;
    std::vector<std::shared_ptr<JXBaseSetCellModel>> m_modelAry;
    long m_selectIndex { 0 };
};
