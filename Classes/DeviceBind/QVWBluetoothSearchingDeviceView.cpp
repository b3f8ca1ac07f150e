/*
 * Shows a title, a hint and a phone icon, with rings that spread from the icon while a search
 * runs. The constructor creates the widgets, but their constraints wait for the first
 * updateConstraints pass. startWaveAnimation forces a layout to learn where the icon is and starts
 * the rings there; layoutSubviews then moves their centre whenever a later layout happens during
 * the animation. Starting and stopping are left to the owner.
 */
#include "DeviceBind/QVWBluetoothSearchingDeviceView.h"

#include "DeviceBind/JXBindLayoutMetrics.h"
#include "DeviceBind/QVCircleWaveAnimationView.h"
#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

namespace {

constexpr CGFloat kSideMargin = 15;
// Scaled with the screen height in makeConstraints, unlike the icon's bottom distance: a scale of
// 0.5 gives 57.
constexpr CGFloat kTitleTop = 114;
constexpr CGFloat kIconBottom = 68;

} // namespace

QVWBluetoothSearchingDeviceView::QVWBluetoothSearchingDeviceView(const CGRect& frame)
    : UIView(frame)
{
    commonInit();
}

void QVWBluetoothSearchingDeviceView::commonInit()
{
    setBackgroundColor(UIColor::whiteColor());
    // Read once, when makeConstraints runs; a change after that does not move the hint.
    m_titleAndHintContentPadding = 7;
    initializedPrivateViews();
    // The rings lie under the texts and the icon.
    addSubview(m_circleAnimationView);
    addSubview(m_titleLabel);
    addSubview(m_hintContentLabel);
    addSubview(m_iconImageButton);
}

void QVWBluetoothSearchingDeviceView::updateConstraints()
{
    // Made here rather than while the view is being built: constraints on the view itself
    // need the finished view.
    if (!m_hasAddedConstraints) {
        // UIKit may call updateConstraints many times; the flag keeps later passes from adding the
        // same constraints again.
        m_hasAddedConstraints = true;
        makeConstraints();
    }
    // The base class is called last, as UIKit asks of this override.
    UIView::updateConstraints();
}

void QVWBluetoothSearchingDeviceView::layoutSubviews()
{
    // Has to run first: it places the subviews, and the icon's centre read below is the old one
    // until then.
    UIView::layoutSubviews();
    // The screen's container may size the view after the rings started: they follow the icon.
    if (m_circleAnimationView->isAnimating())
        m_circleAnimationView->setWaveCenter(m_circleAnimationView->convertPointFromView(m_iconImageButton->center(), this));
}

void QVWBluetoothSearchingDeviceView::makeConstraints()
{
    // Filling the whole view lets the rings spread behind the texts, and gives both views the same
    // coordinates.
    mas_makeConstraints(m_circleAnimationView, [&](MASConstraintMaker& make) { make.edges().equalTo(this); });
    mas_makeConstraints(m_titleLabel, [&](MASConstraintMaker& make) {
        make.top().equalTo(this).offset(kTitleTop * qvw_heightScale());
        make.left().equalTo(this).offset(kSideMargin);
        make.right().equalTo(this).offset(-kSideMargin);
    });
    mas_makeConstraints(m_hintContentLabel, [&](MASConstraintMaker& make) {
        // Hangs from the title's bottom, so a title that wraps onto more lines pushes the hint
        // down instead of covering it.
        make.top().equalTo(mas_bottom(m_titleLabel)).offset(m_titleAndHintContentPadding);
        make.left().equalTo(this).offset(kSideMargin);
        make.right().equalTo(this).offset(-kSideMargin);
    });
    mas_makeConstraints(m_iconImageButton, [&](MASConstraintMaker& make) {
        // No width or height is given: an image view takes its size from its image.
        make.centerX().equalTo(this);
        make.bottom().equalTo(this).offset(-kIconBottom);
    });
}

void QVWBluetoothSearchingDeviceView::initializedPrivateViews()
{
    auto textColor = colorWithRGB(65, 65, 65);
    m_titleLabel = UILabel::make();
    m_titleLabel->setText(qv_localizedStringForKey("device_searching"));
    m_titleLabel->setFont(qvw_mediumSystemFontOfSize(32));
    m_titleLabel->setTextColor(textColor);
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    // A long translation wraps within the margins rather than lose its end.
    m_titleLabel->setNumberOfLines(0);

    m_hintContentLabel = UILabel::make();
    m_hintContentLabel->setText(qv_localizedStringForKey("device_please_move_your_mobile"));
    m_hintContentLabel->setFont(UIFont::systemFontOfSize(20));
    m_hintContentLabel->setTextColor(textColor);
    m_hintContentLabel->setTextAlignment(NSTextAlignment::Center);
    m_hintContentLabel->setNumberOfLines(0);

    // A plain image view despite its name; no tap action is attached to it.
    m_iconImageButton = UIImageView::make();
    m_iconImageButton->setImage(qv_bluetoothUIImage("DB_ic_phone"));

    // Made with an empty frame; its size comes from the constraints.
    m_circleAnimationView = QVCircleWaveAnimationView::make();
}

void QVWBluetoothSearchingDeviceView::startWaveAnimation()
{
    // Brings the layout up to date before the centre is read. Without it, a start before the first
    // layout would find the icon still at its initial position and the rings would grow from
    // there.
    layoutIfNeeded();
    // The icon's centre is in this view's coordinates and needs no conversion, since the ring view
    // covers this view exactly.
    m_circleAnimationView->startAnimationWithCircleWaveCenter(m_iconImageButton->center());
}

void QVWBluetoothSearchingDeviceView::stopWaveAnimation()
{
    m_circleAnimationView->stopAnimation();
}
