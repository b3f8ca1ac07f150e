#pragma once

#include "UITableView.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UIViewController.h"

#include <memory>

// A controller whose view is a table that it feeds and hears itself. Without overrides the
// table has no rows.
class UITableViewController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    explicit UITableViewController(UITableViewStyle style = UITableViewStyle::Plain) : m_style(style) { }

    // Loads the view first.
    std::shared_ptr<UITableView> tableView();
    UITableViewStyle tableViewStyle() const { return m_style; }

    void loadView() override;

    long tableViewNumberOfRowsInSection(UITableView&, long) override { return 0; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return nullptr; }

private:
    UITableViewStyle m_style;
};
