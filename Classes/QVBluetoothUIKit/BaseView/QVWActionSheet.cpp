/*
 * Shows a list of options in a table, with a cancel button below, inside one container that slides
 * over the base class's backdrop. The first updateConstraints pass pins everything and keeps the
 * container's bottom constraint; showing and hiding then just change its offset through slideTo.
 * m_sheetShowing blocks a second show, and m_showCount lets a delayed backdrop hide notice that
 * the sheet has come back. A tapped row goes through reportSelectedIndex to the delegate and then
 * hides the sheet, while cancel goes straight to hiding.
 */
#include "QVBluetoothUIKit/BaseView/QVWActionSheet.h"

#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/FoundationExtension/UIScreen+Size.h"
#include "QVBluetoothUIKit/BaseView/QVWActionSheetCell.h"
#include "dispatch/DispatchQueue.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIColor.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"

namespace {

constexpr CGFloat kSideInset = 5;
constexpr CGFloat kBottomInset = 5;
constexpr CGFloat kCancelGap = 10;

} // namespace

std::shared_ptr<QVWActionSheet> QVWActionSheet::initWithCancleButtonTitle(std::shared_ptr<NSAttributedString> cancleButtonTitle,
    std::vector<std::shared_ptr<NSAttributedString>> otherButtonTitles)
{
    // The table and the button are wired here because they take a shared pointer to the sheet,
    // which the constructor cannot provide. A sheet constructed directly has no data source and no
    // cancel action.
    auto sheet = std::make_shared<QVWActionSheet>(std::move(cancleButtonTitle), std::move(otherButtonTitles));
    sheet->m_tableView->setDataSource(sheet);
    sheet->m_tableView->setDelegate(sheet);
    sheet->m_cancleButton->addTarget(sheet, &QVWActionSheet::cancle, UIControlEventTouchUpInside);
    return sheet;
}

QVWActionSheet::QVWActionSheet(std::shared_ptr<NSAttributedString> cancleButtonTitle, std::vector<std::shared_ptr<NSAttributedString>> otherButtonTitles)
    : m_cancleButtonTitle(std::move(cancleButtonTitle))
    , m_otherButtonTitles(std::move(otherButtonTitles))
    , m_cellReuseIdentifier("QVWActionSheetCell")
{
    // The backdrop fades on its own; the sheet slides.
    setAnimateContentView(false);

    m_containerView = UIView::make();
    m_containerView->setBackgroundColor(UIColor::clearColor());

    m_tableView = UITableView::make(CGRectZero, UITableViewStyle::Plain);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setBackgroundColor(UIColor::whiteColor());
    m_tableView->layer()->setCornerRadius(kCornerRadius);
    // The container is sized for the full number of rows, so the table has nothing to scroll.
    m_tableView->setScrollEnabled(false);
    m_tableView->registerClass<QVWActionSheetCell>(m_cellReuseIdentifier);

    m_cancleButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_cancleButton->setBackgroundColor(UIColor::whiteColor());
    m_cancleButton->layer()->setCornerRadius(kCornerRadius);
    m_cancleButton->setAttributedTitle(m_cancleButtonTitle, UIControlStateNormal);

    contentView()->addSubview(m_containerView);
    m_containerView->addSubview(m_tableView);
    m_containerView->addSubview(m_cancleButton);
    setNeedsUpdateConstraints();
}

// Three options with a cancel button give 50 + 150 + 5 + 10 = 215. The same figure serves as the
// offset that puts the hidden sheet just below the bottom edge.
CGFloat QVWActionSheet::containerViewHeight() const
{
    const CGFloat cancel = m_cancleButtonTitle ? kRowHeight : 0;
    return cancel + kRowHeight * static_cast<CGFloat>(m_otherButtonTitles.size()) + kBottomInset + kCancelGap;
}

