/*
 * Runs one firmware upgrade from download to result and shows it as a ring, a hint text and two
 * buttons. executeUpgradeDeviceProcedure starts a download, its success hands the file to the
 * device manager and starts the watchdog, and transitionToUpgradeViewState closes the run as
 * succeeded or failed. Callbacks come back through relayToMain, which compares the run number it
 * captured with m_run, so raising m_run is what cuts off an older run. m_viewState and
 * m_hasAddedDownloadObserver then keep reports of the current run from acting in the wrong phase.
 * The views are made in loadView and must exist before the first transition.
 */
#include "OTA/QVWOTAUpgradingViewController.h"

#include "Manager/QVDownloadManager.h"
#include "Masonry/UIView+MASAdditions.h"
#include "OTA/QVWOTAAppearance.h"
#include "OTA/QVWOTAInfoViewController.h"
#include "OTA/QVWOTAProgressView.h"
#include "OTA/QVWV207IgnoreParingHintView.h"
#include "QVBluetoothUIKit/BaseView/QVWGradientView.h"
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSAttributedString+QVAdditions.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "QVDeviceManager/ConstantConversion/QVDevice+QVWDeviceUtility.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/DeviceManager/ota/QVWOTAUtility.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "dispatch/DispatchQueue.h"
#include "dispatch/NSTimer.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSNotificationCenter.h"
#include "foundation/NSString.h"
#include "foundation/NSURL.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScreen.h"

#include <algorithm>
#include <cfloat>

namespace {

const std::string kUpgradingKeyPrefix = "OTA_V_2_1.UpgradingVC.";
constexpr CGFloat kShortScreenHeight = 480;
constexpr CGFloat kHintLineSpacing = 7;
// Lower than the required priority of 1000, so the ring gives up its centre position when the gap
// below the hint needs the room.
constexpr UILayoutPriority kRingCentrePriority = 700;
constexpr CGFloat kRingHintGap = 10;
// The hint keeps the bottom buttons' distance from the sides, so its lines never reach them.
constexpr CGFloat kHintSideMargin = 25;
constexpr double kUpgradingFadeDuration = 0.5;
constexpr double kSucceededFadeDuration = 0.95;
// The download fills the ring up to here, the device up to kDeviceShare more.
constexpr long kDownloadShare = 5;
// With kDownloadShare this ends at 95; the last 5 percent appear only when the upgrade succeeds.
constexpr long kDeviceShare = 90;
constexpr int kLongUpgradeDeviceType = 16;
constexpr long long kRondelPlusLowPowerVersion = 800;
// Shown as it stands, while the other hints are looked up through qvw_otaText.
const char* const kLongUpgradeHint = "升级过程将持续约15分钟\n请让设备靠近手机，请勿退出App";

} // namespace

// Deletes the firmware file here as well, because leaving through the abort alert pops the screen
// without removing it.
QVWOTAUpgradingViewController::~QVWOTAUpgradingViewController()
{
    if (m_upgradeTimer)
        m_upgradeTimer->invalidate();
    NSNotificationCenter::defaultCenter().removeObserver(this);
    removeFirmwareFile();
}

long QVWOTAUpgradingViewController::ringProgressForDownload(double percent)
{
    // The cast drops the fraction: 50 gives 2.5 and so 2, 99 gives 4, and 100 gives the full 5.
    // Values outside 0 to 100 are clamped first.
    return static_cast<long>(std::clamp(percent, 0.0, 100.0) / 100 * kDownloadShare);
}

long QVWOTAUpgradingViewController::ringProgressForDevice(long percent)
{
    // Multiplies before dividing, since this is whole-number arithmetic: 33 gives 5 + 2970 / 100 =
    // 34, and 100 gives 95. Dividing the percentage by 100 first would leave the ring at 5 until
    // the very end.
    return kDownloadShare + std::clamp<long>(percent, 0, 100) * kDeviceShare / 100;
}

