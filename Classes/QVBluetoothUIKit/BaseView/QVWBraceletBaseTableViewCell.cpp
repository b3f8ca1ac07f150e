/*
 * Gives a table cell a separator line that it lays out itself. The constructor adds the line and
 * asks for a constraint pass; the first pass installs the constraints, and later inset changes
 * rebuild them. A subclass that overrides updateConstraints or layoutSubviews has to call these
 * versions, or the line loses its place or its position in front.
 */
#include "QVBluetoothUIKit/BaseView/QVWBraceletBaseTableViewCell.h"

#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/QVWSeparateLineTableViewCell.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UIImageView.h"

QVWBraceletBaseTableViewCell::QVWBraceletBaseTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    m_separatorLineImageView = UIImageView::make();
    m_separatorLineImageView->setContentMode(UIViewContentMode::ScaleAspectFill);
    m_separatorLineImageView->setBackgroundColor(qvw_separatorLineColor());
    m_separatorLineImageView->setClipsToBounds(true);
    contentView()->addSubview(m_separatorLineImageView);
    setNeedsUpdateConstraints();
}

void QVWBraceletBaseTableViewCell::makeSeparatorConstraints()
{
    UIView* content = contentView().get();
    UIEdgeInsets insets = m_separatorLineImageViewInsets;
    // Remaking drops the line's earlier constraints first, so this serves both the first pass and
    // later inset changes without leaving conflicting ones.
    mas_remakeConstraints(m_separatorLineImageView, [&](MASConstraintMaker& make) {
        make.leading().equalTo(mas_leading(content)).offset(insets.left);
        make.trailing().equalTo(mas_trailing(content)).offset(-insets.right);
        make.bottom().equalTo(mas_bottom(content));
        make.height().equalTo(kSeparatorHeight);
    });
}

void QVWBraceletBaseTableViewCell::updateConstraints()
{
    if (!m_WTC_hasAddedConstraints) {
        makeSeparatorConstraints();
        m_WTC_hasAddedConstraints = true;
    }
    UITableViewCell::updateConstraints();
}

void QVWBraceletBaseTableViewCell::setSeparatorLineImageViewInsets(const UIEdgeInsets& insets)
{
    // Before the first pass the new insets are only stored, and updateConstraints picks them up
    // from the member.
    if (setIfChanged(m_separatorLineImageViewInsets, insets) && m_WTC_hasAddedConstraints)
        makeSeparatorConstraints();
}

void QVWBraceletBaseTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    // Subclasses add their views after the line, which would otherwise end up beneath them.
    contentView()->bringSubviewToFront(m_separatorLineImageView.get());
}
