#include "QVBluetoothUIKit/BaseView/QVWGSTVBVFailedView.h"

#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVLabelStyle.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/UIImage.h"
#include "uikit/UIImageView.h"
#include "graphics/UIFont.h"
#include "uikit/UILabel.h"

#include <algorithm>
#include <cmath>

QVWGSTVBVFailedView::QVWGSTVBVFailedView(const CGRect& frame)
    : UIView(frame)
    , m_iconImageView(UIImageView::make())
    , m_hintLabel(QVWGSTVBVLabelStyle::makeLabel())
    , m_reloadButton(QVWButton::initWithButtonStyle(QVWButtonStyle::WhiteGrayBorder))
    , m_backgroundButton(UIButton::buttonWithType(UIButtonType::Custom))
{
    m_iconImageView->setContentMode(UIViewContentMode::Center);
    m_iconImageView->setImage(qv_bluetoothUIImage("GS_icon_network"));
    m_hintLabel->setText(qv_localizedStringForKey("network"));
    // A long reason wraps rather than lose its end on a narrow phone.
    m_hintLabel->setNumberOfLines(0);
    m_reloadButton->setTitle(qv_localizedStringForKey("reload"), UIControlStateNormal);
    // Behind the rest, so that the reload button keeps its own taps.
    addSubview(m_backgroundButton);
    addSubview(m_iconImageView);
    addSubview(m_hintLabel);
    addSubview(m_reloadButton);
}

void QVWGSTVBVFailedView::updateConstraints()
{
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        const auto& image = m_iconImageView->image();
        CGFloat labelOffset = image ? (image->size().height + kIconSpacing) / 2 - 36 : -25;
        mas_makeConstraints(m_backgroundButton, [this](MASConstraintMaker& make) { make.edges().equalTo(this); });
        // At least 15 pt, or a whole line of the font where that is taller, so that the text is
        // not cut; more lines grow it about its centre.
        CGFloat labelHeight = std::max<CGFloat>(QVWGSTVBVLabelStyle::kLineHeight, std::ceil(m_hintLabel->font()->lineHeight()));
        mas_makeConstraints(m_hintLabel, [this, labelOffset, labelHeight](MASConstraintMaker& make) {
            make.left().equalTo(this).offset(QVWGSTVBVLabelStyle::kTextMargin);
            make.right().equalTo(this).offset(-QVWGSTVBVLabelStyle::kTextMargin);
            make.height().greaterThanOrEqualTo(labelHeight);
            make.centerY().equalTo(this).offset(labelOffset);
        });
        mas_makeConstraints(m_iconImageView, [this](MASConstraintMaker& make) {
            make.centerX().equalTo(this);
            make.bottom().equalTo(mas_top(m_hintLabel)).offset(-kIconSpacing);
        });
        mas_makeConstraints(m_reloadButton, [this](MASConstraintMaker& make) {
            make.size().equalTo(kButtonSize);
            make.centerX().equalTo(this);
            make.top().equalTo(mas_bottom(m_hintLabel)).offset(kButtonSpacing);
        });
    }
    UIView::updateConstraints();
}