std::string QVWOTAUpgradingViewController::lowBatteryThreshold(bool isRondelPlus, const std::optional<std::string>& softwareVersionBeforeUpdate)
{
    // The version matters only for a Rondel Plus; any other device gets the fixed value.
    if (!isRondelPlus)
        return "40%";
    // Without at least one character after the first there is no number to read, so the higher
    // threshold applies.
    if (!softwareVersionBeforeUpdate || utf16Length(*softwareVersionBeforeUpdate) < 2)
        return "60%";
    // Skips the first character and reads the number behind it: "V800" gives 800 and "30%", "V799"
    // gives "60%". Text that does not start with a number there reads as 0 and also gives "60%".
    return integerValue(substringFromIndex(*softwareVersionBeforeUpdate, 1)) >= kRondelPlusLowPowerVersion ? "30%" : "60%";
}

// Picks the text from its arguments alone, without touching the screen's state, which is why the
// caller passes in the family, the upgrade mode and the old version.
std::optional<std::string> QVWOTAUpgradingViewController::failedMessage(QVWOTAUpgradeFailedReason reason, bool plusFamily, bool hasEnterDFUMode,
    bool isRondelPlus, const std::optional<std::string>& softwareVersionBeforeUpdate)
{
    const std::string watchFailed = kUpgradingKeyPrefix + "WatchUpgradeFailedHintStr";
    switch (reason) {
    case QVWOTAUpgradeFailedReason::DownloadFailed:
        return qvw_otaText("hint_download_package_fail");
    case QVWOTAUpgradeFailedReason::DeviceUpgradeFailed:
        return qvw_otaText(plusFamily ? watchFailed : "device_ota_fail_connect_us");
    case QVWOTAUpgradeFailedReason::NoDeviceProgress:
        // For the plus family the text is the same whether or not the device reached its upgrade
        // mode; for the others that decides between the two texts.
        if (plusFamily)
            return qvw_otaText(watchFailed);
        return qvw_otaText(hasEnterDFUMode ? "device_ota_fail_connect_us" : kUpgradingKeyPrefix + "EnterDFUFailedHintStr");
    case QVWOTAUpgradeFailedReason::EnterDFUModeFailed:
        return qvw_otaText(plusFamily ? watchFailed : kUpgradingKeyPrefix + "EnterDFUFailedHintStr");
    case QVWOTAUpgradeFailedReason::LowBattery:
        return qvw_otaTextFilling(qvw_otaText(kUpgradingKeyPrefix + "WatchLowPowerHintFormat.%@"), lowBatteryThreshold(isRondelPlus, softwareVersionBeforeUpdate));
    // No reason means no text, and the Failed transition then shows no alert.
    case QVWOTAUpgradeFailedReason::None:
        break;
    }
    return std::nullopt;
}

// A screen without a device counts as outside the family, so it gets no cancel button and the
// general texts.
bool QVWOTAUpgradingViewController::isPlusFamily() const
{
    return m_deviceInfo && QVWOTAUtility::isDeviceOTARondelPlusFamily(*m_deviceInfo);
}

