/*
 * Builds the row of one device and fills it from the device's current state. setupUI creates and
 * constrains the subviews once, in the constructor; updateUIWithDevice can then run repeatedly as
 * the cell is reused, setting picture, name, connection text, battery and activate button.
 * connectionLook maps the communication type to an icon and a text, and updateBattery decides
 * whether the charge is shown at all. A tap on the button changes nothing here: it is passed to
 * the delegate, which has the device made active.
 */
#include "DeviceInfo/QVWMineBraceletTableViewCell.h"

#include "JXBluetooth/JXDeviceProtocol.h"
#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/BaseView/QVWAppearance.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSURL+QVAddition.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/UIColor+Hex.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "QVDeviceManager/ConstantConversion/QVDevice+QVWDeviceUtility.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "SDWebImage/UIImageView+WebCache.h"
#include "foundation/NSURL.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"

#include <cmath>

namespace {

// The picture's side; its crop size is asked for in pixels of the screen.
constexpr CGFloat kIconSide = 48;
constexpr CGFloat kNameArrowGap = 10;
// The activate button's title sits 13 after the connection text; the padding around it gives
// a fingertip room to tap the short title.
constexpr CGFloat kActivateTitleGap = 13;
// The insets run top, left, bottom, right. With 8 at the left, the button itself starts 13 - 8 = 5
// after the connection text, so its title still lands at 13.
constexpr UIEdgeInsets kActivateTouchPadding { 12, 8, 12, 8 };

struct ConnectionLook {
    const char* icon;
    const char* text;
};

// Picks icon and text for the connection line, or nothing for a communication type it does not
// know. Only type 4 depends on connectStatus; the other types look the same whether connected or
// not.
std::optional<ConnectionLook> connectionLook(const QVDevice& device, unsigned connectStatus)
{
    // Tested before the communication type, so a third device reads as bound whatever its type
    // says.
    if (QVWDU_isThirdDevice(device))
        return ConnectionLook { "connect_device", "已绑定" };
    bool connected = connectStatus == static_cast<unsigned>(JXDeviceConnectStatus::Connected);
    switch (device.communicationType()) {
    case 2:
        return ConnectionLook { "home_page_wifi", "WIFI" };
    case 3:
    case 5:
        return ConnectionLook { "home_page_gprs", "GPRS" };
    case 4:
        if (connected)
            return ConnectionLook { "home_page_bluetooth", "蓝牙已连接" };
        // The same test shows the activate button in updateUIWithDevice, so a disconnected,
        // inactive band reads as not enabled right beside the button that enables it.
        if (QVWDU_isBandDevice(device) && !device.isActive())
            return ConnectionLook { "home_page_bluetooth_gray", "蓝牙未启用" };
        return ConnectionLook { "home_page_bluetooth_gray", "蓝牙未连接" };
    case 6:
        return ConnectionLook { "home_page_gprs", "NB-iot" };
    default:
        return std::nullopt;
    }
}

} // namespace

QVWMineBraceletTableViewCell::QVWMineBraceletTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    contentView()->setBackgroundColor(UIColor::whiteColor());
    setupUI();
}

