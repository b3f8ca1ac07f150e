/*
 * Shows a wrapped message with an optional picture above it, centred as a group. Text and picture
 * can be set before or after the first layout: the constraint pass reads whatever is set by then,
 * and later changes adjust the two constraints it kept, the label's height and its vertical
 * centre.
 */
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVNoDateView.h"

#include "Masonry/UIView+MASAdditions.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVLabelStyle.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSAttributedString+QVAdditions.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"

#include <limits>

QVWGSTVBVNoDateView::QVWGSTVBVNoDateView(const CGRect& frame)
    : UIView(frame)
    , m_iconImageView(UIImageView::make())
    , m_hintLabel(QVWGSTVBVLabelStyle::makeLabel())
    , m_backgroundButton(UIButton::buttonWithType(UIButtonType::Custom))
{
    m_iconImageView->setContentMode(UIViewContentMode::Center);
    m_hintLabel->setNumberOfLines(0);
    // Added first and so lying behind the picture and the text.
    addSubview(m_backgroundButton);
    addSubview(m_iconImageView);
    addSubview(m_hintLabel);
}

void QVWGSTVBVNoDateView::setUpWithMessage(const std::optional<std::string>& message)
{
    m_hintLabel->setAttributedText(qv_attributedStringWithString(message.value_or(std::string()), UIFont::systemFontOfSize(QVWGSTVBVLabelStyle::kFontSize),
        colorWithHex(QVWGSTVBVLabelStyle::kTextColorHex), kLineSpacing, NSTextAlignment::Center));
    // Null until the first constraint pass, which measures the label itself. Afterwards the new
    // text needs a new height, and this must follow setAttributedText because labelHeight measures
    // what the label holds.
    if (m_labelHeight)
        m_labelHeight->offset(labelHeight());
}

void QVWGSTVBVNoDateView::setUpIconImage(std::shared_ptr<UIImage> image)
{
    m_iconImageView->setImage(std::move(image));
    if (m_labelCenter)
        m_labelCenter->offset(labelCenterOffset());
}

// Measures the wrapped text at the main screen's width less both margins: on a 375 pt screen that
// is 375 - 60 = 315.
CGFloat QVWGSTVBVNoDateView::labelHeight() const
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width - 2 * QVWGSTVBVLabelStyle::kTextMargin;
    return m_hintLabel->sizeThatFits(CGSizeMake(width, std::numeric_limits<CGFloat>::max())).height;
}

// Moves the label down by half of the picture plus the gap, which centres the pair. A picture 100
// high gives (100 + 15) / 2 = 57.5, whatever the height of the text.
CGFloat QVWGSTVBVNoDateView::labelCenterOffset() const
{
    const auto& image = m_iconImageView->image();
    return image ? (image->size().height + kIconSpacing) / 2 : kLabelOffsetWithoutIcon;
}

void QVWGSTVBVNoDateView::updateConstraints()
{
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        mas_makeConstraints(m_backgroundButton, [this](MASConstraintMaker& make) { make.edges().equalTo(this); });
        mas_makeConstraints(m_hintLabel, [this](MASConstraintMaker& make) {
            make.left().equalTo(this).offset(QVWGSTVBVLabelStyle::kTextMargin);
            make.right().equalTo(this).offset(-QVWGSTVBVLabelStyle::kTextMargin);
            // Both constraints are kept so that the setters can change their constants without
            // rebuilding the layout.
            m_labelHeight = make.height().equalTo(labelHeight());
            m_labelCenter = make.centerY().equalTo(this).offset(labelCenterOffset());
        });
        mas_makeConstraints(m_iconImageView, [this](MASConstraintMaker& make) {
            make.centerX().equalTo(this);
            make.bottom().equalTo(mas_top(m_hintLabel)).offset(-kIconSpacing);
        });
    }
    UIView::updateConstraints();
}