void QVWOTAUpgradingViewController::loadView()
{
    auto root = UIView::make(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);

    m_gradientView = qvw_otaGradientView();
    m_progressView = QVWOTAProgressView::make();
    m_hintMessageLabel = UILabel::make();
    m_hintMessageLabel->setText(qvw_otaText(kUpgradingKeyPrefix + "UpgradingHintStr"));
    m_hintMessageLabel->setFont(UIFont::systemFontOfSize(17));
    m_hintMessageLabel->setTextColor(UIColor::whiteColor());
    m_hintMessageLabel->setTextAlignment(NSTextAlignment::Center);
    m_hintMessageLabel->setNumberOfLines(0);
    auto self = sharedFrom(this);
    // Both buttons start transparent; transitionToUpgradeViewState fades in the one that fits the
    // state.
    m_completeButton = qvw_otaButton("hint_upgrade_finish");
    m_completeButton->setAlpha(0);
    m_completeButton->addTarget(self, &QVWOTAUpgradingViewController::completeUpgrade, UIControlEventTouchUpInside);
    m_cancleButton = qvw_otaButton("cancel");
    m_cancleButton->setAlpha(0);
    m_cancleButton->addTarget(self, &QVWOTAUpgradingViewController::cancleUpgrade, UIControlEventTouchUpInside);
    // The order is the stacking order: the gradient lies behind everything, and the cancel button
    // lies above the complete button, whose frame it shares.
    for (const std::shared_ptr<UIView>& element :
        std::initializer_list<std::shared_ptr<UIView>> { m_gradientView, m_progressView, m_hintMessageLabel, m_completeButton, m_cancleButton })
        root->addSubview(element);
}

void QVWOTAUpgradingViewController::viewDidLoad()
{
    QVWBaseViewController::viewDidLoad();
    m_downloadManager = std::make_shared<QVDownloadManager>();
    // Decided on the firmware the band had before: a successful upgrade moves it out of the family.
    m_olderFamily = m_deviceInfo && QVWOTAUtility::isDeviceRondelButNotRondelPlusAndFirmwareLowerThanV207(*m_deviceInfo);
    // Devices outside the older family have nothing to confirm, so the flag starts true and the
    // upgrade begins at the end of this method. For the older family it waits for the hint's
    // confirm button.
    m_hasShowRondelV207Hint = !m_olderFamily;
    setTitle(qvw_otaText("device_ota_upgrading"));
    // Kept now because storeNewFirmwareVersion may change the stored version later, while the
    // battery threshold depends on the old one.
    m_deviceSoftwareVersionBeforeUpdate = m_deviceInfo ? m_deviceInfo->softwareVersion() : std::nullopt;
    // A device left over from a failed run is already in upgrade mode, before it has reported any
    // progress.
    m_hasEnterDFUMode = m_fromUpdateFailed;
    view()->setNeedsUpdateConstraints();
    NSNotificationCenter::defaultCenter().addObserver(sharedFrom(this), &QVWOTAUpgradingViewController::willEnterForeground,
        UIApplicationWillEnterForegroundNotification);
    navigationItem()->setHidesBackButton(true);
    // Keeps an idle phone from locking itself during the upgrade; viewWillDisappear allows it
    // again.
    UIApplication::sharedApplication().setIdleTimerDisabled(true);
    // Has to follow the setup above: the procedure uses the download manager created here, and its
    // transition may need the flags.
    if (m_hasShowRondelV207Hint)
        executeUpgradeDeviceProcedure();
}

void QVWOTAUpgradingViewController::viewDidAppear(bool animated)
{
    QVWBaseViewController::viewDidAppear(animated);
    m_progressView->startRotation();
    // Shown from here and not from viewDidLoad because it covers the navigation controller's view,
    // bar included. It comes up at each appearance until it has been confirmed.
    if (!m_hasShowRondelV207Hint && navigationController())
        v207HintView()->showInView(navigationController()->view(), true);
}

void QVWOTAUpgradingViewController::viewWillDisappear(bool animated)
{
    QVWBaseViewController::viewWillDisappear(animated);
    UIApplication::sharedApplication().setIdleTimerDisabled(false);
}

