/*
 * Takes a wristband through a firmware upgrade, from the server's offer to the finish button, with
 * a picture at each stage. Two roads share the first steps, which ask the server for an offer and
 * push the info screen with it. One adds the host's pop-up, Bluetooth switched off, a failed
 * download and a failure on the band before it succeeds; the other follows the extra steps of an
 * older band. Each upgrade attempt follows what was scripted in the simulator beforehand, so a
 * script has to be set before the tap that starts its attempt. The helpers return the reason for a
 * failure, or nothing when all went well.
 */
#include "DemoFirmwareRoad.h"

#include "DemoKitTour.h"
#include "DemoPacer.h"

#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "JXBluetooth/JXDeviceManagerProtocol.h"
#include "JXBluetooth/JXSimulator.h"
#include "OTA/QVWNewFirmwareView.h"
#include "OTA/QVWOTAInfoViewController.h"
#include "OTA/QVWOTAProgressView.h"
#include "OTA/QVWOTAUpgradingViewController.h"
#include "OTA/QVWRondelV207HintViewController.h"
#include "OTA/QVWV207IgnoreParingHintView.h"
#include "QVBluetoothUIKit/BaseView/QVWButton.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/DeviceManager/ota/QVWOTAUtility.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "foundation/NSString.h"
#include "uikit/TouchInjector.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIWindow.h"

#include <algorithm>

namespace {

// The server answers a firmware check, and a device comes back after Bluetooth, within this.
constexpr double kServerWait = 30;
// The longest a download or a part of an upgrade takes before it fails or goes on.
constexpr double kTransferWait = 60;
// The longest a whole upgrade takes: ten percent a second, and the restart.
constexpr double kUpgradeWait = 150;
// The ring's percentage at which the user sees the upgrade under way.
constexpr int kUnderWayPercent = 40;

}

DemoFirmwareRoad::DemoFirmwareRoad(DemoPacer& pacer, UIWindow& window, UINavigationController& navigation, Picture picture, FaultSetter fault)
    : DemoRoad(pacer, window, navigation, std::move(picture))
    , m_fault(std::move(fault))
    , m_devices(m_finger)
{
}

// Turns the callback's answer into a return value by letting the pacer run until it arrives. No
// answer in time, a code other than 200 and data without a software version all come back as no
// offer.
std::optional<Value> DemoFirmwareRoad::firmwareOffer(const QVDevice& device) const
{
    std::optional<std::pair<int, Value>> offer;
    QVDeviceManager::shareInstance()->checkFirmwareModel(device.model(), device.hardwareVersion(), device.softwareVersion(), device.id(),
        [&offer](int code, const std::string&, const Value& data) { offer = std::make_pair(code, data); });
    // The order of the tests matters: the offer may be read only once the wait has shown that
    // there is one.
    if (!m_pacer.waitFor([&] { return offer.has_value(); }, kServerWait) || offer->first != 200
        || !QVWOTAInfoViewController::textForKey(offer->second, kQVWOTADataSoftwareVersionKey))
        return std::nullopt;
    return offer->second;
}

bool DemoFirmwareRoad::canUpgrade(const std::shared_ptr<QVDevice>& device) const
{
    // The result is shared with the callback because the answer may come after the five seconds
    // are over and this method has returned.
    auto result = std::make_shared<std::optional<QVWOTAUpgradeCheckResult>>();
    QVWOTAUtility::canUpgradeDevice(device, [result](QVWOTAUpgradeCheckResult got) { *result = got; });
    m_pacer.waitFor([&] { return result->has_value(); }, 5);
    // An empty optional equals no value, so a check that has not answered in time counts as not
    // ready.
    return *result == QVWOTAUpgradeCheckResult::CanUpgrade;
}

// The device and the offer are set before the push, so the screen has both by the time it shows.
// The pointer returned does not own the screen, which lives on in the navigation stack; use it
// only while the screen is there.
QVWOTAInfoViewController* DemoFirmwareRoad::pushInfo(const std::shared_ptr<QVDevice>& device, const Value& offer) const
{
    auto info = QVWOTAInfoViewController::make();
    info->setDeviceInfo(device);
    info->setOtaDict(offer);
    m_navigation.pushViewController(info, true);
    return m_finger.waitForTop<QVWOTAInfoViewController>();
}

