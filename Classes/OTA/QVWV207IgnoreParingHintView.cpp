/*
 * Builds a hint with a title, a picture and a confirm button, and places them in the content view
 * inherited from the full-screen background. Both constructors go through commonInit, and the
 * constraints follow in the first updateConstraints pass. The layout hangs on the picture: the
 * title stands above it, while the button keeps to the bottom.
 */
#include "OTA/QVWV207IgnoreParingHintView.h"

#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "OTA/QVWOTAAppearance.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"

namespace {

// Inclusive limit, so a screen 480 high counts as short.
constexpr CGFloat kShortHintScreenHeight = 480;
// The title keeps the button's distance from the sides, so a long one wraps short of the edges.
constexpr CGFloat kTitleSideMargin = 25;

} // namespace

QVWV207IgnoreParingHintView::QVWV207IgnoreParingHintView()
    : QVWFullScreenHUDBackgroundView(0)
{
    commonInit();
}

QVWV207IgnoreParingHintView::QVWV207IgnoreParingHintView(const CGRect& frame)
    : QVWFullScreenHUDBackgroundView(frame)
{
    commonInit();
}

// Runs inside the constructors, where the base part is already complete, so its content view and
// background button can be used.
void QVWV207IgnoreParingHintView::commonInit()
{
    m_titleLabel = UILabel::make();
    m_titleLabel->setText(qvw_otaText("OTA_V_2_1.ignorePairingHintView.title"));
    m_titleLabel->setFont(UIFont::systemFontOfSize(16));
    m_titleLabel->setTextColor(UIColor::whiteColor());
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_imageView = UIImageView::make();
    m_imageView->setImage(qv_bluetoothUIImage("OTA_img_Bluetooth pairing request"));
    m_imageView->setContentMode(UIViewContentMode::Center);
    m_confirmButton = qvw_otaButton("device_screen_content_dlg_btn");
    // A tap beside the hint must not skip it.
    backgroundCancleButton()->setEnabled(false);
    contentView()->addSubview(m_titleLabel);
    contentView()->addSubview(m_imageView);
    contentView()->addSubview(m_confirmButton);
}

void QVWV207IgnoreParingHintView::updateConstraints()
{
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        const auto& content = contentView();
        bool shortScreen = UIScreen::mainScreen().bounds().size.height <= kShortHintScreenHeight;
        mas_makeConstraints(m_imageView, [&](MASConstraintMaker& make) {
            make.centerX().equalTo(content);
            // The picture's lower edge sits on the centre line, or 40 below it on a short screen
            // to leave room for the title. In content 480 high it ends at 280, above the button's
            // top at 480 - 83 - 44 = 353.
            make.bottom().equalTo(mas_centerY(content)).offset(shortScreen ? 40 : 0);
        });
        mas_makeConstraints(m_titleLabel, [&](MASConstraintMaker& make) {
            make.left().equalTo(content).offset(kTitleSideMargin);
            make.right().equalTo(content).offset(-kTitleSideMargin);
            // Only the bottom is fixed, so a wrapped title grows upwards, away from the picture.
            make.bottom().equalTo(mas_top(m_imageView)).offset(-27);
        });
        mas_makeConstraints(m_confirmButton, [&](MASConstraintMaker& make) {
            make.left().equalTo(content).offset(25);
            make.right().equalTo(content).offset(-25);
            make.height().equalTo(44);
            make.bottom().equalTo(content).offset(-83);
        });
    }
    QVWFullScreenHUDBackgroundView::updateConstraints();
}