void QVWOTAUpgradingViewController::updateViewConstraints()
{
    // UIKit may call this many times; making the constraints again would add duplicates, so later
    // passes go straight to the base class.
    if (!m_hasAddedConstraints) {
        m_hasAddedConstraints = true;
        const auto& root = view();
        bool shortScreen = UIScreen::mainScreen().bounds().size.height <= kShortScreenHeight;
        mas_makeConstraints(m_gradientView, [&](MASConstraintMaker& make) { make.edges().equalTo(root); });
        // Measures the text the label holds now, at the width it will get: a view 375 wide leaves
        // 375 - 2 * 25 = 325. Later texts adjust the kept constraint in
        // updateHintLabelWithMessage.
        CGFloat hintHeight = m_hintMessageLabel->sizeThatFits(CGSizeMake(root->bounds().size.width - 2 * kHintSideMargin, CGFLOAT_MAX)).height;
        mas_makeConstraints(m_hintMessageLabel, [&](MASConstraintMaker& make) {
            make.left().equalTo(root).offset(kHintSideMargin);
            make.right().equalTo(root).offset(-kHintSideMargin);
            make.top().equalTo(root).offset(shortScreen ? 74 : 112);
            m_hintMessageHeightConstraint = make.height().equalTo(hintHeight);
        });
        // Centred where the hint leaves room; a hint of two lines on a short phone pushes the
        // ring down rather than run into it.
        mas_makeConstraints(m_progressView, [&](MASConstraintMaker& make) {
            make.centerX().equalTo(root);
            // The offset moves the ring 20 points below the centre on short screens, where the
            // hint also sits higher, at 74 instead of 112.
            make.centerY().equalTo(root).offset(shortScreen ? 20 : 0).priority(kRingCentrePriority);
            make.top().greaterThanOrEqualTo(mas_bottom(m_hintMessageLabel)).offset(kRingHintGap);
            make.size().equalTo(m_progressView->intrinsicContentSize());
        });
        mas_makeConstraints(m_completeButton, [&](MASConstraintMaker& make) {
            make.left().equalTo(root).offset(25);
            make.right().equalTo(root).offset(-25);
            make.height().equalTo(50);
            make.bottom().equalTo(root).offset(-qvw_otaBottomButtonInset());
        });
        // The two buttons share one place, so their alpha and hidden flags must decide which one
        // is seen and tapped.
        mas_makeConstraints(m_cancleButton, [&](MASConstraintMaker& make) { make.edges().equalTo(m_completeButton); });
    }
    // The base class goes last, as UIKit asks of overrides of this method.
    QVWBaseViewController::updateViewConstraints();
}

const std::shared_ptr<QVWV207IgnoreParingHintView>& QVWOTAUpgradingViewController::v207HintView()
{
    // Built on first use, so the confirm button gets its target exactly once.
    if (!m_v207HintView) {
        m_v207HintView = QVWV207IgnoreParingHintView::initWithFrame(view()->bounds());
        m_v207HintView->confirmButton()->addTarget(
            sharedFrom(this), &QVWOTAUpgradingViewController::didTapV207IgnorePairingViewConfirmButton, UIControlEventTouchUpInside);
    }
    return m_v207HintView;
}

void QVWOTAUpgradingViewController::didTapV207IgnorePairingViewConfirmButton(UIButton*)
{
    v207HintView()->hideAnimated(true);
    // Confirmed once: a later appearance of the screen must not restart a running upgrade.
    m_hasShowRondelV207Hint = true;
    executeUpgradeDeviceProcedure();
}

void QVWOTAUpgradingViewController::willEnterForeground(const NSNotification&)
{
    m_progressView->startRotation();
}

// Serves the first start and every retry. The old file is deleted before its path can be replaced,
// and the run number is raised before relayToMain copies it; the other way round, the new
// callbacks would carry the old number and be dropped.
void QVWOTAUpgradingViewController::executeUpgradeDeviceProcedure()
{
    navigationItem()->setHidesBackButton(true);
    removeFirmwareFile();
    ++m_run;
    transitionToUpgradeViewState(QVWOTAUpgradeViewState::Upgrading);
    // Opens the download phase: progress and success count only while this is true.
    m_hasAddedDownloadObserver = true;
    auto onMain = relayToMain();
    // A missing address is passed on as an empty string.
    m_downloadManager->downloadUrl(
        QVWOTAInfoViewController::textForKey(m_otaDict, kQVWOTADataFileUrlkey).value_or(""), std::nullopt,
        [onMain](double percent) { onMain([percent](QVWOTAUpgradingViewController& self) { self.downloadProgress(percent); }); },
        [onMain](const NSURL& fileURL) {
            // Copies the path out at once, because the work runs later on the main queue, when the
            // URL reference may no longer be valid.
            onMain([path = fileURL.path()](QVWOTAUpgradingViewController& self) { self.downloadSucceeded(path); });
        },
        [onMain](const std::shared_ptr<NSError>&) { onMain([](QVWOTAUpgradingViewController& self) { self.downloadFailed(); }); });
}

