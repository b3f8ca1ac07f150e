#pragma once

#include "OTA/QVWRondelV207HintViewControllerDelegate.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewControllerDelegate.h"
#include "QVDeviceManager/Interface/DeviceManager/ota/QVWOTAUtility.h"
#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

class QVDevice;
class QVWGradientView;
class TKAlertViewController;
class UIButton;
class UIImageView;
class UILabel;
class UITextView;

// The entry of the firmware upgrade: the device, the new version and what it brings, over the
// blue gradient. Its button checks network, Bluetooth and connection, then pushes the
// upgrading screen, or for an older band presents the pairing hint first. It must sit in a
// navigation controller.
class QVWOTAInfoViewController : public QVWBaseViewController, public TKAlertViewControllerDelegate, public QVWRondelV207HintViewControllerDelegate {
public:
    static std::shared_ptr<QVWOTAInfoViewController> make() { return std::make_shared<QVWOTAInfoViewController>(); }

    // Set before the view loads.
    const std::shared_ptr<QVDevice>& deviceInfo() const { return m_deviceInfo; }
    void setDeviceInfo(std::shared_ptr<QVDevice> device) { m_deviceInfo = std::move(device); }
    // The firmware data dictionary ("softwareVersion", "describe", "fileUrl").
    const Value& otaDict() const { return m_otaDict; }
    void setOtaDict(Value dict) { m_otaDict = std::move(dict); }

    // The text under the key; a missing key or a value that is not text counts as missing.
    static std::optional<std::string> textForKey(const Value& dict, const char* key);
    // The heading, then each item of "describe" on a line of its own.
    static std::string featureTextWithDict(const Value& dict);

    void loadView() override;
    void viewDidLoad() override;
    void updateViewConstraints() override;

    void comfirmUpgrade(UIButton* sender);
    // What the check found; the screen reacts as its button would.
    void handleUpgradeCheckResult(QVWOTAUpgradeCheckResult result);

    // QVWRondelV207HintViewControllerDelegate
    void v207ControllerDidProceedToUpgrade(QVWRondelV207HintViewController& controller) override;
    void v207ControllerCancleUpgrade(QVWRondelV207HintViewController& controller) override;

    const std::shared_ptr<QVWGradientView>& gradientView();
    const std::shared_ptr<UIImageView>& firmwareImageView();
    const std::shared_ptr<UILabel>& deviceNameLabel();
    const std::shared_ptr<UILabel>& firmwareVersionLabel();
    const std::shared_ptr<UITextView>& firmwareFeatureTextView();
    const std::shared_ptr<UIButton>& upgradeButton();
    const std::shared_ptr<TKAlertViewController>& otaBluetoothNotOpenAlertView() const { return m_otaBluetoothNotOpenAlertView; }

private:
    void pushUpgradingScreen();

    std::shared_ptr<QVDevice> m_deviceInfo;
    Value m_otaDict;
    bool m_hasAddedConstraints { false };
    std::shared_ptr<QVWGradientView> m_gradientView;
    std::shared_ptr<UIImageView> m_firmwareImageView;
    std::shared_ptr<UILabel> m_deviceNameLabel;
    std::shared_ptr<UILabel> m_firmwareVersionLabel;
    std::shared_ptr<UITextView> m_firmwareFeatureTextView;
    std::shared_ptr<UIButton> m_upgradeButton;
    std::shared_ptr<TKAlertViewController> m_otaBluetoothNotOpenAlertView;
};