// Shows the pop-up and taps its button, but opens nothing itself: upgrade pushes the info screen
// after a true result.
bool DemoFirmwareRoad::popUp(const QVDevice& device, const Value& offer) const
{
    const auto version = QVWOTAInfoViewController::textForKey(offer, kQVWOTADataSoftwareVersionKey).value_or("");
    auto popUp = QVWNewFirmwareView::make();
    popUp->setFrame(m_window.bounds());
    const auto describe = QVWOTAInfoViewController::textForKey(offer, kQVWOTADataDescribeKey).value_or("");
    // The description is one text with a separator between its points, and the pop-up takes them
    // as a list: two points joined by one separator become two entries.
    popUp->setUpWithDeviceName(device.name(), version, componentsSeparatedByString(describe, kQVWOTADataDescribeStringSeparator));
    auto upgradeChosen = std::make_shared<bool>(false);
    // An action of the road's own, added to the button to learn that the touch really fired it.
    // The flag is shared, so it stays valid for as long as the button keeps the action.
    popUp->upgradeButton()->addAction([upgradeChosen](UIControl&) { *upgradeChosen = true; }, UIControlEventTouchUpInside);
    popUp->showInView(std::static_pointer_cast<UIView>(m_window.shared_from_this()), true);
    settle(0.6);
    picture("New firmware pop-up", "The host asks for newer firmware and shows what " + version + " brings");
    const bool tapped = TouchInjector::tapView(*popUp->upgradeButton());
    // Hidden whether or not the tap worked, so the pop-up does not stay over the screens that
    // follow.
    popUp->hideAnimated(true);
    return tapped && *upgradeChosen;
}

// Starts and ends with the info screen on top and Bluetooth on, as upgrade taps the same button
// again afterwards.
std::optional<std::string> DemoFirmwareRoad::bluetoothOff(QVWOTAInfoViewController& info, const std::shared_ptr<QVDevice>& device) const
{
    auto hub = QVDeviceManager::shareInstance();
    JXSimulator::setPoweredOn(false);
    if (!m_pacer.waitFor([&] { return !hub->isBluetoothEnabled(); }, 5))
        return "Bluetooth did not go off";
    TouchInjector::tapView(*info.upgradeButton());
    // The alert may not exist yet, so it is tested before it is asked whether it shows. This wait
    // also covers the tap above, whose own result is not looked at.
    const bool stopped
        = m_pacer.waitFor([&] { return info.otaBluetoothNotOpenAlertView() && info.otaBluetoothNotOpenAlertView()->isVisible(); }, Finger::kScreenWait);
    if (stopped)
        picture("Upgrade with Bluetooth off", "The upgrade button with Bluetooth off: the check asks the user to turn it on", DemoScreenBook::Road::Failures);
    const bool answered = stopped && DemoKitTour::answerAlert(m_pacer, 1);
    // Comes before the alert's result is judged, so a missing alert does not leave Bluetooth off.
    JXSimulator::setPoweredOn(true);
    if (!stopped || !answered)
        return "with Bluetooth off the upgrade showed no alert";
    // Bluetooth being on is not enough, since the band has to connect again before it can be
    // upgraded. canUpgrade waits inside this condition, so a single look can take up to five of
    // the thirty seconds.
    if (!m_pacer.waitFor([&] { return m_finger.top() == &info && canUpgrade(device); }, kServerWait))
        return "the wristband did not come back after Bluetooth came on";
    return std::nullopt;
}

// Expects the first download to fail, which upgrade arranges before it taps the button. Three
// attempts run on the same screen: the download fails, the band fails at 50 percent, and the last
// one succeeds. Each retry is started by answering the alert of the failure before it.
std::optional<std::string> DemoFirmwareRoad::failuresThenSuccess(QVWOTAUpgradingViewController& upgrading, const std::string& mac,
    const std::string& newVersion) const
{
    auto failsWith = [&](const std::string& name, const std::string& step) {
        if (!m_pacer.waitFor([&] { return upgrading.viewState() == QVWOTAUpgradeViewState::Failed; }, kTransferWait))
            return false;
        settle(0.6);
        picture(name, step, DemoScreenBook::Road::Failures);
        return true;
    };
    if (!failsWith("Download failed", "The firmware file does not download: the failure's alert offers to leave or try again"))
        return "a failed download did not fail the upgrade";
    // Again, and the wristband gives up part-way.
    JXSimulator::scriptNextUpgrade(mac, { static_cast<int>(JXOtaResult::Failed), 50, false, "" });
    if (!DemoKitTour::answerAlert(m_pacer, 1))
        return "the download failure's alert did not take the tap";
    if (!failsWith("Upgrade failed part-way", "Again: the wristband fails half-way through; the alert offers to leave or try again"))
        return "the wristband's failure did not fail the upgrade";
    // Set while the alert still waits, because its answer starts the attempt that must find this
    // script. The new version goes with it, and upgrade later looks for that version in the stored
    // device.
    JXSimulator::scriptNextUpgrade(mac, { static_cast<int>(JXOtaResult::Success), 100, false, newVersion });
    if (!DemoKitTour::answerAlert(m_pacer, 1))
        return "the upgrade failure's alert did not take the tap";
    // Waits for a ring that is partly filled, so the picture shows the upgrade in progress. At ten
    // percent a second, 40 percent comes about four seconds after the band starts.
    if (!m_pacer.waitFor([&] { return upgrading.progressView()->progress() >= kUnderWayPercent; }, kTransferWait))
        return "the ring did not follow the upgrade";
    picture("Upgrading", "Once more: the file downloaded; the wristband takes it, the ring follows");
    // Waits for the end of the upgrade, not for its success, so a failure is seen at once and does
    // not use up the 150 seconds.
    if (!m_pacer.waitFor([&] { return upgrading.viewState() != QVWOTAUpgradeViewState::Upgrading; }, kUpgradeWait))
        return "the upgrade did not end (ring at " + std::to_string(upgrading.progressView()->progress()) + " %)";
    settle(1.2);
    picture("Upgrade done", "The wristband restarted with the new firmware");
    // Judged after the picture, so a failed end is pictured as well.
    if (upgrading.viewState() != QVWOTAUpgradeViewState::Succeeded)
        return "the upgrade failed";
    return std::nullopt;
}

