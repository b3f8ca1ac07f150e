/*
 * Builds the row's views once in the constructor and places them in updateConstraints, whose
 * result depends on the language, on whether the icon view has an image and on whether the arrow
 * is hidden. The setters and prepareForReuse only change that state and ask for a new constraint
 * pass. Icon and arrow get their constraints once; those of title and detail are rebuilt on each
 * pass.
 */
#include "QVBluetoothUIKit/BaseView/QVWMineTableViewCell.h"

#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

namespace {

constexpr CGFloat kEdge = 25;
constexpr CGFloat kCellArrowGap = 10;
constexpr CGFloat kDetailMinGap = 15;

} // namespace

QVWMineTableViewCell::QVWMineTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : QVWSeparateLineTableViewCell(style, std::move(reuseIdentifier))
{
    m_rightArrowImageView = UIImageView::initWithImage(qv_bluetoothUIImage(isLanguageCN() ? "Mine_zh_icn_arrow" : "icon_rightarrow"));

    m_titleLabel = UILabel::make();
    m_titleLabel->setTextColor(UIColor::colorWithRed(65 / 255.0, 65 / 255.0, 65 / 255.0, 1));
    m_titleLabel->setFont(UIFont::systemFontOfSize(16));
    // The title resists shrinking more than the detail label does, so when the row is too narrow
    // for both texts the detail is cut first.
    m_titleLabel->setContentCompressionResistancePriority(UILayoutPriorityDefaultHigh, UILayoutConstraintAxis::Horizontal);

    m_detailLabel = UILabel::make();
    m_detailLabel->setTextColor(UIColor::colorWithRed(182 / 255.0, 182 / 255.0, 182 / 255.0, 1));
    m_detailLabel->setFont(UIFont::systemFontOfSize(14));
    m_detailLabel->setContentCompressionResistancePriority(UILayoutPriorityDefaultLow, UILayoutConstraintAxis::Horizontal);

    m_iconImageView = UIImageView::make();

    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>> { m_rightArrowImageView, m_titleLabel, m_detailLabel, m_iconImageView })
        contentView()->addSubview(view);
}

void QVWMineTableViewCell::updateConstraints()
{
    UIView* content = contentView().get();
    bool chinese = isLanguageCN();
    // These constraints depend only on the language and the content view, so one pass is enough;
    // making them again would pile up duplicates.
    if (!m_hasAddedConstrains) {
        mas_makeConstraints(m_iconImageView, [&](MASConstraintMaker& make) {
            make.leading().equalTo(mas_leading(content)).offset(chinese ? 15 : 20);
            make.size().equalTo(chinese ? CGSizeMake(24, 24) : CGSizeMake(22, 22));
            make.centerY().equalTo(content);
        });
        mas_makeConstraints(m_rightArrowImageView, [&](MASConstraintMaker& make) {
            make.trailing().equalTo(mas_trailing(content)).offset(-kEdge);
            make.centerY().equalTo(content);
        });
        m_hasAddedConstrains = true;
    }

    // Remade rather than updated: the leading edges change what they hang on, and an update
    // would leave the old edge in place beside the new one.
    bool hasIcon = m_iconImageView->image() != nullptr;
    // With an icon, the Chinese title starts at 15 + 24 + 10 = 49 points, and in other languages
    // at 20 + 22 + 25 = 67; without one it starts at 25. An image set through iconImageView()
    // moves the title only when the next constraint pass runs.
    mas_remakeConstraints(m_titleLabel, [&](MASConstraintMaker& make) {
        if (hasIcon)
            make.leading().equalTo(mas_trailing(m_iconImageView)).offset(chinese ? 10 : 25);
        else
            make.leading().equalTo(mas_leading(content)).offset(kEdge);
        make.centerY().equalTo(content);
    });
    bool arrowHidden = m_rightArrowImageView->isHidden();
    mas_remakeConstraints(m_detailLabel, [&](MASConstraintMaker& make) {
        make.centerY().equalTo(content);
        // A hidden view still takes part in layout, so the detail must hang on the content edge
        // itself to use the arrow's room.
        if (arrowHidden)
            make.trailing().equalTo(mas_trailing(content)).offset(-kEdge);
        else
            make.trailing().equalTo(mas_leading(m_rightArrowImageView)).offset(-kCellArrowGap);
        // An inequality, since the trailing edge is already fixed: a short detail stays at the
        // right, and a long one grows left until 15 points from the title.
        make.leading().greaterThanOrEqualTo(mas_trailing(m_titleLabel)).offset(kDetailMinGap);
    });
    QVWSeparateLineTableViewCell::updateConstraints();
}

void QVWMineTableViewCell::prepareForReuse()
{
    QVWSeparateLineTableViewCell::prepareForReuse();
    m_detailLabel->setText("");
    m_titleLabel->setText("");
    m_iconImageView->setImage(nullptr);
    // The next row may differ in its icon and arrow; its constraints follow at the next pass.
    setNeedsUpdateConstraints();
}

void QVWMineTableViewCell::setRightArrowImageViewHidden(bool hidden)
{
    m_rightArrowImageView->setHidden(hidden);
    setNeedsUpdateConstraints();
}

void QVWMineTableViewCell::setTitleLabelHidden(bool hidden)
{
    // The title keeps its constraints while hidden, so the detail still stays clear of its
    // trailing edge.
    m_titleLabel->setHidden(hidden);
    setNeedsUpdateConstraints();
}
