#pragma once

#include "OTA/QVWOTAUpgradeViewState.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewControllerDelegate.h"
#include "foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class MASConstraint;
class NSNotification;
class NSTimer;
class NSURL;
class QVDevice;
class QVDownloadManager;
class QVWGradientView;
class QVWOTAProgressView;
class QVWV207IgnoreParingHintView;
class TKAlertViewController;
class UIButton;
class UILabel;

// Follows one firmware upgrade: downloads the file (0-5 % of the ring), hands it to the device
// through the hub (5-95 %), guards the device phase with a watchdog, and ends succeeded or
// failed. It can be left only through its own buttons and alerts, which pop to the root.
class QVWOTAUpgradingViewController : public QVWBaseViewController, public TKAlertViewControllerDelegate {
public:
    // No device report for this long ends the upgrade.
    static constexpr double kUpgradeTimeout = 120;

    static std::shared_ptr<QVWOTAUpgradingViewController> make() { return std::make_shared<QVWOTAUpgradingViewController>(); }
    ~QVWOTAUpgradingViewController() override;

    // Set before the view loads.
    const std::shared_ptr<QVDevice>& deviceInfo() const { return m_deviceInfo; }
    void setDeviceInfo(std::shared_ptr<QVDevice> device) { m_deviceInfo = std::move(device); }
    const Value& otaDict() const { return m_otaDict; }
    void setOtaDict(Value dict) { m_otaDict = std::move(dict); }
    // The device is still in upgrade mode from an earlier failed run.
    bool fromUpdateFailed() const { return m_fromUpdateFailed; }
    void setFromUpdateFailed(bool fromUpdateFailed) { m_fromUpdateFailed = fromUpdateFailed; }

    // Where the ring stands for the download's percentage (0-5) and the device's (5-95).
    static long ringProgressForDownload(double percent);
    static long ringProgressForDevice(long percent);
    // The failure text for the reason; nullopt for a reason outside 1 to 5.
    static std::optional<std::string> failedMessage(QVWOTAUpgradeFailedReason reason, bool plusFamily, bool hasEnterDFUMode, bool isRondelPlus,
        const std::optional<std::string>& softwareVersionBeforeUpdate);
    // "60%", "30%" or "40%": the battery a device needs before it may upgrade.
    static std::string lowBatteryThreshold(bool isRondelPlus, const std::optional<std::string>& softwareVersionBeforeUpdate);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void updateViewConstraints() override;

    // The device's progress in whole percent; restarts the watchdog.
    void deviceComponentOtaUpgradePercent(long percent);
    void transitionToUpgradeViewState(QVWOTAUpgradeViewState state, QVWOTAUpgradeFailedReason reason = QVWOTAUpgradeFailedReason::None);
    // Starts, or starts again, with a new download.
    void executeUpgradeDeviceProcedure();
    void startTimer();
    void cancleTimer();
    void upgradeTimeOut(NSTimer& timer);
    void updateHintLabelWithMessage(const std::optional<std::string>& message);
    void popOut();

    void completeUpgrade(UIButton* sender);
    void cancleUpgrade(UIButton* sender);
    void didTapV207IgnorePairingViewConfirmButton(UIButton* sender);
    void willEnterForeground(const NSNotification& notification);

    // TKAlertViewControllerDelegate: the three alerts, told apart by identity.
    void alertViewClickedButtonAtIndex(TKAlertViewController& alert, long index) override;

    QVWOTAUpgradeViewState viewState() const { return m_viewState; }
    bool hasEnterDFUMode() const { return m_hasEnterDFUMode; }
    bool hasShowRondelV207Hint() const { return m_hasShowRondelV207Hint; }
    const std::optional<std::string>& deviceSoftwareVersionBeforeUpdate() const { return m_deviceSoftwareVersionBeforeUpdate; }
    // The downloaded firmware file while the device phase runs; removed when it ends.
    const std::optional<std::string>& firmwareFilePath() const { return m_firmwareFilePath; }
    const std::shared_ptr<NSTimer>& upgradeTimer() const { return m_upgradeTimer; }
    const std::shared_ptr<QVWGradientView>& gradientView() const { return m_gradientView; }
    const std::shared_ptr<QVWOTAProgressView>& progressView() const { return m_progressView; }
    const std::shared_ptr<UILabel>& hintMessageLabel() const { return m_hintMessageLabel; }
    const std::shared_ptr<UIButton>& completeButton() const { return m_completeButton; }
    const std::shared_ptr<UIButton>& cancleButton() const { return m_cancleButton; }
    const std::shared_ptr<TKAlertViewController>& otaFialedAlertView() const { return m_otaFialedAlertView; }
    const std::shared_ptr<TKAlertViewController>& watchAbortUpgradeAlertView();
    const std::shared_ptr<TKAlertViewController>& rondelV207RestartBluetoothAlrtView() const { return m_rondelV207RestartBluetoothAlrtView; }
    const std::shared_ptr<QVWV207IgnoreParingHintView>& v207HintView();

private:
    // Runs work on the main queue for this run of the procedure, unless the screen is gone or
    // another run has begun since.
    using Relay = std::function<void(std::function<void(QVWOTAUpgradingViewController&)>)>;
    Relay relayToMain();
    bool isPlusFamily() const;
    void downloadProgress(double percent);
    void downloadSucceeded(const std::string& filePath);
    void downloadFailed();
    void deviceUpgradeFinished(int result);
    // Asks the hub to stop the device's upgrade; what that run still reports is dropped.
    void cancelDeviceUpgrade();
    void storeNewFirmwareVersion();
    void removeFirmwareFile();
    void showFailedAlertWithMessage(const std::string& message);

    std::shared_ptr<QVDevice> m_deviceInfo;
    Value m_otaDict;
    bool m_fromUpdateFailed { false };

    bool m_olderFamily { false };
    bool m_hasShowRondelV207Hint { false };
    bool m_hasEnterDFUMode { false };
    bool m_hasAddedDownloadObserver { false };
    std::optional<std::string> m_deviceSoftwareVersionBeforeUpdate;
    std::shared_ptr<QVDownloadManager> m_downloadManager;
    std::shared_ptr<NSTimer> m_upgradeTimer;
    bool m_hasAddedConstraints { false };
    QVWOTAUpgradeViewState m_viewState { QVWOTAUpgradeViewState::Upgrading };
    // Counts runs of the procedure; callbacks of an earlier or cancelled run are dropped.
    std::uint64_t m_run { 0 };
    std::optional<std::string> m_firmwareFilePath;

    std::shared_ptr<QVWGradientView> m_gradientView;
    std::shared_ptr<QVWOTAProgressView> m_progressView;
    std::shared_ptr<UILabel> m_hintMessageLabel;
    std::shared_ptr<MASConstraint> m_hintMessageHeightConstraint;
    std::shared_ptr<UIButton> m_completeButton;
    std::shared_ptr<UIButton> m_cancleButton;
    std::shared_ptr<TKAlertViewController> m_otaFialedAlertView;
    std::shared_ptr<TKAlertViewController> m_watchAbortUpgradeAlertView;
    std::shared_ptr<TKAlertViewController> m_rondelV207RestartBluetoothAlrtView;
    std::shared_ptr<QVWV207IgnoreParingHintView> m_v207HintView;
};