// Returns a function that callbacks can keep and call repeatedly. It holds the screen weakly, so
// an unfinished download or upgrade does not keep the screen alive through it.
QVWOTAUpgradingViewController::Relay QVWOTAUpgradingViewController::relayToMain()
{
    std::weak_ptr<QVWOTAUpgradingViewController> weakSelf = weakFrom(this);
    std::uint64_t run = m_run;
    return [weakSelf, run](std::function<void(QVWOTAUpgradingViewController&)> work) {
        dispatch_async(dispatch_get_main_queue(), [weakSelf, run, work = std::move(work)] {
            auto self = weakSelf.lock();
            // Tested when the work runs, not when it is queued, so a report already waiting at the
            // moment of a cancel is dropped too. A first run has number 1; after a failed
            // download, trying again raises m_run to 2 in cancelDeviceUpgrade and to 3 for the new
            // run.
            if (self && self->m_run == run)
                work(*self);
        });
    };
}

void QVWOTAUpgradingViewController::downloadProgress(double percent)
{
    // Progress that arrives after the download has ended would pull the ring back to 5 or below.
    if (!m_hasAddedDownloadObserver)
        return;
    m_progressView->setProgress(ringProgressForDownload(percent), true);
}

void QVWOTAUpgradingViewController::downloadSucceeded(const std::string& filePath)
{
    if (!m_hasAddedDownloadObserver)
        return;
    // Closes the download phase before the device phase starts, so a repeated success cannot start
    // a second device upgrade.
    m_hasAddedDownloadObserver = false;
    // Kept so that removeFirmwareFile can find the file in whichever way the run ends.
    m_firmwareFilePath = filePath;
    // Starts before the device has said anything, so a device that never reports is caught as
    // well.
    startTimer();
    // The run number is not raised here: download and device phase are one run, and a cancel ends
    // both.
    auto onMain = relayToMain();
    QVDeviceManager::shareInstance()->upgradDevice(
        m_deviceInfo ? m_deviceInfo->id().value_or("") : std::string(), filePath,
        [onMain](int percent) { onMain([percent](QVWOTAUpgradingViewController& self) { self.deviceComponentOtaUpgradePercent(percent); }); },
        [onMain](int result) { onMain([result](QVWOTAUpgradingViewController& self) { self.deviceUpgradeFinished(result); }); });
}

void QVWOTAUpgradingViewController::downloadFailed()
{
    m_hasAddedDownloadObserver = false;
    transitionToUpgradeViewState(QVWOTAUpgradeViewState::Failed, QVWOTAUpgradeFailedReason::DownloadFailed);
}

void QVWOTAUpgradingViewController::deviceComponentOtaUpgradePercent(long percent)
{
    // Once the run has ended, a late report must neither move the ring nor start the watchdog
    // again.
    if (m_viewState != QVWOTAUpgradeViewState::Upgrading)
        return;
    // A device that reports progress is in its upgrade mode.
    m_hasEnterDFUMode = true;
    // Each report gives the device a full kUpgradeTimeout again, so an upgrade of many minutes
    // passes as long as no silence lasts that long.
    startTimer();
    m_progressView->setProgress(ringProgressForDevice(percent), true);
}

