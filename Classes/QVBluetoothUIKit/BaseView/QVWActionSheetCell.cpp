/*
 * Builds a table row with one centred label that fills the content view; the sheet's data source
 * supplies the text.
 */
#include "QVBluetoothUIKit/BaseView/QVWActionSheetCell.h"

#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "graphics/UIFont.h"
#include "uikit/UILabel.h"

QVWActionSheetCell::QVWActionSheetCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : QVWBraceletBaseTableViewCell(style, std::move(reuseIdentifier))
{
    // Turns off the highlight only; a tap still selects the row and reaches the table's delegate.
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    m_titleLabel = UILabel::make();
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_titleLabel->setFont(UIFont::systemFontOfSize(17));
    m_titleLabel->setTextColor(colorWithRGB(65, 65, 65));
    contentView()->addSubview(m_titleLabel);
    setNeedsUpdateConstraints();
}

void QVWActionSheetCell::updateConstraints()
{
    // Update passes can repeat, and the flag keeps the edge constraints from being added twice.
    if (!m_hasAddedContraints) {
        mas_makeConstraints(m_titleLabel, [this](MASConstraintMaker& make) { make.edges().equalTo(contentView()); });
        m_hasAddedContraints = true;
    }
    QVWBraceletBaseTableViewCell::updateConstraints();
}
