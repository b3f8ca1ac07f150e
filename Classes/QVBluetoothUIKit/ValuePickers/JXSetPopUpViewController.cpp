/*
 * Builds a card with a title, a table of tickable rows and a confirm button. The table draws its
 * rows from m_dataSoureAry and holds the ticks itself as its selection; confirming dismisses the
 * card and hands that selection to the block. Titles may be set before or after the view loads.
 */
#include "QVBluetoothUIKit/ValuePickers/JXSetPopUpViewController.h"

#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKit/ValuePickers/JXSetPopUpTableViewCell.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"

namespace {

const std::string kCellIdentifier = "JXSetPopUpTableViewCell";
constexpr CGFloat kCornerRadius = 5;
constexpr CGFloat kMargin = 20;

} // namespace

void JXSetPopUpViewController::setDataSoureAry(std::vector<std::string> titles)
{
    // Unchanged titles cause no reload. Before the view loads there is no table yet, and it will
    // read the titles once it exists.
    if (setIfChanged(m_dataSoureAry, std::move(titles)) && m_tableView)
        m_tableView->reloadData();
}

void JXSetPopUpViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    view()->layer()->setCornerRadius(kCornerRadius);
    commonInit();
}

void JXSetPopUpViewController::commonInit()
{
    m_titleLabel = UILabel::make();
    m_titleLabel->setText("请选择提醒的日期");
    m_titleLabel->setTextAlignment(NSTextAlignment::Left);
    m_titleLabel->setTextColor(UIColor::blackColor());
    m_titleLabel->setFont(UIFont::systemFontOfSize(20));

    auto self = sharedFrom(this);
    m_tableView = UITableView::make();
    m_tableView->setDelegate(self);
    m_tableView->setDataSource(self);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setAllowsMultipleSelection(true);
    m_tableView->setAllowsSelectionDuringEditing(true);
    // Multiple selection during editing, together with the editing mode switched on next, is what
    // gives the rows the tick control that JXSetPopUpTableViewCell restyles.
    m_tableView->setAllowsMultipleSelectionDuringEditing(true);
    m_tableView->setEditing(true, true);
    m_tableView->setBackgroundColor(UIColor::whiteColor());
    // With scrolling off, all rows have to fit. In a card 460 high the fixed gaps and the button
    // take 20 + 10 + 30 + 15 = 75, leaving 385 for title and table: seven rows of 50 fit if the
    // title is at most 35 high, eight do not.
    m_tableView->setScrollEnabled(false);
    // Must happen before the first dequeue, which looks the cell class up by this identifier.
    m_tableView->registerClass<JXSetPopUpTableViewCell>(kCellIdentifier);
    m_tableView->setRowHeight(kRowHeight);

    m_sureBtn = UIButton::buttonWithType(UIButtonType::Custom);
    m_sureBtn->setTitle("确定", UIControlStateNormal);
    m_sureBtn->setTitleColor(qvw_actionBlueColor(), UIControlStateNormal);
    m_sureBtn->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    m_sureBtn->setBackgroundColor(UIColor::whiteColor());
    m_sureBtn->addTarget(self, &JXSetPopUpViewController::clickSureBtn, UIControlEventTouchUpInside);

    const auto& root = view();
    root->addSubview(m_titleLabel);
    root->addSubview(m_tableView);
    root->addSubview(m_sureBtn);

    mas_makeConstraints(m_titleLabel, [&](MASConstraintMaker& make) {
        make.left().equalTo(mas_left(root)).offset(kMargin);
        make.top().equalTo(mas_top(root)).offset(kMargin);
    });
    mas_makeConstraints(m_tableView, [&](MASConstraintMaker& make) {
        make.top().equalTo(mas_bottom(m_titleLabel)).offset(10);
        make.left().right().equalTo(root);
        // The table has no height of its own; it fills whatever lies between the title and the
        // button.
        make.bottom().equalTo(mas_top(m_sureBtn));
    });
    mas_makeConstraints(m_sureBtn, [&](MASConstraintMaker& make) {
        make.right().equalTo(mas_right(root)).offset(-kMargin);
        make.bottom().equalTo(mas_bottom(root)).offset(-15);
        make.width().equalTo(50);
        make.height().equalTo(30);
    });
}

void JXSetPopUpViewController::clickSureBtn()
{
    // Keeps the controller alive through the dismissal and the block, either of which may release
    // it.
    auto keep = sharedFrom(this);
    dismissViewControllerAnimated(false, nullptr);
    // Read before the block runs, so the block gets a copy of the ticks. If the view never loaded
    // there is no table, and the result is the same as for no ticked row.
    auto selected = m_tableView ? m_tableView->indexPathsForSelectedRows() : std::nullopt;
    // Calling an empty std::function would throw, so a card without a block just closes.
    if (m_sureBlock)
        m_sureBlock(selected);
}

long JXSetPopUpViewController::tableViewNumberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(m_dataSoureAry.size());
}

std::shared_ptr<UITableViewCell> JXSetPopUpViewController::tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    const long row = indexPath.row;
    // A row outside the titles leaves the cell's text as it was dequeued; the test on the signed
    // value also keeps a negative row from turning into a huge index.
    if (row >= 0 && row < static_cast<long>(m_dataSoureAry.size()))
        cell->textLabel()->setText(m_dataSoureAry[static_cast<std::size_t>(row)]);
    return cell;
}