void QVWOTAUpgradingViewController::deviceUpgradeFinished(int result)
{
    if (m_viewState != QVWOTAUpgradeViewState::Upgrading)
        return;
    // Zero is success; every other result fails the upgrade with the same reason.
    if (result == 0)
        transitionToUpgradeViewState(QVWOTAUpgradeViewState::Succeeded);
    else
        transitionToUpgradeViewState(QVWOTAUpgradeViewState::Failed, QVWOTAUpgradeFailedReason::DeviceUpgradeFailed);
}

void QVWOTAUpgradingViewController::startTimer()
{
    // The old timer must be stopped first; replacing the pointer alone would leave it scheduled,
    // and it could end a healthy run.
    if (m_upgradeTimer)
        m_upgradeTimer->invalidate();
    // The timer's block holds the screen weakly, so a running watchdog does not delay the screen's
    // destruction.
    std::weak_ptr<QVWOTAUpgradingViewController> weakSelf = weakFrom(this);
    m_upgradeTimer = NSTimer::scheduledTimerWithTimeInterval(kUpgradeTimeout, false, [weakSelf](NSTimer& timer) {
        if (auto self = weakSelf.lock())
            self->upgradeTimeOut(timer);
    });
}

void QVWOTAUpgradingViewController::cancleTimer()
{
    if (m_upgradeTimer)
        m_upgradeTimer->invalidate();
    m_upgradeTimer = nullptr;
}

void QVWOTAUpgradingViewController::upgradeTimeOut(NSTimer&)
{
    // The timer fires once and is spent by now, so dropping the pointer is enough.
    m_upgradeTimer = nullptr;
    // Comes before the transition, so nothing the old run still reports can reach the failed
    // screen.
    cancelDeviceUpgrade();
    transitionToUpgradeViewState(QVWOTAUpgradeViewState::Failed, QVWOTAUpgradeFailedReason::NoDeviceProgress);
}

void QVWOTAUpgradingViewController::cancelDeviceUpgrade()
{
    // Raised before the call, so an answer the device manager gives to the cancel already belongs
    // to an old run.
    ++m_run;
    QVDeviceManager::shareInstance()->cancelUpgradeDevice(m_deviceInfo ? m_deviceInfo->mac() : std::string());
}

