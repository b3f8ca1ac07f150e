/*
 * Builds the bar's title, two text buttons and separator, then ties them together with constraints
 * on the first updateConstraints pass. The button widths are measured from their texts at that
 * moment and fixed, and the title takes whatever width is left between them. The bar does not
 * place itself or react to taps: its owner sets its frame and reaches the buttons through the
 * accessors.
 */
#include "QVBluetoothUIKit/ValuePickers/QVWVPControlContainerView.h"

#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"

namespace {

constexpr CGFloat kBarFontSize = 16;

std::shared_ptr<UIButton> makeButton(const std::string& key, const std::shared_ptr<UIColor>& color)
{
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    // A key without a translation is shown as it is, so the button never ends up without a title.
    button->setTitle(qv_localizedStringForKey(key).value_or(key), UIControlStateNormal);
    button->setTitleColor(color, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(kBarFontSize));
    // The side insets count towards the fitted size, so the width measured in updateConstraints
    // already includes 20 points of padding.
    button->setContentEdgeInsets(UIEdgeInsetsMake(0, 10, 0, 10));
    return button;
}

} // namespace

QVWVPControlContainerView::QVWVPControlContainerView(const CGRect& frame)
    : UIView(frame)
    , m_titleLabel(UILabel::make())
    , m_cancleButton(makeButton("cancel", colorWithRGB(182, 182, 182)))
    , m_confirmButton(makeButton("dialog_qq_yes", qvw_brandBlueColor()))
    , m_separatorLine(UIView::make())
{
    setBackgroundColor(UIColor::whiteColor());
    m_titleLabel->setTextColor(colorWithRGB(65, 65, 65));
    m_titleLabel->setFont(UIFont::systemFontOfSize(kBarFontSize));
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    // Zero means no limit on lines: a long title wraps in the space between the buttons.
    m_titleLabel->setNumberOfLines(0);
    m_separatorLine->setBackgroundColor(colorWithRGB(217, 217, 217));
    // The subviews have to be in the hierarchy before updateConstraints relates them to this view
    // and to each other.
    addSubview(m_titleLabel);
    addSubview(m_cancleButton);
    addSubview(m_confirmButton);
    addSubview(m_separatorLine);
}

void QVWVPControlContainerView::updateConstraints()
{
    // UIKit may call this many times, while mas_makeConstraints adds new constraints on each call;
    // the flag keeps them from piling up.
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        // Measured once, so a button title or font changed after this pass does not change the
        // button's width.
        const CGFloat cancelWidth = m_cancleButton->sizeThatFits(CGSizeZero).width;
        const CGFloat confirmWidth = m_confirmButton->sizeThatFits(CGSizeZero).width;
        mas_makeConstraints(m_cancleButton, [&](MASConstraintMaker& make) {
            make.leading().top().bottom().equalTo(this);
            make.width().equalTo(cancelWidth);
        });
        mas_makeConstraints(m_confirmButton, [&](MASConstraintMaker& make) {
            make.trailing().top().bottom().equalTo(this);
            make.width().equalTo(confirmWidth);
        });
        mas_makeConstraints(m_titleLabel, [&](MASConstraintMaker& make) {
            // With a bar 320 wide and buttons of 60 and 70, the title gets the 190 between them.
            make.leading().equalTo(mas_trailing(m_cancleButton));
            make.trailing().equalTo(mas_leading(m_confirmButton));
            make.top().bottom().equalTo(this);
        });
        mas_makeConstraints(m_separatorLine, [&](MASConstraintMaker& make) {
            make.bottom().equalTo(this);
            make.leading().equalTo(mas_leading(this)).offset(10);
            make.trailing().equalTo(mas_trailing(this)).offset(-10);
            make.height().equalTo(0.51);
        });
    }
    // The base call comes last, as UIKit asks of updateConstraints overrides.
    UIView::updateConstraints();
}
