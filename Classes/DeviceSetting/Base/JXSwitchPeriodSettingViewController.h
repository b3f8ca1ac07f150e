#pragma once

#include "DeviceSetting/Base/JXBaseSettingViewController.h"

#include <cstdint>
#include <vector>

// A setting of switches and a daily period: the switch rows come first, the start and the end
// row last. A switch writes its flag and sends at once; a time row opens an hour-and-minute
// sheet whose choice shows at once and travels with the next switch change.
class JXSwitchPeriodSettingViewController : public JXBaseSettingViewController {
public:
    using JXBaseSettingViewController::JXBaseSettingViewController;

    // The rows, built once.
    const std::vector<std::shared_ptr<JXBaseSetCellModel>>& modelAry();

    void viewDidLoad() override;
    void updateUI() override;

    long tableViewNumberOfRowsInSection(UITableView&, long) override { return static_cast<long>(modelAry().size()); }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void pickerViewControllerDidSelect(JXSetPickerViewController& picker) override;
    void switchOn(bool on, const std::shared_ptr<JXBaseSetCellModel>& cellModle) override;

protected:
    // The period's fields inside the object; all null without an object.
    struct Period {
        std::uint8_t* startHour { nullptr };
        std::uint8_t* startMinute { nullptr };
        std::uint8_t* endHour { nullptr };
        std::uint8_t* endMinute { nullptr };
    };

    // The rows in order, their codes their positions: the switches, then the start and the end.
    virtual std::vector<std::shared_ptr<JXBaseSetCellModel>> makeRows() const = 0;
    // The flag the switch row with that code writes; null for another row or without an object.
    virtual bool* switchFlag(long row) const = 0;
    virtual Period period() const = 0;

private:
    long startRow() { return static_cast<long>(modelAry().size()) - 2; }
    long endRow() { return static_cast<long>(modelAry().size()) - 1; }

    std::vector<std::shared_ptr<JXBaseSetCellModel>> m_modelAry;
};
