/*
 * Gives a table cell its own hairline, placed by constraints that are rebuilt from the stored
 * insets on each pass. Changing the insets schedules such a pass, while hiding and recolouring act
 * on the line view at once.
 */
#include "QVBluetoothUIKit/BaseView/QVWSeparateLineTableViewCell.h"

#include "Masonry/UIView+MASAdditions.h"
#include "graphics/UIColor.h"
#include "uikit/SetIfChanged.h"

std::shared_ptr<UIColor> qvw_separatorLineColor()
{
    return UIColor::colorWithRed(217 / 255.0, 217 / 255.0, 217 / 255.0, 1);
}

QVWSeparateLineTableViewCell::QVWSeparateLineTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    m_separateLineView = UIView::make();
    m_separateLineView->setBackgroundColor(qvw_separatorLineColor());
    // Added to the cell rather than its content view, so the line can span the full width of the
    // cell.
    addSubview(m_separateLineView);
    setNeedsUpdateConstraints();
}

void QVWSeparateLineTableViewCell::updateConstraints()
{
    UITableViewCell::updateConstraints();
    UIEdgeInsets insets = m_qvw_edgeInsets;
    // With insets of 15 left and 10 right, a 375-point cell gets a line from 15 to 365. A bottom
    // inset lifts the line; the top inset is not used.
    mas_remakeConstraints(m_separateLineView, [&](MASConstraintMaker& make) {
        make.leading().equalTo(mas_leading(this)).offset(insets.left);
        make.trailing().equalTo(mas_trailing(this)).offset(-insets.right);
        make.bottom().equalTo(mas_bottom(this)).offset(-insets.bottom);
        make.height().equalTo(kLineHeight);
    });
}

void QVWSeparateLineTableViewCell::isSeperateLineHidden(bool hidden)
{
    m_separateLineView->setHidden(hidden);
}

void QVWSeparateLineTableViewCell::setSeparatorLineInsets(const UIEdgeInsets& insets)
{
    // Comes before the comparison, so even unchanged insets bring a hidden line back.
    m_separateLineView->setHidden(false);
    if (setIfChanged(m_qvw_edgeInsets, insets))
        setNeedsUpdateConstraints();
}

void QVWSeparateLineTableViewCell::qvwSetSeparatorColor(std::shared_ptr<UIColor> color)
{
    m_separateLineView->setBackgroundColor(std::move(color));
}