// The order of the steps is fixed: Bluetooth is tried before the download fault is set, and the
// fault is set before the tap that starts the download.
DemoOutcome DemoFirmwareRoad::upgrade(const std::string& wristbandMac, const std::string& newVersion)
{
    auto* detail = m_devices.showDetail(wristbandMac);
    if (!detail)
        return { false, "the wristband's detail screen did not open" };
    // Holds the device itself, so it does not depend on the detail screen while the later steps
    // use it.
    auto device = detail->device();
    // The host asks the server for newer firmware, as an app does when a device connects.
    const auto offer = firmwareOffer(*device);
    if (!offer)
        return { false, "the server offered no newer firmware" };
    // Its pop-up over the details; the upgrade button opens the framework's info screen.
    if (!popUp(*device, *offer))
        return { false, "the pop-up's upgrade button did not take the tap" };
    auto* info = pushInfo(device, *offer);
    if (!info)
        return { false, "the info screen did not open" };
    settle(0.8);
    picture("New firmware", "The pop-up's upgrade button: the info screen with the new version and what it brings");
    if (auto failure = bluetoothOff(*info, device))
        return { false, *failure };
    // The file's download fails once; the failure's alert starts again.
    if (!m_fault("FirmwareDownload", "http500"))
        return { false, "the maker server took no fault for the download" };
    if (!TouchInjector::tapView(*info->upgradeButton()))
        return { false, "the upgrade button did not take the tap" };
    auto* upgrading = m_finger.waitForTop<QVWOTAUpgradingViewController>();
    if (!upgrading)
        return { false, "the upgrade button opened no upgrading screen" };
    if (auto failure = failuresThenSuccess(*upgrading, wristbandMac, newVersion))
        return { false, *failure };
    // No stored devices, or none with this MAC address, leaves the version empty, and the
    // comparison at the end then fails. The version is read before the finish button but judged
    // after it, so the upgrading screen is closed first either way.
    auto stored = QVDeviceManager::shareInstance()->getBoundDevices().value_or(std::vector<std::shared_ptr<QVDevice>> {});
    auto band = std::ranges::find_if(stored, [&](const auto& row) { return row->mac() == wristbandMac; });
    const std::string now = band != stored.end() ? (*band)->softwareVersion().value_or("") : "";
    if (!TouchInjector::tapView(*upgrading->completeButton()))
        return { false, "the finish button did not take the tap" };
    // From here on the pointer is only compared, never followed, because the screen may be gone
    // once it has left the top.
    if (!m_pacer.waitFor([&] { return m_finger.top() != upgrading; }, Finger::kScreenWait) || !m_finger.waitForStill())
        return { false, "the finish button left the upgrading screen on top" };
    if (now != newVersion)
        return { false, "the wristband's stored version is " + now };
    return { true, "pop-up, info screen; stopped with Bluetooth off, a failed download and a failure part-way, each tried again; the wristband now runs "
            + now };
}

