/*
 * Turns the outcome of the check before an upgrade into feedback on the caller's screen: a missing
 * network or connection gives a short hint with a fail icon, Bluetooth being off gives an alert,
 * and a pass shows nothing.
 */
#include "OTA/QVWOTAUpgradeCheckHint.h"

#include "NSBundle+QVBluetoothUI.h"
#include "OTA/QVWOTAAppearance.h"
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"

namespace {

constexpr double kQVWHUDMessageShowDuration = 1.5;

} // namespace

std::shared_ptr<TKAlertViewController> qvw_bluetoothNotOpenAlertView(const std::weak_ptr<TKAlertViewControllerDelegate>& delegate)
{
    // The alert has no title; "hint_open_ble" goes in as its message.
    return TKAlertViewController::initWithTitle(std::nullopt, qvw_otaText("hint_open_ble"), delegate, qvw_otaText("device_wifi_to_set_wifi"),
        { qvw_otaText("hint_ok") });
}

void qvw_showUpgradeCheckFailure(UIViewController& screen, QVWOTAUpgradeCheckResult result,
    std::shared_ptr<TKAlertViewController>& bluetoothNotOpenAlertView, const std::weak_ptr<TKAlertViewControllerDelegate>& alertDelegate)
{
    switch (result) {
    case QVWOTAUpgradeCheckResult::NoNetwork:
        showHintMessage(screen, qvw_otaText("hint_net_off"), qv_bluetoothUIImage("OTA_ic_fail"), kQVWHUDMessageShowDuration);
        break;
    case QVWOTAUpgradeCheckResult::BluetoothOff:
        // The slot is the caller's, passed by reference, so a repeated failure reuses the same
        // alert instead of building another.
        if (!bluetoothNotOpenAlertView)
            bluetoothNotOpenAlertView = qvw_bluetoothNotOpenAlertView(alertDelegate);
        // The check can fail again while the alert is still up, and then it is left as it is.
        if (!bluetoothNotOpenAlertView->isVisible())
            bluetoothNotOpenAlertView->show();
        break;
    case QVWOTAUpgradeCheckResult::DeviceNotConnected:
        showHintMessage(screen, qvw_otaText("hint_ble_connect_off"), qv_bluetoothUIImage("OTA_ic_fail"), kQVWHUDMessageShowDuration);
        break;
    case QVWOTAUpgradeCheckResult::CanUpgrade:
        break;
    }
}
