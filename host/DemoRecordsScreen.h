#pragma once

#include "QVBluetoothUIKit/BaseViewController/QVWGSTableVIewController.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControlDelegate.h"

#include <memory>
#include <string>
#include <vector>

class QVWRefreshControl;

// The host's own history screen, made of the UI kit's table parts: the placeholder behind the
// table while it loads or has nothing, pull to refresh, the load-more footer, and rows whose
// swipe uncovers their buttons. Main thread only.
class DemoRecordsScreen : public QVWGSTableVIewController, public QVWRefreshControlDelegate {
public:
    // A sync's length: the refreshing dots show that long.
    static constexpr double kRefreshDuration = 2;

    void viewDidLoad() override;

    // The placeholder's loading and no-data faces, over an empty table.
    void showLoading();
    void showNoRecords();
    // Records in the rows, the placeholder gone.
    void showRecords(std::vector<std::string> records);

    const std::shared_ptr<QVWRefreshControl>& refreshControl() const { return m_refreshControl; }

    long tableViewNumberOfRowsInSection(UITableView&, long) override { return static_cast<long>(m_records.size()); }
    long numberOfSectionsInTableView(UITableView&) override { return 1; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) override;
    void refreshControlDidTriggerLoading(QVWRefreshControl& control) override;

private:
    std::vector<std::string> m_records;
    std::shared_ptr<QVWRefreshControl> m_refreshControl;
};
