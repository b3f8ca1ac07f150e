/*
 * Shows the device and its new firmware, and leads from the upgrade button to the upgrading
 * screen. The views are created by their getters when loadView first asks for them, filled once in
 * viewDidLoad and placed in updateViewConstraints, so the device and the dictionary have to be set
 * before the view loads. A press shows an activity indicator and starts the check, whose result
 * arrives in handleUpgradeCheckResult. That either reports a failure, presents the hint for an
 * older band, or pushes the next screen. From the hint, the delegate methods continue or cancel
 * the same path.
 */
#include "OTA/QVWOTAInfoViewController.h"

#include "Masonry/UIView+MASAdditions.h"
#include "NSBundle+QVBluetoothUI.h"
#include "OTA/QVWOTAAppearance.h"
#include "OTA/QVWOTAUpgradeCheckHint.h"
#include "OTA/QVWOTAUpgradingViewController.h"
#include "OTA/QVWRondelV207HintViewController.h"
#include "QVBluetoothUIKit/BaseView/QVWGradientView.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSAttributedString+QVAdditions.h"
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "foundation/NSString.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScreen.h"
#include "uikit/UITextView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CGFloat kFeatureLineSpacing = 7;
constexpr CGFloat kTextFontSize = 18;
constexpr CGFloat kTextLineHeight = 18;

std::shared_ptr<UILabel> boldWhiteLabel()
{
    auto label = UILabel::make();
    label->setFont(UIFont::boldSystemFontOfSize(kTextFontSize));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    return label;
}

} // namespace

// Tests the type at both levels, so a dictionary that was never set or a value of the wrong kind
// gives nullopt rather than an error. A "softwareVersion" stored as the number 2 instead of the
// text "2" therefore counts as missing.
std::optional<std::string> QVWOTAInfoViewController::textForKey(const Value& dict, const char* key)
{
    if (!dict.is_object())
        return std::nullopt;
    auto entry = dict.find(key);
    if (entry == dict.end() || !entry->is_string())
        return std::nullopt;
    return entry->get<std::string>();
}

// Each line, the heading included, ends with a line break: items A and B give the heading, A and B
// on three lines. Without a usable "describe" the heading stands alone.
std::string QVWOTAInfoViewController::featureTextWithDict(const Value& dict)
{
    std::string text = qvw_otaText("device_update_good_point") + "\n";
    if (auto describe = textForKey(dict, kQVWOTADataDescribeKey))
        for (const auto& item : componentsSeparatedByString(*describe, kQVWOTADataDescribeStringSeparator))
            text += item + "\n";
    return text;
}

void QVWOTAInfoViewController::loadView()
{
    auto root = UIView::make(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);
    // Calling the getters here creates the views; updateViewConstraints later uses the members
    // directly and relies on that. The gradient comes first so that it lies behind the others.
    for (const std::shared_ptr<UIView>& element : std::initializer_list<std::shared_ptr<UIView>> { gradientView(), firmwareImageView(),
             deviceNameLabel(), firmwareVersionLabel(), firmwareFeatureTextView(), upgradeButton() })
        root->addSubview(element);
}

void QVWOTAInfoViewController::viewDidLoad()
{
    QVWBaseViewController::viewDidLoad();
    setTitle(qvw_otaText("title_device_update"));
    // The texts are read only here. A device or dictionary set after this point does not change
    // what the labels show, and a missing one leaves its label empty.
    deviceNameLabel()->setText(m_deviceInfo ? m_deviceInfo->name() : std::string());
    firmwareVersionLabel()->setText(textForKey(m_otaDict, kQVWOTADataSoftwareVersionKey).value_or(""));
    // The attributed text brings its own font, colour and line spacing, which take the place of
    // those the getter gave the text view.
    firmwareFeatureTextView()->setAttributedText(
        qv_attributedStringWithString(featureTextWithDict(m_otaDict), UIFont::systemFontOfSize(16), UIColor::whiteColor(), kFeatureLineSpacing));
    // Asks for a constraint pass, which is what brings updateViewConstraints to place the views.
    view()->setNeedsUpdateConstraints();
}

