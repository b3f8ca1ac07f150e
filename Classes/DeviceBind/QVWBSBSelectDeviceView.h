/*
 * Declares a view that serves as data source and delegate of its own table, so the device list and
 * the code that draws it stay in one object. The owner creates it with initWithFrame, sets a
 * delegate, then hands over the devices; the answer comes back as an index into rawDeviceInfos().
 */
#pragma once

#include "DeviceBind/QVWBSBSelectDeviceViewDelegate.h"
#include "QVDeviceManager/Interface/Model/QVEProductInfo.h"
#include "uikit/UITableViewDataSource.h"
#include "uikit/UITableViewDelegate.h"
#include "uikit/UIView.h"

#include <memory>
#include <optional>
#include <vector>

class QVDevice;
class QVWButton;
class UILabel;
class UITableView;

// The found devices as a single-choice list, the first one selected, over a button that
// reports the selected row.
class QVWBSBSelectDeviceView : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    // In points and the same for each row, so three devices need 240.
    static constexpr CGFloat kRowHeight = 80;

    // Use initWithFrame: the table needs the finished view as its data source.
    static std::shared_ptr<QVWBSBSelectDeviceView> initWithFrame(const CGRect& frame);
    // Public because std::make_shared has to reach it. It creates no subviews: the label, table
    // and button stay null until commonInit has run.
    explicit QVWBSBSelectDeviceView(const CGRect& frame = CGRectZero);

    std::shared_ptr<QVWBSBSelectDeviceViewDelegate> delegate() const { return m_delegate.lock(); }
    // Held weakly, so the caller must keep the delegate alive itself; once it is gone, delegate()
    // returns null.
    void setDelegate(const std::shared_ptr<QVWBSBSelectDeviceViewDelegate>& delegate) { m_delegate = delegate; }

    // Rebuilds the list and selects its first row.
    void setUpWithRawDeviceInfos(const std::vector<std::shared_ptr<QVDevice>>& rawDeviceInfos, const std::optional<QVEProductInfo>& productInfo,
        bool isUseProductInfoName);
    // The button's action, also callable directly. It needs a selected row and a living delegate,
    // otherwise it returns without reporting.
    void confirmBindDevice();

    // The row given to the delegate indexes this vector, as long as the list has not been replaced
    // since.
    const std::vector<std::shared_ptr<QVDevice>>& rawDeviceInfos() const { return m_rawDeviceInfos; }
    const std::optional<QVEProductInfo>& productInfo() const { return m_productInfo; }
    bool isUseProductInfoName() const { return m_isUseProductInfoName; }
    const std::shared_ptr<UILabel>& hintLabel() const { return m_hintLabel; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<QVWButton>& button() const { return m_button; }

    long tableViewNumberOfRowsInSection(UITableView& tableView, long section) override;
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    void commonInit();

    std::weak_ptr<QVWBSBSelectDeviceViewDelegate> m_delegate;
    std::vector<std::shared_ptr<QVDevice>> m_rawDeviceInfos;
    std::optional<QVEProductInfo> m_productInfo;
    bool m_isUseProductInfoName { false };
    std::shared_ptr<UILabel> m_hintLabel;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<QVWButton> m_button;
    std::shared_ptr<UIView> m_lineView;
};
