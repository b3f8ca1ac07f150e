#pragma once

#include "NSIndexPath.h"
#include "UITableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class UITableView;

// Rows and cells of a table. The counts and the cells are required; the rest is optional and
// its defaults are what an absent method means.
class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual long numberOfSectionsInTableView(UITableView&) { return 1; }
    virtual long tableViewNumberOfRowsInSection(UITableView&, long section) = 0;
    virtual std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&, const NSIndexPath&) = 0;
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(UITableView&, long) { return std::nullopt; }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(UITableView&, long) { return std::nullopt; }
    virtual bool tableViewCanEditRowAtIndexPath(UITableView&, const NSIndexPath&) { return true; }
    // Rows that show a grip to drag them by while the table edits; none unless answered.
    virtual bool tableViewCanMoveRowAtIndexPath(UITableView&, const NSIndexPath&) { return false; }
    // A drag put the row at the destination: the data source moves its item the same way.
    virtual void tableViewMoveRowAtIndexPathToIndexPath(UITableView&, const NSIndexPath&, const NSIndexPath&) { }
};
