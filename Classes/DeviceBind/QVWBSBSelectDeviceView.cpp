/*
 * Builds a list of devices over a confirm button and turns a tap on that button into a row number
 * for the delegate. setUpWithRawDeviceInfos stores the devices and reloads the table, which then
 * calls back into this same object for the row count, the cells and the height. The selection is
 * kept by the table, and confirmBindDevice reads it from there at the moment of the tap. The
 * stored list and the table have to change together, or a row number would point at the wrong
 * device.
 */
#include "DeviceBind/QVWBSBSelectDeviceView.h"

#include "DeviceBind/_QVWBSBSDVDeviceCell.h"
#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UITableView.h"

namespace {

// Registration and dequeuing must use the same identifier, so both take it from here.
constexpr const char* kCellIdentifier = "_QVWBSBSDVDeviceCell";
constexpr CGFloat kButtonSideMargin = 70;
constexpr CGFloat kButtonHeight = 50;

} // namespace

std::shared_ptr<QVWBSBSelectDeviceView> QVWBSBSelectDeviceView::initWithFrame(const CGRect& frame)
{
    // Built in two steps because commonInit calls sharedFrom(this), which needs a shared_ptr that
    // already owns the view; inside the constructor there is none yet.
    auto view = std::make_shared<QVWBSBSelectDeviceView>(frame);
    view->commonInit();
    view->m_tableView->reloadData();
    return view;
}

QVWBSBSelectDeviceView::QVWBSBSelectDeviceView(const CGRect& frame)
    : UIView(frame)
{
}

void QVWBSBSelectDeviceView::commonInit()
{
    setBackgroundColor(UIColor::whiteColor());
    m_hintLabel = UILabel::make();
    m_hintLabel->setText("选择需要绑定的设备");
    m_hintLabel->setFont(UIFont::boldSystemFontOfSize(16));
    m_hintLabel->setTextColor(colorWithRGB(65, 65, 65));
    m_hintLabel->setTextAlignment(NSTextAlignment::Center);

    auto self = sharedFrom(this);
    m_tableView = UITableView::make(CGRectZero, UITableViewStyle::Plain);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    m_tableView->registerClass<_QVWBSBSDVDeviceCell>(kCellIdentifier);

    m_button = QVWButton::initWithButtonStyle(QVWButtonStyle::SolidBlue);
    // Half of kButtonHeight, which gives the button round ends.
    m_button->setCornerRediu(25);
    m_button->setTitle("立即绑定", UIControlStateNormal);
    // The view owns the button and the button keeps the closure, so a strong pointer here would
    // form a cycle and the view would not be freed.
    std::weak_ptr<QVWBSBSelectDeviceView> weakSelf = self;
    m_button->addAction(
        [weakSelf](UIControl&) {
            if (auto view = weakSelf.lock())
                view->confirmBindDevice();
        },
        UIControlEventTouchUpInside);

    // Added without constraints, so it takes no room.
    m_lineView = UIView::make();
    m_lineView->setBackgroundColor(colorWithRGB(233, 233, 233));

    addSubview(m_hintLabel);
    addSubview(m_tableView);
    addSubview(m_button);
    addSubview(m_lineView);

    mas_makeConstraints(m_hintLabel, [&](MASConstraintMaker& make) {
        make.left().right().equalTo(this);
        make.top().equalTo(this).offset(28);
    });
    mas_makeConstraints(m_button, [&](MASConstraintMaker& make) {
        make.left().equalTo(this).offset(kButtonSideMargin);
        make.right().equalTo(this).offset(-kButtonSideMargin);
        make.height().equalTo(kButtonHeight);
        make.bottom().equalTo(this).offset(-70);
    });
    mas_makeConstraints(m_tableView, [&](MASConstraintMaker& make) {
        make.left().right().equalTo(this);
        make.top().equalTo(mas_bottom(m_hintLabel)).offset(20);
        // The table takes the height left between label and button. In a view 667 high the
        // button's top is at 667 - 70 - 50 = 547, so the table ends at 466.
        make.bottom().equalTo(mas_top(m_button)).offset(-81);
    });
}

void QVWBSBSelectDeviceView::setUpWithRawDeviceInfos(const std::vector<std::shared_ptr<QVDevice>>& rawDeviceInfos,
    const std::optional<QVEProductInfo>& productInfo, bool isUseProductInfoName)
{
    m_rawDeviceInfos = rawDeviceInfos;
    m_productInfo = productInfo;
    m_isUseProductInfoName = isUseProductInfoName;
    // Comes after the fields are stored, since the table reads them through the data source, and
    // before the selection, since a reload clears the selected row.
    m_tableView->reloadData();
    if (!m_rawDeviceInfos.empty())
        m_tableView->selectRowAtIndexPath(NSIndexPath { 0, 0 }, false, UITableViewScrollPosition::None);
}

void QVWBSBSelectDeviceView::confirmBindDevice()
{
    // Locking keeps the delegate alive during the call. Without a delegate or a selected row, as
    // with an empty list, the tap does nothing.
    auto delegate = m_delegate.lock();
    auto selected = m_tableView->indexPathForSelectedRow();
    if (!delegate || !selected)
        return;
    delegate->selectDeviceView(*this, static_cast<int>(selected->row));
}

long QVWBSBSelectDeviceView::tableViewNumberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(m_rawDeviceInfos.size());
}

std::shared_ptr<UITableViewCell> QVWBSBSelectDeviceView::tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<_QVWBSBSDVDeviceCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    // A negative row becomes a huge unsigned value, so the single bound check below rejects it
    // too.
    auto row = static_cast<std::size_t>(indexPath.row);
    if (!cell || row >= m_rawDeviceInfos.size())
        return cell;
    cell->setUpWithRawDeviceInfo(m_rawDeviceInfos[row], m_productInfo, false, row == 0);
    // The last row has no separator under it: of three devices row 2 hides its line, and a lone
    // device hides it as well.
    cell->bottomLineView()->setHidden(row + 1 == m_rawDeviceInfos.size());
    return cell;
}

std::optional<CGFloat> QVWBSBSelectDeviceView::tableViewHeightForRowAtIndexPath(UITableView&, const NSIndexPath&)
{
    return kRowHeight;
}