// Expects the info screen's upgrade button to have been tapped already. Takes the user through the
// unpairing steps and the alert after them, whose answer should lead to the upgrading screen.
std::optional<std::string> DemoFirmwareRoad::unpairFirst(QVWOTAInfoViewController& info) const
{
    // The checks pass; the older family first asks the user to unpair the band.
    QVWRondelV207HintViewController* hint = nullptr;
    m_pacer.waitFor(
        [&] {
            // The steps come inside a navigation controller of their own, so the screen looked for
            // is the one on top of that. Each look sets the hint anew, and it stays null when
            // something else is presented.
            auto* presented = dynamic_cast<UINavigationController*>(info.presentedViewController());
            hint = presented ? dynamic_cast<QVWRondelV207HintViewController*>(presented->topViewController()) : nullptr;
            // Also waits for the presentation to finish, so that the taps below do not meet a
            // screen that is still moving.
            return hint && !presented->isBeingPresented();
        },
        Finger::kScreenWait);
    if (!hint)
        return "the older wristband's upgrade showed no unpairing steps";
    picture("Older wristband: unpair it first", "The upgrade button for an older wristband: ignore it in the phone's Bluetooth settings and quit the apps using it");
    // The button sits in a scroll view and may lie outside the visible part, so it is dragged into
    // view before the tap.
    if (!m_finger.dragIntoView(*hint->scrollView(), *hint->gotoSettingButton()) || !TouchInjector::tapView(*hint->gotoSettingButton()))
        return "the unpairing steps' button could not be tapped";
    if (!waitForAlert())
        return "the unpairing steps' check showed no ready alert";
    picture("Older wristband: ready", "The steps done: the checks pass and the screen says the upgrade can begin");
    // The button wanted here is number 0, unlike the failure alerts of the other road, where
    // number 1 tries again.
    if (!DemoKitTour::answerAlert(m_pacer, 0))
        return "the ready alert's button did not take the tap";
    return std::nullopt;
}

std::optional<std::string> DemoFirmwareRoad::olderBandUpgrades(QVWOTAUpgradingViewController& upgrading, const std::string& mac,
    const std::string& newVersion) const
{
    const auto& pairing = upgrading.v207HintView();
    // The hint view can exist before it is shown, so it counts only once it is in a window and
    // fully faded in.
    if (!m_pacer.waitFor([&] { return pairing->window() && pairing->alpha() >= 1; }, Finger::kScreenWait))
        return "the upgrading screen showed no pairing hint";
    picture("Older wristband: pairing hint", "The upgrading screen of an older wristband: ignore the pairing request the band makes while it restarts");
    // Confirming the pairing hint lets the upgrade begin, so the script has to be in place before
    // that tap.
    JXSimulator::scriptNextUpgrade(mac, { static_cast<int>(JXOtaResult::Success), 100, false, newVersion });
    if (!TouchInjector::tapView(*pairing->confirmButton()))
        return "the pairing hint's button did not take the tap";
    if (!m_pacer.waitFor([&] { return upgrading.viewState() != QVWOTAUpgradeViewState::Upgrading; }, kUpgradeWait))
        return "the older wristband's upgrade did not end";
    if (upgrading.viewState() != QVWOTAUpgradeViewState::Succeeded)
        return "the older wristband's upgrade failed";
    // Done; the band restarts, and the phone's Bluetooth with it.
    if (!waitForAlert())
        return "the older wristband's upgrade ended without asking to restart Bluetooth";
    picture("Older wristband: restart Bluetooth", "Upgraded: the older wristband asks the user to turn the phone's Bluetooth off and on");
    if (!DemoKitTour::answerAlert(m_pacer, 0))
        return "the restart alert's button did not take the tap";
    const auto& finish = upgrading.completeButton();
    // The finish button has to fade in fully first; the tap is tried only when that wait succeeds,
    // and both cases share one message.
    if (!m_pacer.waitFor([&] { return finish->alpha() >= 1; }, Finger::kScreenWait) || !TouchInjector::tapView(*finish))
        return "the finish button did not take the tap";
    if (!m_pacer.waitFor([&] { return m_finger.top() != &upgrading; }, Finger::kScreenWait))
        return "the finish button left the upgrading screen on top";
    return std::nullopt;
}

DemoOutcome DemoFirmwareRoad::upgradeOlderBand(const std::string& mac, const std::string& newVersion)
{
    auto* detail = m_devices.showDetail(mac);
    if (!detail)
        return { false, "the older wristband's detail screen did not open" };
    auto device = detail->device();
    const auto offer = firmwareOffer(*device);
    if (!offer)
        return { false, "the server offered the older wristband no newer firmware" };
    // Asks again and again for up to 30 seconds, because a band that has only just connected may
    // not be ready at the first look.
    if (!m_pacer.waitFor([&] { return canUpgrade(device); }, kServerWait))
        return { false, "the older wristband is not ready for an upgrade" };
    auto* info = pushInfo(device, *offer);
    if (!info || !TouchInjector::tapView(*info->upgradeButton()))
        return { false, "the info screen's upgrade button did not take the tap" };
    if (auto failure = unpairFirst(*info))
        return { false, *failure };
    // The upgrading screen asks once more, over everything, before it starts.
    auto* upgrading = m_finger.waitForTop<QVWOTAUpgradingViewController>();
    // Finding the upgrading screen on top is not enough: the unpairing steps were presented over
    // the info screen and must be gone, or they would still cover what comes next.
    if (!upgrading || info->presentedViewController())
        return { false, "the ready alert opened no upgrading screen" };
    if (auto failure = olderBandUpgrades(*upgrading, mac, newVersion))
        return { false, *failure };
    return { true, "unpairing steps, the ready alert, the pairing hint and the restart alert; the older wristband now runs " + newVersion };
}