void QVWActionSheet::updateConstraints()
{
    // updateConstraints can run many times; making the constraints again would pile up duplicates
    // and replace m_containerBottom.
    if (!m_hasAddedConstraints) {
        const CGFloat height = containerViewHeight();
        const bool hasCancel = m_cancleButtonTitle != nullptr;
        const auto& content = contentView();
        mas_makeConstraints(m_containerView, [&](MASConstraintMaker& make) {
            make.leading().equalTo(mas_leading(content)).offset(kSideInset);
            make.trailing().equalTo(mas_trailing(content)).offset(-kSideInset);
            make.height().equalTo(height);
            // Starts just below the screen; showing slides it up.
            m_containerBottom = make.bottom().equalTo(mas_bottom(content)).offset(height);
        });
        mas_makeConstraints(m_cancleButton, [&](MASConstraintMaker& make) {
            make.leading().trailing().equalTo(m_containerView);
            // Without a title the button stays in place at zero height, because the table's bottom
            // is pinned to its top.
            make.height().equalTo(hasCancel ? kRowHeight : 0);
            make.bottom().equalTo(mas_bottom(m_containerView)).offset(-kBottomInset);
        });
        // The table takes what the button leaves: with three options and cancel, 215 - 5 - 50 - 10
        // = 150, exactly three rows.
        mas_makeConstraints(m_tableView, [&](MASConstraintMaker& make) {
            make.leading().trailing().top().equalTo(m_containerView);
            make.bottom().equalTo(mas_top(m_cancleButton)).offset(hasCancel ? -kCancelGap : 0);
        });
        m_hasAddedConstraints = true;
    }
    QVWFullScreenHUDBackgroundView::updateConstraints();
}

void QVWActionSheet::showInView(const std::shared_ptr<UIView>& host, bool animated)
{
    // A repeated show is ignored, so the count below rises only for a show that takes effect.
    if (!host || m_sheetShowing)
        return;
    m_sheetShowing = true;
    // Cancels a backdrop hide still waiting; the backdrop is then still up.
    ++m_showCount;
    if (!isShowing())
        QVWFullScreenHUDBackgroundView::showInView(host, animated);
    // Shown, the sheet stands on the home indicator's strip, not over it.
    slideTo(-qv_homeIndicatorInset(), animated);
}

void QVWActionSheet::hideAnimated(bool animated)
{
    m_sheetShowing = false;
    // The delayed block holds the sheet weakly, so a pending hide does not prolong its life.
    // Taking the pointer requires the sheet to be owned by a shared_ptr.
    std::weak_ptr<QVWActionSheet> weakSelf = std::static_pointer_cast<QVWActionSheet>(sharedFrom(this));
    // A show in the meantime keeps the backdrop.
    DispatchQueue::main()->after(kBackdropHideDelay, [weakSelf, animated, showCount = m_showCount] {
        // A hide after the first show carries count 1; if the sheet is shown again within the 0.1
        // seconds, the count is 2 and the block does nothing.
        if (auto self = weakSelf.lock(); self && self->m_showCount == showCount)
            self->QVWFullScreenHUDBackgroundView::hideAnimated(animated);
    });
    slideTo(containerViewHeight(), animated);
}

// Positive offsets move the container down past the bottom edge, negative ones up. Before the
// constraints are made m_containerBottom is null, so there is nothing to move yet.
void QVWActionSheet::slideTo(CGFloat bottomOffset, bool animated)
{
    if (!m_hasAddedConstraints)
        return;
    m_containerBottom->offset(bottomOffset);
    // Changing the offset alone moves nothing visibly; running the layout inside the animation
    // block is what makes the new frame animate.
    if (animated)
        UIView::animateWithDuration(kSlideDuration, 0, UIViewAnimationOptionCurveEaseOut, [this] { layoutIfNeeded(); }, nullptr);
    else
        layoutIfNeeded();
}

void QVWActionSheet::cancle(UIButton*)
{
    hideAnimated(true);
}

void QVWActionSheet::reportSelectedIndex(long index)
{
    // The delegate hears of the choice before the hide begins. The sheet hides even when no
    // delegate is left.
    if (auto delegate = m_delegate.lock())
        delegate->actionSheetDidTapButtonAtIndex(*this, index);
    hideAnimated(true);
}

long QVWActionSheet::tableViewNumberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(m_otherButtonTitles.size());
}

std::shared_ptr<UITableViewCell> QVWActionSheet::tableViewCellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(m_cellReuseIdentifier, indexPath);
    auto sheetCell = std::dynamic_pointer_cast<QVWActionSheetCell>(cell);
    const long row = indexPath.row;
    // A reused cell may still hold another row's title, so the text is set on each request. A row
    // outside the list returns the cell as dequeued.
    if (sheetCell && row >= 0 && row < static_cast<long>(m_otherButtonTitles.size()))
        sheetCell->titleLabel()->setAttributedText(m_otherButtonTitles[static_cast<std::size_t>(row)]);
    return cell;
}

void QVWActionSheet::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath)
{
    // The row number is also the option's index in m_otherButtonTitles, as the cancel button is
    // not a row.
    reportSelectedIndex(indexPath.row);
}
