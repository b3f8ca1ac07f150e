/*
 * Holds a table view and answers every query with an empty result until a subclass overrides it.
 * The item queries and the table callbacks aren't linked here: a subclass that overrides
 * numberOfItemsInSection must also override tableViewNumberOfRowsInSection to show rows.
 */
#pragma once

#include "runtime/NSObject.h"
#include "uikit/UITableView.h"

#include <memory>

// An empty table data source for subclasses to fill: no sections, items, rows or cells.
class QVWDataSource : public NSObject, public UITableViewDataSource {
public:
    // Only stores the table; it doesn't register this object as its data source.
    explicit QVWDataSource(std::shared_ptr<UITableView> tableView) : m_tableView(std::move(tableView)) { }

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }

    virtual long numberOfSections() { return 0; }
    virtual long numberOfItemsInSection(long) { return 0; }
    virtual std::shared_ptr<NSObject> itemAtIndexPath(const NSIndexPath&) { return nullptr; }

    long tableViewNumberOfRowsInSection(UITableView&, long) override { return 0; }
    // Null is acceptable only while the row count is 0, because UIKit demands a cell for each row.
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return nullptr; }

private:
    std::shared_ptr<UITableView> m_tableView;
};