// The one place where m_viewState changes. Each case sets it first and then brings title, ring,
// hint and buttons into line; the two end states also stop the watchdog and delete the firmware
// file.
void QVWOTAUpgradingViewController::transitionToUpgradeViewState(QVWOTAUpgradeViewState state, QVWOTAUpgradeFailedReason reason)
{
    switch (state) {
    case QVWOTAUpgradeViewState::Upgrading: {
        m_viewState = state;
        setTitle(qvw_otaText("device_ota_upgrading"));
        // Takes the ring back from wherever an earlier failed run left it.
        m_progressView->setProgress(0, true);
        // This device type gets its own hint before the plus family is considered.
        if (m_deviceInfo && QVWDU_deviceType(*m_deviceInfo) == kLongUpgradeDeviceType)
            updateHintLabelWithMessage(kLongUpgradeHint);
        else
            updateHintLabelWithMessage(qvw_otaText(kUpgradingKeyPrefix + (isPlusFamily() ? "RondelPlusUpgradeTimeStr" : "UpgradingHintStr")));
        // Undoes the hiding done by the Succeeded case; the alpha below then decides whether the
        // button shows.
        m_cancleButton->setHidden(false);
        // Only the plus family can stop an upgrade that has begun.
        CGFloat cancelAlpha = isPlusFamily() ? 1 : 0;
        // The animation holds the two buttons rather than the screen, so it does not extend the
        // screen's life.
        auto cancel = m_cancleButton;
        auto complete = m_completeButton;
        UIView::animateWithDuration(kUpgradingFadeDuration, 0, UIViewAnimationOptionCurveEaseOut,
            [cancel, complete, cancelAlpha] {
                cancel->setAlpha(cancelAlpha);
                complete->setAlpha(0);
            },
            nullptr);
        break;
    }
    case QVWOTAUpgradeViewState::Succeeded: {
        m_viewState = state;
        // upgradeTimeOut does not look at the state, so a watchdog left running would turn this
        // success into a failure up to 120 seconds later.
        cancleTimer();
        removeFirmwareFile();
        storeNewFirmwareVersion();
        setTitle(qvw_otaText("hint_device_update_success"));
        m_progressView->setProgress(100, true);
        updateHintLabelWithMessage(qvw_otaText("hint_device_upgrade_success"));
        auto cancel = m_cancleButton;
        auto complete = m_completeButton;
        UIView::animateWithDuration(kSucceededFadeDuration, 0, UIViewAnimationOptionCurveEaseOut,
            [cancel, complete] {
                cancel->setAlpha(0);
                complete->setAlpha(1);
            },
            nullptr);
        // Takes effect at once, without waiting for the fade, so the cancel button on top cannot
        // catch taps meant for the complete button.
        m_cancleButton->setHidden(true);
        m_completeButton->setHidden(false);
        // Uses the answer from viewDidLoad, since the version stored a few lines above may already
        // have changed what the device counts as.
        if (m_olderFamily) {
            m_rondelV207RestartBluetoothAlrtView = TKAlertViewController::initWithTitle(qvw_otaText("device_restart_bluetooth2"),
                qvw_otaText("device_upgrade_success"), weakFrom(this), std::nullopt, { qvw_otaText("location_on_btn2") });
            m_rondelV207RestartBluetoothAlrtView->show();
        }
        break;
    }
    case QVWOTAUpgradeViewState::Failed: {
        m_viewState = state;
        cancleTimer();
        removeFirmwareFile();
        // A device left in its upgrade mode can take the same firmware again later.
        if (m_hasEnterDFUMode && !isPlusFamily() && m_deviceInfo)
            QVWOTAUtility::storeOTADataDict(m_otaDict, m_deviceInfo->id(), m_deviceInfo->softwareVersion());
        // The ring stays where it stopped; the alert explains the failure. The battery text is
        // worked out from the version saved before the upgrade.
        auto message = failedMessage(reason, isPlusFamily(), m_hasEnterDFUMode, m_deviceInfo && QVWOTAUtility::isDeviceRondelPlus(*m_deviceInfo),
            m_deviceSoftwareVersionBeforeUpdate);
        if (message)
            showFailedAlertWithMessage(*message);
        break;
    }
    }
}

void QVWOTAUpgradingViewController::showFailedAlertWithMessage(const std::string& message)
{
    // An alert still on screen is taken down without animation before its pointer is replaced;
    // afterwards its buttons would no longer match any alert in alertViewClickedButtonAtIndex.
    if (m_otaFialedAlertView && m_otaFialedAlertView->isVisible())
        m_otaFialedAlertView->dismissAnimated(false);
    // The order of the buttons is fixed by alertViewClickedButtonAtIndex: index 0 leaves, index 1
    // starts again.
    m_otaFialedAlertView = TKAlertViewController::initWithTitle(qvw_otaText("device_ota_fail_title"), std::string(), weakFrom(this), std::nullopt,
        { qvw_otaText("hint_exit_upgrade"), qvw_otaText("hint_re_upgrade") });
    // Leaving or starting again are the only ways on.
    m_otaFialedAlertView->setDismissWhenTapWindow(false);
    m_otaFialedAlertView->setMessage(message);
    m_otaFialedAlertView->show();
}

// Records the version named in the upgrade data, not one read back from the device. Without a
// version text or a device row nothing is written.
void QVWOTAUpgradingViewController::storeNewFirmwareVersion()
{
    auto version = QVWOTAInfoViewController::textForKey(m_otaDict, kQVWOTADataSoftwareVersionKey);
    auto row = m_deviceInfo ? m_deviceInfo->device() : nullptr;
    if (version && !version->empty() && row)
        QVDeviceManager::shareInstance()->updateDeviceVersion(*version, row);
}

