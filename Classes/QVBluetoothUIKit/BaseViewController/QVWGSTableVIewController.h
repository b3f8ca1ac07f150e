#pragma once

#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundViewDelegate.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundState.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlDataSource.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlDelegate.h"
#include "uikit/UITableView.h"
#include "uikit/UITableViewDataSource.h"
#include "uikit/UITableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

class FYRLoadMoreControl;
class QVWGSTableViewBackgroundView;
class UIImage;

// A table screen with a placeholder behind the table (loading, failed, no data) and a
// load-more footer. Subclasses give the rows and load the pages; by default every load-more
// attempt ends with the footer saying everything is loaded.
class QVWGSTableVIewController : public QVWBaseViewController,
                                 public UITableViewDataSource,
                                 public UITableViewDelegate,
                                 public FYRLoadMoreControlDataSource,
                                 public FYRLoadMoreControlDelegate,
                                 public QVWGSTableViewBackgroundViewDelegate {
public:
    static constexpr double kDefaultLoadDelay = 0.2;

    static std::shared_ptr<QVWGSTableVIewController> make(UIEdgeInsets insets = {}, UITableViewStyle style = UITableViewStyle::Plain)
    {
        return std::make_shared<QVWGSTableVIewController>(insets, style);
    }
    explicit QVWGSTableVIewController(UIEdgeInsets initialContentInsets = {}, UITableViewStyle style = UITableViewStyle::Plain);
    ~QVWGSTableVIewController() override;

    UIEdgeInsets initailContentInsets() const { return m_initailContentInsets; }
    UITableViewStyle tableViewStyle() const { return m_tableViewStyle; }
    // Set before the view loads: without it the table has no footer.
    bool shouldAddLoadMoreControl() const { return m_shouldAddLoadMoreControl; }
    void setShouldAddLoadMoreControl(bool add) { m_shouldAddLoadMoreControl = add; }

    const std::shared_ptr<UITableView>& tableView();
    // nullptr when the footer is not wanted.
    const std::shared_ptr<FYRLoadMoreControl>& loadMoreControl();
    const std::shared_ptr<QVWGSTableViewBackgroundView>& tableViewBackgroundView();

    // Puts the placeholder behind the table (once) with the insets and shows the state.
    void showMessage(const std::optional<std::string>& message, QVWGSTableViewBackgroundState state, UIEdgeInsets edgeInsets);
    void setIconImageForNoDataView(std::shared_ptr<UIImage> image);

    void loadView() override;
    void viewDidLoad() override;

    // UITableViewDataSource: nothing until a subclass says otherwise.
    long numberOfSectionsInTableView(UITableView&) override { return 0; }
    long tableViewNumberOfRowsInSection(UITableView&, long) override { return 0; }
    std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return nullptr; }

    // UIScrollViewDelegate: the footer follows the scrolling.
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;

    // FYRLoadMoreControlDataSource: the footer's own views.
    std::shared_ptr<UIView> idelViewForLoadMoreControl(FYRLoadMoreControl&) override { return nullptr; }
    std::shared_ptr<UIView> loadingViewForLoadMoreControl(FYRLoadMoreControl&) override { return nullptr; }
    std::shared_ptr<UIView> loadedViewForLoadMoreControl(FYRLoadMoreControl&) override { return nullptr; }
    std::shared_ptr<UIView> failedViewForLoadMoreControl(FYRLoadMoreControl&) override { return nullptr; }

    // FYRLoadMoreControlDelegate
    void loadMoreControlDidTriggerLoading(FYRLoadMoreControl& control) override;

private:
    UIEdgeInsets m_initailContentInsets;
    UITableViewStyle m_tableViewStyle;
    bool m_shouldAddLoadMoreControl { true };
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<FYRLoadMoreControl> m_loadMoreControl;
    std::shared_ptr<QVWGSTableViewBackgroundView> m_tableViewBackgroundView;
};
