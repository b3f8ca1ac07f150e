/*
 * Shows an animated dots view beside a short text, centred together. The constructor sets the
 * text, and the first constraint pass measures it and fixes the layout from that size. Starting
 * and stopping are passed straight on to the dots view.
 */
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVLoadingView.h"

#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTVBVLabelStyle.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControlAnimationView.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"

#include <limits>

QVWGSTVBVLoadingView::QVWGSTVBVLoadingView(const CGRect& frame)
    : UIView(frame)
    , m_aniamtionView(QVWRefreshControlAnimationView::make())
    , m_hintLabel(QVWGSTVBVLabelStyle::makeLabel())
    , m_backgroundButton(UIButton::buttonWithType(UIButtonType::Custom))
{
    m_hintLabel->setText(qv_localizedStringForKey("dialog_handding"));
    addSubview(m_aniamtionView);
    addSubview(m_hintLabel);
    // Over both, so that a tap anywhere reaches the placeholder.
    addSubview(m_backgroundButton);
}

void QVWGSTVBVLoadingView::startAnimation()
{
    m_aniamtionView->startAnimating();
}

void QVWGSTVBVLoadingView::stopAnimation()
{
    m_aniamtionView->stopAnimating();
}

// The text is measured once, on the first pass, so it has to be in the label by then. Later passes
// skip straight to the base class.
void QVWGSTVBVLoadingView::updateConstraints()
{
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        CGSize textSize = m_hintLabel->sizeThatFits(CGSizeMake(std::numeric_limits<CGFloat>::max(), QVWGSTVBVLabelStyle::kLineHeight));
        CGSize dots = QVWRefreshControlAnimationView::preferredSize();
        // The text is shifted right by half of what stands to its left. With dots 30 wide and text
        // 60 wide the group is 95 wide: the shift is (30 + 5) / 2 = 17.5, the text spans -12.5 to
        // 47.5 and the dots -47.5 to -17.5 around the centre.
        mas_makeConstraints(m_hintLabel, [this, textSize, dots](MASConstraintMaker& make) {
            make.size().equalTo(textSize);
            make.centerY().equalTo(this);
            // Dots and text are centred as a group.
            make.centerX().equalTo(this).offset((dots.width + kDotsTextSpacing) / 2);
        });
        mas_makeConstraints(m_aniamtionView, [this, dots](MASConstraintMaker& make) {
            make.size().equalTo(dots);
            make.trailing().equalTo(mas_leading(m_hintLabel)).offset(-kDotsTextSpacing);
            make.centerY().equalTo(m_hintLabel);
        });
        mas_makeConstraints(m_backgroundButton, [this](MASConstraintMaker& make) { make.edges().equalTo(this); });
    }
    UIView::updateConstraints();
}