void QVWOTAUpgradingViewController::removeFirmwareFile()
{
    // Without a path there is nothing to do, and the reset below makes repeated calls harmless: an
    // end state, a retry and the destructor may each call this for the same run.
    if (!m_firmwareFilePath)
        return;
    NSFileManager::defaultManager().removeItemAtPath(*m_firmwareFilePath);
    m_firmwareFilePath.reset();
}

void QVWOTAUpgradingViewController::updateHintLabelWithMessage(const std::optional<std::string>& message)
{
    // A missing message clears the label.
    m_hintMessageLabel->setAttributedText(qv_attributedStringWithString(
        message.value_or(""), UIFont::systemFontOfSize(18), UIColor::whiteColor(), kHintLineSpacing, NSTextAlignment::Center));
    // Null until the first updateViewConstraints, for instance when viewDidLoad starts the
    // upgrade; that first pass then measures the text set here. Afterwards offset sets the
    // constraint's constant, so the new height replaces the old one.
    if (m_hintMessageHeightConstraint) {
        CGFloat width = view()->bounds().size.width - 2 * kHintSideMargin;
        m_hintMessageHeightConstraint->offset(m_hintMessageLabel->sizeThatFits(CGSizeMake(width, CGFLOAT_MAX)).height);
    }
}

const std::shared_ptr<TKAlertViewController>& QVWOTAUpgradingViewController::watchAbortUpgradeAlertView()
{
    // Made once and reused for each tap on cancel; index 0 keeps the upgrade going and index 1
    // aborts it.
    if (!m_watchAbortUpgradeAlertView)
        m_watchAbortUpgradeAlertView = TKAlertViewController::initWithTitle(qvw_otaText("hint_quit_update_device"),
            qvw_otaText(kUpgradingKeyPrefix + "WatchCancleUpgradeHintStr"), weakFrom(this), std::nullopt, { qvw_otaText("cancel"), qvw_otaText("sure") });
    return m_watchAbortUpgradeAlertView;
}

void QVWOTAUpgradingViewController::completeUpgrade(UIButton*)
{
    popOut();
}

// Only asks; the upgrade and its watchdog go on while the alert is open, until index 1 is chosen.
void QVWOTAUpgradingViewController::cancleUpgrade(UIButton*)
{
    if (!watchAbortUpgradeAlertView()->isVisible())
        watchAbortUpgradeAlertView()->show();
}

void QVWOTAUpgradingViewController::popOut()
{
    // Stops the watchdog first, so it cannot raise a failure alert while the screen is sliding
    // away. Without a navigation controller this is all that happens.
    cancleTimer();
    if (auto navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
}

void QVWOTAUpgradingViewController::alertViewClickedButtonAtIndex(TKAlertViewController& alert, long index)
{
    if (&alert == m_otaFialedAlertView.get()) {
        // This may release the last reference to the alert, so the parameter must not be used
        // after it.
        m_otaFialedAlertView = nullptr;
        if (index == 0) {
            popOut();
        } else if (index == 1) {
            // The failed run may still be active on the device side, so it is told to stop before
            // the new download begins.
            cancelDeviceUpgrade();
            executeUpgradeDeviceProcedure();
        }
    } else if (&alert == m_watchAbortUpgradeAlertView.get()) {
        // Any other index leaves the run untouched. The abort alert is kept for the next tap,
        // unlike the other two.
        if (index == 1) {
            cancelDeviceUpgrade();
            popOut();
        }
    } else if (&alert == m_rondelV207RestartBluetoothAlrtView.get()) {
        m_rondelV207RestartBluetoothAlrtView = nullptr;
    }
}
