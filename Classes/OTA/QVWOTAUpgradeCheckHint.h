#pragma once

#include "QVDeviceManager/Interface/DeviceManager/ota/QVWOTAUtility.h"

#include <memory>

class TKAlertViewController;
class TKAlertViewControllerDelegate;
class UIViewController;

// What a screen shows when the check before an upgrade fails: an icon hint for a missing
// network or connection, the Bluetooth-off alert (made on first use and kept in the screen's
// slot) for Bluetooth. Nothing for a pass or an unknown result.
void qvw_showUpgradeCheckFailure(UIViewController& screen, QVWOTAUpgradeCheckResult result,
    std::shared_ptr<TKAlertViewController>& bluetoothNotOpenAlertView, const std::weak_ptr<TKAlertViewControllerDelegate>& alertDelegate);

// "hint_open_ble" with "device_wifi_to_set_wifi" (index 0) and "hint_ok" (index 1); both only close it.
std::shared_ptr<TKAlertViewController> qvw_bluetoothNotOpenAlertView(const std::weak_ptr<TKAlertViewControllerDelegate>& delegate);
