/*
 * Shows a single-choice list and turns a tap into a stored value and a send. updateUI goes from
 * value to row through currentRow; a tap goes from row to value through storeRow.
 */
#include "DeviceSetting/Base/JXCheckListSettingViewController.h"

#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UITableView.h"

void JXCheckListSettingViewController::updateUI()
{
    const auto& table = tableView();
    // Reloading drops the table's selection, so it has to come before the row is selected.
    if (reloadsOnUpdate())
        table->reloadData();
    // With three rows, 2 is checked, while 3 or no row clears the check.
    auto row = currentRow();
    if (row && *row >= 0 && *row < rowCount())
        table->selectRowAtIndexPath(NSIndexPath { 0, *row }, selectsAnimated(), UITableViewScrollPosition::None);
    else
        table->selectRowAtIndexPath(std::nullopt, false, UITableViewScrollPosition::None);
}

std::shared_ptr<UITableViewCell> JXCheckListSettingViewController::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    auto cell = dequeueSetCell(table, indexPath);
    fillCell(*cell, indexPath.row);
    return cell;
}

void JXCheckListSettingViewController::fillCell(JXBaseSetTableViewCell& cell, long row)
{
    cell.updateCellWithModel(nullptr);
    cell.titleLabel()->setHidden(false);
    cell.titleLabel()->setText(rowTitle(row));
    cell.rightSelectImageView()->setHidden(false);
}

void JXCheckListSettingViewController::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    if (!hasData()) {
        // Nothing to write the value into: the check goes back to where it was.
        updateUI();
        return;
    }
    // The send passes on the edited object itself, so the value must be in it first.
    storeRow(indexPath.row);
    sendCurrentData();
}
