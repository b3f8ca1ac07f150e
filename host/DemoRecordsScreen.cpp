/*
 * Shows a table of text records that moves between three faces: loading, empty and filled. Each
 * change sets m_records before it reloads, because the row count and the cell texts are read from
 * that vector. The scroll callbacks are passed on to the refresh control, which reports back
 * through refreshControlDidTriggerLoading; a delayed call then ends the refresh. The control
 * exists only once viewDidLoad has run.
 */
#include "DemoRecordsScreen.h"

#include "DemoTexts.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundView.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControl.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeButton.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableCell.h"
#include "dispatch/RunLoop.h"
#include "graphics/UIColor.h"
#include "uikit/UILabel.h"
#include "uikit/UITableView.h"

namespace {

constexpr const char* kCellIdentifier = "record";

}

void DemoRecordsScreen::viewDidLoad()
{
    QVWGSTableVIewController::viewDidLoad();
    setTitle(demoText("History"));
    // The control does not place itself: it hangs above the first row, as wide as the table.
    const CGFloat width = tableView()->bounds().width();
    // The negative y puts the control's lower edge at 0, the top of the first row, so it is out of
    // sight until the table is pulled down.
    m_refreshControl = QVWRefreshControl::make(CGRectMake(0, -QVWRefreshControl::kThreshold, width, QVWRefreshControl::kThreshold));
    m_refreshControl->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    m_refreshControl->setDelegate(sharedFrom(this));
    tableView()->addSubview(m_refreshControl);
    // Lets the table be pulled even when its rows do not fill the height, as with the placeholder
    // showing.
    tableView()->setAlwaysBounceVertical(true);
}

void DemoRecordsScreen::showLoading()
{
    m_records.clear();
    tableView()->reloadData();
    showMessage(demoText("Loading the history…"), QVWGSTableViewBackgroundState::Loading, {});
}

void DemoRecordsScreen::showNoRecords()
{
    m_records.clear();
    tableView()->reloadData();
    showMessage(demoText("No records yet"), QVWGSTableViewBackgroundState::NoData, {});
}

void DemoRecordsScreen::showRecords(std::vector<std::string> records)
{
    m_records = std::move(records);
    showMessage(std::nullopt, QVWGSTableViewBackgroundState::Nothing, {});
    tableView()->reloadData();
}

std::shared_ptr<UITableViewCell> DemoRecordsScreen::tableViewCellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<QVWSwipeTableCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // Buttons are set once, when the cell is made; a reused cell keeps them and gets only a new
    // text.
    if (!cell) {
        cell = QVWSwipeTableCell::make(UITableViewCellStyle::Default, kCellIdentifier);
        cell->setRightButtons({ QVWSwipeButton::buttonWithTitle(demoText("Delete"), UIColor::redColor()),
            QVWSwipeButton::buttonWithTitle(demoText("Share"), UIColor::lightGrayColor()) });
    }
    cell->textLabel()->setText(m_records[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

void DemoRecordsScreen::scrollViewDidScroll(UIScrollView& scrollView)
{
    QVWGSTableVIewController::scrollViewDidScroll(scrollView);
    // Null until viewDidLoad has made the control; a scroll before that reaches the base class
    // alone.
    if (m_refreshControl)
        m_refreshControl->scrollViewDidScroll(scrollView);
}

void DemoRecordsScreen::scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate)
{
    QVWGSTableVIewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    if (m_refreshControl)
        m_refreshControl->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void DemoRecordsScreen::scrollViewDidEndScrollingAnimation(UIScrollView& scrollView)
{
    if (m_refreshControl)
        m_refreshControl->scrollViewDidEndScrollingAnimation(scrollView);
}

void DemoRecordsScreen::refreshControlDidTriggerLoading(QVWRefreshControl& control)
{
    // The delayed call holds both weakly: if the screen goes away within kRefreshDuration, the
    // call keeps neither the table nor the control alive and does nothing once either is gone.
    std::weak_ptr<UITableView> table = tableView();
    std::weak_ptr<QVWRefreshControl> refresh = std::static_pointer_cast<QVWRefreshControl>(control.shared_from_this());
    RunLoop::main().performAfterDelay(this, "refreshDone", nullptr, kRefreshDuration, [table, refresh] {
        auto strongTable = table.lock();
        auto strongRefresh = refresh.lock();
        if (strongTable && strongRefresh)
            strongRefresh->scrollViewDataSourceDidFinishedLoading(*strongTable, demoText("Up to date"), 0.5);
    });
}