void QVWMineBraceletTableViewCell::setupUI()
{
    const auto& content = contentView();
    auto grey = colorWithRGB(182, 182, 182);

    m_connectLabel = UILabel::make();
    m_connectLabel->setTextColor(grey);
    m_connectLabel->setFont(UIFont::systemFontOfSize(15));
    m_connectLabel->setText(qv_localizedStringForKey("device_connect_success"));
    m_typeImageView = UIImageView::make();
    m_typeImageView->setContentMode(UIViewContentMode::ScaleAspectFit);
    m_typeImageView->setImage(qv_bluetoothUIImage("home_page_bluetooth_gray"));
    m_iconImageView = UIImageView::make();
    m_deviceNameLabel = UILabel::make();
    m_deviceNameLabel->setTextColor(colorWithRGB(65, 65, 65));
    m_deviceNameLabel->setFont(isLanguageCN() ? UIFont::boldSystemFontOfSize(18) : UIFont::systemFontOfSize(18));
    // A long name stays on its line before the arrow, cut at its end in the font of the other
    // rows' names.
    // The name gives way; otherwise the arrow, as firm as the name, could be squeezed past
    // nothing and the name run over it.
    m_deviceNameLabel->setContentCompressionResistancePriority(UILayoutPriorityDefaultLow, UILayoutConstraintAxis::Horizontal);
    m_rightArrowImageView = UIImageView::make();
    m_rightArrowImageView->setImage(qv_bluetoothUIImage("Mine_zh_icn_arrow"));
    m_electricityLabel = UILabel::make();
    m_electricityLabel->setTextColor(grey);
    m_electricityLabel->setFont(UIFont::systemFontOfSize(12));
    m_electricityLabel->setText("90%");
    m_electricityIconImageView = UIImageView::make();
    m_reconnectButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_reconnectButton->setTitle("启用", UIControlStateNormal);
    m_reconnectButton->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    m_reconnectButton->setTitleColor(qvw_actionBlueColor(), UIControlStateNormal);
    m_reconnectButton->setContentEdgeInsets(kActivateTouchPadding);
    // The cell owns the button, so the button's block never outlives the cell it points at.
    m_reconnectButton->addAction([this](UIControl&) { reconnectDeviceClickEvent(); }, UIControlEventTouchUpInside);

    // The subviews go in before the constraints are made, since a constraint across views needs a
    // common ancestor. The button is added last and so lies on top, which lets its padding take
    // touches where it overlaps the others.
    for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>> { m_connectLabel, m_typeImageView, m_iconImageView,
             m_deviceNameLabel, m_rightArrowImageView, m_electricityLabel, m_electricityIconImageView, m_reconnectButton })
        content->addSubview(view);

    mas_makeConstraints(m_iconImageView, [&](MASConstraintMaker& make) {
        make.leading().equalTo(content).offset(20);
        make.size().equalTo(CGSizeMake(kIconSide, kIconSide));
        make.centerY().equalTo(content);
    });
    // The name ends at the row's middle and the type icon starts 4 below it, so the two lines sit
    // around the centre without depending on each other's height.
    mas_makeConstraints(m_deviceNameLabel, [&](MASConstraintMaker& make) {
        make.bottom().equalTo(mas_centerY(content));
        make.leading().equalTo(mas_trailing(m_iconImageView)).offset(19);
        make.trailing().lessThanOrEqualTo(mas_leading(m_rightArrowImageView)).offset(-kNameArrowGap);
    });
    mas_makeConstraints(m_rightArrowImageView, [&](MASConstraintMaker& make) {
        make.trailing().equalTo(content).offset(-15);
        make.centerY().equalTo(content);
    });
    mas_makeConstraints(m_typeImageView, [&](MASConstraintMaker& make) {
        make.leading().equalTo(mas_leading(m_deviceNameLabel));
        make.top().equalTo(mas_centerY(content)).offset(4);
        make.size().equalTo(CGSizeMake(16, 16));
    });
    mas_makeConstraints(m_connectLabel, [&](MASConstraintMaker& make) {
        make.left().equalTo(mas_right(m_typeImageView)).offset(5);
        make.top().equalTo(mas_top(m_typeImageView));
    });
    mas_makeConstraints(m_electricityIconImageView, [&](MASConstraintMaker& make) {
        make.leading().equalTo(mas_trailing(m_connectLabel)).offset(10);
        make.centerY().equalTo(m_connectLabel);
    });
    mas_makeConstraints(m_electricityLabel, [&](MASConstraintMaker& make) {
        make.leading().equalTo(mas_trailing(m_electricityIconImageView)).offset(4);
        make.centerY().equalTo(m_connectLabel);
    });
    mas_makeConstraints(m_reconnectButton, [&](MASConstraintMaker& make) {
        make.left().equalTo(mas_right(m_connectLabel)).offset(kActivateTitleGap - kActivateTouchPadding.left);
        make.centerY().equalTo(m_connectLabel);
    });
}

