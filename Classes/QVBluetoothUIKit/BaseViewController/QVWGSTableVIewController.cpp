/*
 * Builds a table, its load-more footer and its placeholder on first request and connects them to
 * the controller. loadView puts the table in the view, then viewDidLoad makes the controller data
 * source and delegate of both table and footer. Scroll events pass from the table through the
 * controller to the footer, which reports back when loading is triggered; the default answer
 * declares the data complete after a short delay.
 */
#include "QVBluetoothUIKit/BaseViewController/QVWGSTableVIewController.h"

#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundView.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControl.h"
#include "dispatch/RunLoop.h"
#include "graphics/UIColor.h"
#include "uikit/UIScreen.h"

QVWGSTableVIewController::QVWGSTableVIewController(UIEdgeInsets initialContentInsets, UITableViewStyle style)
    : m_initailContentInsets(initialContentInsets)
    , m_tableViewStyle(style)
{
}

QVWGSTableVIewController::~QVWGSTableVIewController()
{
    // The delayed call of loadMoreControlDidTriggerLoading is filed under this pointer, so it is
    // withdrawn before the address goes stale.
    RunLoop::main().cancelPreviousPerformRequests(this);
    // The members are read directly here: the getters would build a table or footer just to tear
    // it down.
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
    if (m_loadMoreControl) {
        m_loadMoreControl->setDataSource(nullptr);
        m_loadMoreControl->setDelegate(nullptr);
        m_loadMoreControl->cleanUp();
    }
}

const std::shared_ptr<UITableView>& QVWGSTableVIewController::tableView()
{
    if (!m_tableView) {
        m_tableView = UITableView::make(UIScreen::mainScreen().bounds(), m_tableViewStyle);
        m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        m_tableView->setContentInset(m_initailContentInsets);
    }
    return m_tableView;
}

const std::shared_ptr<FYRLoadMoreControl>& QVWGSTableVIewController::loadMoreControl()
{
    // The flag counts only until the footer exists; clearing it later does not remove one already
    // built. Asking for the footer also builds the table, since the footer is made for it.
    if (!m_loadMoreControl && m_shouldAddLoadMoreControl) {
        m_loadMoreControl = FYRLoadMoreControl::make(tableView());
        m_loadMoreControl->setTriggerLoadingWhenContentSizeSmallerThanScrollViewFrameSize(false);
    }
    return m_loadMoreControl;
}

const std::shared_ptr<QVWGSTableViewBackgroundView>& QVWGSTableVIewController::tableViewBackgroundView()
{
    if (!m_tableViewBackgroundView) {
        m_tableViewBackgroundView = QVWGSTableViewBackgroundView::make();
        m_tableViewBackgroundView->setDelegate(sharedFrom(this));
    }
    return m_tableViewBackgroundView;
}

void QVWGSTableVIewController::showMessage(const std::optional<std::string>& message, QVWGSTableViewBackgroundState state, UIEdgeInsets edgeInsets)
{
    const auto& background = tableViewBackgroundView();
    background->setEdgeInsets(edgeInsets);
    // The placeholder is kept between calls, so a second message finds it already in place and
    // changes just the insets and the state.
    if (tableView()->backgroundView() != background)
        tableView()->setBackgroundView(background);
    background->showMessage(message, state);
}

void QVWGSTableVIewController::setIconImageForNoDataView(std::shared_ptr<UIImage> image)
{
    tableViewBackgroundView()->setIconImageForNoDataView(std::move(image));
}

void QVWGSTableVIewController::loadView()
{
    auto view = UIView::make(UIScreen::mainScreen().bounds());
    view->setBackgroundColor(UIColor::whiteColor());
    const auto& table = tableView();
    table->setFrame(view->bounds());
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->addSubview(table);
    setView(view);
}

void QVWGSTableVIewController::viewDidLoad()
{
    QVWBaseViewController::viewDidLoad();
    // Connecting waits until load because a shared pointer to the controller is needed, and none
    // exists yet inside the constructor.
    auto self = sharedFrom(this);
    tableView()->setDataSource(self);
    tableView()->setDelegate(self);
    if (const auto& footer = loadMoreControl()) {
        footer->setDataSource(self);
        footer->setDelegate(self);
    }
}

void QVWGSTableVIewController::scrollViewDidScroll(UIScrollView& scrollView)
{
    // Reads the member, not loadMoreControl(), so scrolling never creates a footer; the other two
    // scroll callbacks do the same.
    if (m_loadMoreControl)
        m_loadMoreControl->scrollViewDidScroll(scrollView);
}

void QVWGSTableVIewController::scrollViewWillBeginDragging(UIScrollView& scrollView)
{
    if (m_loadMoreControl)
        m_loadMoreControl->scrollViewWillBeginDragging(scrollView);
}

void QVWGSTableVIewController::scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate)
{
    if (m_loadMoreControl)
        m_loadMoreControl->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void QVWGSTableVIewController::loadMoreControlDidTriggerLoading(FYRLoadMoreControl& control)
{
    // Weak references keep the waiting call from prolonging the life of footer or table. If the
    // footer is gone by then nothing happens; if just the table is gone, the footer is told with a
    // null pointer.
    std::weak_ptr<FYRLoadMoreControl> footer = std::static_pointer_cast<FYRLoadMoreControl>(control.shared_from_this());
    std::weak_ptr<UITableView> table = m_tableView;
    RunLoop::main().performAfterDelay(this, "scrollViewDataSourceDidLoadAllData:", &control, kDefaultLoadDelay, [footer, table] {
        auto strongFooter = footer.lock();
        auto strongTable = table.lock();
        if (strongFooter)
            strongFooter->scrollViewDataSourceDidLoadAllData(strongTable.get());
    });
}
