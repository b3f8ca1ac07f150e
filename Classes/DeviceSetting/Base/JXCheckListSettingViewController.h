#pragma once

#include "DeviceSetting/Base/JXBaseSettingViewController.h"

#include <optional>
#include <string>

// A setting whose value is one of a short list of rows: the row of the current value carries
// the check mark (the table's single selection), and a tap stores the row's value and sends.
class JXCheckListSettingViewController : public JXBaseSettingViewController {
public:
    using JXBaseSettingViewController::JXBaseSettingViewController;

    // Reloads (where the screen does) and checks the row of the current value, none when the
    // value has no row.
    void updateUI() override;

    long tableViewNumberOfRowsInSection(UITableView&, long) override { return rowCount(); }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

protected:
    virtual long rowCount() const = 0;
    virtual std::string rowTitle(long row) const = 0;
    // The row of the object's value; nothing without an object or a row for its value.
    virtual std::optional<long> currentRow() const = 0;
    // Writes the row's value into the object, which exists.
    virtual void storeRow(long row) = 0;
    virtual bool selectsAnimated() const { return false; }
    virtual bool reloadsOnUpdate() const { return true; }
    // The title and the check image; screens with row models fill the cell from them.
    virtual void fillCell(JXBaseSetTableViewCell& cell, long row);
};
