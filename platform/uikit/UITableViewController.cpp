/*
 * Creates a table as the controller's view and makes the controller its data source and delegate.
 */
#include "UITableViewController.h"

#include "UIScreen.h"

std::shared_ptr<UITableView> UITableViewController::tableView()
{
    // Null if the view was replaced by something other than a table.
    return std::dynamic_pointer_cast<UITableView>(view());
}

void UITableViewController::loadView()
{
    auto table = UITableView::make(UIScreen::mainScreen().bounds(), m_style);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Requires the controller to be owned by a shared_ptr already.
    auto self = std::static_pointer_cast<UITableViewController>(shared_from_this());
    table->setDataSource(self);
    table->setDelegate(self);
    setView(table);
}