void QVWOTAInfoViewController::updateViewConstraints()
{
    // This method can run many times while the screen lives, and each run of the block would add
    // another set of constraints.
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        const auto& root = view();
        mas_makeConstraints(m_gradientView, [&](MASConstraintMaker& make) { make.edges().equalTo(root); });
        auto image = m_firmwareImageView->image();
        mas_makeConstraints(m_firmwareImageView, [&](MASConstraintMaker& make) {
            make.centerX().equalTo(root);
            make.top().equalTo(root).offset(112);
            make.size().equalTo(image ? image->size() : CGSizeZero);
        });
        mas_makeConstraints(m_deviceNameLabel, [&](MASConstraintMaker& make) {
            make.left().right().equalTo(root);
            // A font line of 21.5 is rounded up to 22 and wins over 18; one of 17.2 becomes 18 and
            // changes nothing.
            make.top().equalTo(mas_bottom(m_firmwareImageView)).offset(17);
            // A name's letters may reach below the line (a Q's tail): where the font's line is
            // taller than the layout's, the name gets the font's.
            make.height().equalTo(std::max(kTextLineHeight, std::ceil(m_deviceNameLabel->font()->lineHeight())));
        });
        mas_makeConstraints(m_firmwareVersionLabel, [&](MASConstraintMaker& make) {
            make.left().right().equalTo(root);
            make.top().equalTo(mas_bottom(m_deviceNameLabel)).offset(11);
            make.height().equalTo(kTextLineHeight);
        });
        mas_makeConstraints(m_upgradeButton, [&](MASConstraintMaker& make) {
            make.left().equalTo(root).offset(25);
            make.right().equalTo(root).offset(-25);
            make.height().equalTo(50);
            // Offsets grow downwards, so the inset is negated to lift the button above the bottom
            // edge: by 34 on a tall phone, by 10 elsewhere.
            make.bottom().equalTo(root).offset(-qvw_otaBottomButtonInset());
        });
        // Fills the space between the version and the button. It has no height of its own, so a
        // description longer than that space has to scroll.
        mas_makeConstraints(m_firmwareFeatureTextView, [&](MASConstraintMaker& make) {
            make.left().equalTo(root).offset(20);
            make.right().equalTo(root).offset(-20);
            make.top().equalTo(mas_bottom(m_firmwareVersionLabel)).offset(30);
            make.bottom().equalTo(mas_top(m_upgradeButton)).offset(-20);
        });
    }
    QVWBaseViewController::updateViewConstraints();
}

const std::shared_ptr<QVWGradientView>& QVWOTAInfoViewController::gradientView()
{
    if (!m_gradientView)
        m_gradientView = qvw_otaGradientView();
    return m_gradientView;
}

const std::shared_ptr<UIImageView>& QVWOTAInfoViewController::firmwareImageView()
{
    if (!m_firmwareImageView) {
        m_firmwareImageView = UIImageView::make();
        m_firmwareImageView->setImage(qv_bluetoothUIImage("OTA_ic_Equipment upgrade ic_up"));
        m_firmwareImageView->setContentMode(UIViewContentMode::Center);
    }
    return m_firmwareImageView;
}

const std::shared_ptr<UILabel>& QVWOTAInfoViewController::deviceNameLabel()
{
    if (!m_deviceNameLabel)
        m_deviceNameLabel = boldWhiteLabel();
    return m_deviceNameLabel;
}

const std::shared_ptr<UILabel>& QVWOTAInfoViewController::firmwareVersionLabel()
{
    if (!m_firmwareVersionLabel)
        m_firmwareVersionLabel = boldWhiteLabel();
    return m_firmwareVersionLabel;
}