void QVWMineBraceletTableViewCell::prepareForReuse()
{
    UITableViewCell::prepareForReuse();
    m_connectLabel->setHidden(false);
}

// Takes over the device and refreshes the row from it. A null device is stored, but the views keep
// what they showed. isOnlyOne and bluetoothEnabled are kept for their getters and do not affect
// the look.
void QVWMineBraceletTableViewCell::updateUIWithDevice(const std::shared_ptr<QVDevice>& device, bool isOnlyOne, bool bluetoothEnabled)
{
    m_device = device;
    m_isOnlyOne = isOnlyOne;
    m_bluetoothEnabled = bluetoothEnabled;
    if (!device)
        return;

    // The crop size comes from the picture's constrained side, which is known before layout.
    CGFloat scale = UIScreen::mainScreen().scale();
    // 48 points at a scale of 3 ask for a picture of 144 by 144 pixels; a fractional product is
    // rounded down.
    long pixels = static_cast<long>(std::floor(kIconSide * scale));
    // Stays empty when the device has no picture address or one that cannot be parsed; the
    // placeholder then remains in view.
    std::optional<NSURL> url;
    if (auto text = device->imgUrl(); text && !text->empty())
        if (auto base = NSURL::URLWithString(*text))
            url = qv_urlByAppendingImageCropingParameterWithHeight(*base, pixels, pixels);
    sd_setImageWithURL(*m_iconImageView, url, qv_bluetoothUIImage("DB_device_placeholder"));

    m_deviceNameLabel->setText(device->name());
    processConnectStatuDisplayStrings(device->connectStatus());
    // Hidden unless the device is a band and not the active one. Set in both directions, because a
    // reused cell still carries the state of its previous device.
    m_reconnectButton->setHidden(!(QVWDU_isBandDevice(*device) && !device->isActive()));
    updateBattery();
}

// Takes the kind of device from m_device, so that has to be set first. With no device or no look,
// icon and text are cleared, so that a reused cell does not go on showing an older state.
void QVWMineBraceletTableViewCell::processConnectStatuDisplayStrings(unsigned connectStatus)
{
    auto look = m_device ? connectionLook(*m_device, connectStatus) : std::nullopt;
    m_typeImageView->setImage(look ? qv_bluetoothUIImage(look->icon) : nullptr);
    m_connectLabel->setText(look ? std::optional<std::string>(look->text) : std::nullopt);
}

// Needs m_device to be set; updateUIWithDevice calls it after its own null check.
void QVWMineBraceletTableViewCell::updateBattery()
{
    const auto& device = *m_device;
    auto battery = device.batteryPercentage();
    bool connected = device.connectStatus() == static_cast<unsigned>(JXDeviceConnectStatus::Connected);
    // The charge is shown for an active, connected device that has reported one. A charge of 0
    // counts as reported and reads 0%.
    bool shown = device.isActive() && connected && battery.has_value();
    m_electricityLabel->setHidden(!shown);
    m_electricityIconImageView->setHidden(!shown);
    if (!shown)
        return;
    if (device.isChanging()) {
        m_electricityLabel->setText("充电中...");
        m_electricityIconImageView->setImage(qv_bluetoothUIImage(QVWDU_imageNameForChargingState()));
        return;
    }
    // The icon's bands are fractions of a full battery; the device reports whole percent.
    m_electricityIconImageView->setImage(qv_bluetoothUIImage(QVWDU_powerLevelImageNameForPowerPersentage(*battery / 100.0)));
    // For a battery of 75 the icon above is picked with 75 / 100.0 = 0.75, while the text uses the
    // whole number and reads 75%.
    m_electricityLabel->setText(std::to_string(*battery) + "%");
}

void QVWMineBraceletTableViewCell::reconnectDeviceClickEvent()
{
    // The delegate is held weakly, so a tap after the list screen is gone ends here.
    if (auto delegate = m_delegate.lock())
        delegate->braceletCelldidClickActivtyButton(*this);
}
