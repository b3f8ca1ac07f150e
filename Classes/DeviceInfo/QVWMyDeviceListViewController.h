/*
 * Declares a table screen that is its own data source, table delegate, cell delegate and device
 * listener, so table queries, cell button taps and device changes all arrive at one object. The
 * state they share is a vector of device vectors, which the table reads by section and row. Any
 * change to it has to be followed by a table reload before the old row counts are used again.
 */
#pragma once

#include "DeviceInfo/QVWMineBraceletTableViewCell.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVDeviceManager/Core/QVDeviceManagerDelegate.h"
#include "uikit/UITableViewDataSource.h"
#include "uikit/UITableViewDelegate.h"

#include <memory>
#include <optional>
#include <vector>

// Forward declarations are enough here because the views are held through shared_ptr, which can be
// declared and stored for an incomplete type.
class UIButton;
class UIImageView;
class UILabel;
class UITableView;

// The user's devices grouped by kind, rebuilt from the hub at every appearance and after every
// connection or battery change.
class QVWMyDeviceListViewController : public QVWBaseViewController,
                                      public QVDeviceManagerDelegate,
                                      public QVWMineBraceletTableViewCellDelegate,
                                      public UITableViewDataSource,
                                      public UITableViewDelegate {
public:
    // Reuse identifier of the row cells; registering and dequeuing must use this same string.
    static constexpr const char* kCellIdentifier = "QVWMineBraceletTableViewCell";
    // Sections in this order.
    enum Section { Bracelets = 0, Scales, BloodPressureMonitors, PayCards, SleepMonitors, SectionCount };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadBoundDevices();
    // The optional tells "no list" from an empty list, so the argument has to be checked before it
    // is read.
    void handleWithBoundDevices(const std::optional<std::vector<std::shared_ptr<QVDevice>>>& devices);
    // Active first, then the older creation time, then the hub's order.
    static void sortDeviceWithDevices(std::vector<std::shared_ptr<QVDevice>>& devices);
    void addNewDeviceClickEvent();

    // Hands out the live member, not a snapshot: copy the shared_ptr to keep a device across a
    // rebuild.
    const std::vector<std::vector<std::shared_ptr<QVDevice>>>& devices() const { return m_devices; }
    bool bluetoothEnabled() const { return m_bluetoothEnabled; }
    const std::shared_ptr<UITableView>& tableView();
    const std::shared_ptr<UIButton>& addNewDeviceButton();
    const std::shared_ptr<UILabel>& noDataLabel();
    const std::shared_ptr<UIImageView>& noDataImageView();

    // Only the cell is passed, without an index path, so the device has to be found from the cell.
    void braceletCelldidClickActivtyButton(QVWMineBraceletTableViewCell& cell) override;
    void deviceDidUpdateConnectStatus(const std::shared_ptr<QVDevice>& device) override;
    void deviceDidUpdateBatteryStatus(const std::shared_ptr<QVDevice>& device) override;

    long numberOfSectionsInTableView(UITableView& tableView) override;
    long tableViewNumberOfRowsInSection(UITableView& tableView, long section) override;
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<CGFloat> tableViewHeightForHeaderInSection(UITableView& tableView, long section) override;
    std::shared_ptr<UIView> tableViewViewForHeaderInSection(UITableView& tableView, long section) override;
    void tableViewDidSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    void createUI();
    // UIKit allows view work on the main thread only, so a reload prompted from another thread has
    // to hop there first.
    void reloadOnMainQueue();

    // Shared ownership keeps a listed device alive for as long as it is in here, even if its other
    // owners let go.
    std::vector<std::vector<std::shared_ptr<QVDevice>>> m_devices;
    // Reads as off until something sets it.
    bool m_bluetoothEnabled { false };
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UIButton> m_addNewDeviceButton;
    std::shared_ptr<UILabel> m_noDataLabel;
    std::shared_ptr<UIImageView> m_noDataImageView;
};
