#pragma once

#include "DeviceSetting/Base/JXBaseSettingViewController.h"

#include <string>
#include <vector>

// Which of the band's pages it shows, and in which order: section 0 the shown pages (checked,
// draggable by their grips), section 1 the others. Every select, deselect and move sends the
// whole shown list.
class JXScreenContentViewController : public JXBaseSettingViewController {
public:
    JXScreenContentViewController();

    static constexpr long kShownSection = 0;
    static constexpr long kHiddenSection = 1;

    // The page's name; every number outside 1 to 29 is the time page.
    static std::string nameWithScreenType(unsigned type);
    // The 30 pages in the order offered: 0, 2, 1, 3, 4, ..., 29.
    static const std::vector<unsigned>& allScreenTypes();

    // The shown pages in order, then the others.
    const std::vector<std::vector<unsigned>>& dataSource() const { return m_dataSource; }

    void viewDidLoad() override;
    void updateUI() override;
    // Sends the shown pages as the band's list.
    void updateCellSelect();

    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long tableViewNumberOfRowsInSection(UITableView&, long section) override;
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(UITableView&, const NSIndexPath&) override { return true; }
    std::optional<UITableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(UITableView&, const NSIndexPath&) override
    {
        return UITableViewCellEditingStyle::None;
    }
    bool tableViewShouldIndentWhileEditingRowAtIndexPath(UITableView&, const NSIndexPath&) override { return false; }
    bool tableViewCanMoveRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override { return indexPath.section == kShownSection; }
    std::optional<NSIndexPath> tableViewTargetIndexPathForMoveFromRowAtIndexPathToProposedIndexPath(UITableView&, const NSIndexPath& from,
        const NSIndexPath& proposed) override;
    void tableViewMoveRowAtIndexPathToIndexPath(UITableView&, const NSIndexPath& from, const NSIndexPath& to) override;
    void tableViewDidSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    std::vector<std::vector<unsigned>> m_dataSource { {}, {} };
};