const std::shared_ptr<UITextView>& QVWOTAInfoViewController::firmwareFeatureTextView()
{
    if (!m_firmwareFeatureTextView) {
        m_firmwareFeatureTextView = UITextView::make();
        m_firmwareFeatureTextView->setFont(UIFont::systemFontOfSize(16));
        m_firmwareFeatureTextView->setTextColor(UIColor::whiteColor());
        m_firmwareFeatureTextView->setBackgroundColor(UIColor::clearColor());
        m_firmwareFeatureTextView->setEditable(false);
        m_firmwareFeatureTextView->setSelectable(true);
    }
    return m_firmwareFeatureTextView;
}

const std::shared_ptr<UIButton>& QVWOTAInfoViewController::upgradeButton()
{
    if (!m_upgradeButton) {
        m_upgradeButton = qvw_otaButton("hint_upgrade");
        // The target is added together with the creation, so repeated calls of the getter do not
        // register the action twice and a press starts one check.
        m_upgradeButton->addTarget(sharedFrom(this), &QVWOTAInfoViewController::comfirmUpgrade, UIControlEventTouchUpInside);
    }
    return m_upgradeButton;
}

// The indicator goes up before the check starts, because the callback takes it down again. The
// callback holds only a weak pointer: a check still running does not keep a closed screen alive,
// and its result is then ignored.
void QVWOTAInfoViewController::comfirmUpgrade(UIButton*)
{
    showActivityIndicatorHUDWithMessage(*this, "");
    std::weak_ptr<QVWOTAInfoViewController> weakSelf = weakFrom(this);
    QVWOTAUtility::canUpgradeDevice(m_deviceInfo, [weakSelf](QVWOTAUpgradeCheckResult result) {
        if (auto self = weakSelf.lock())
            self->handleUpgradeCheckResult(result);
    });
}

// Takes the indicator down first, whatever the result, so that it does not stay behind an alert,
// the hint or the next screen. Failures are handled before the band is looked at, so the hint
// appears only when the upgrade could go ahead.
void QVWOTAInfoViewController::handleUpgradeCheckResult(QVWOTAUpgradeCheckResult result)
{
    hideActivityIndicatorHUD(*this);
    if (result != QVWOTAUpgradeCheckResult::CanUpgrade) {
        qvw_showUpgradeCheckFailure(*this, result, m_otaBluetoothNotOpenAlertView, weakFrom(this));
        return;
    }
    // The null test has to come first, as the helper takes the device by reference. Without a
    // device the hint is skipped.
    if (m_deviceInfo && QVWOTAUtility::isDeviceRondelButNotRondelPlusAndFirmwareLowerThanV207(*m_deviceInfo)) {
        std::weak_ptr<QVWRondelV207HintViewControllerDelegate> delegate = weakFrom(this);
        presentViewController(QVWRondelV207HintViewController::wrappInUINavigationControllerWithDelegate(delegate, m_deviceInfo), true, nullptr);
        // The upgrade pauses here; it goes on only if the hint calls
        // v207ControllerDidProceedToUpgrade.
        return;
    }
    pushUpgradingScreen();
}

// Reached directly after a successful check, or by way of the hint. The data is handed over before
// the push, since pushing can load the new screen's view. Outside a navigation controller the new
// screen is simply released and nothing appears.
void QVWOTAInfoViewController::pushUpgradingScreen()
{
    auto upgrading = QVWOTAUpgradingViewController::make();
    upgrading->setDeviceInfo(m_deviceInfo);
    upgrading->setOtaDict(m_otaDict);
    if (auto navigation = navigationController())
        navigation->pushViewController(upgrading, true);
}

void QVWOTAInfoViewController::v207ControllerDidProceedToUpgrade(QVWRondelV207HintViewController&)
{
    std::weak_ptr<QVWOTAInfoViewController> weakSelf = weakFrom(this);
    // The push waits until the hint has gone; done earlier, it would take place underneath the
    // presented screen. The weak pointer covers a controller released during the animation.
    dismissViewControllerAnimated(true, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->pushUpgradingScreen();
    });
}

// Only closes the hint. The device and the dictionary are kept, so the button can start a new
// check.
void QVWOTAInfoViewController::v207ControllerCancleUpgrade(QVWRondelV207HintViewController&)
{
    dismissViewControllerAnimated(true, nullptr);
}
