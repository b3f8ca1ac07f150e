/*
 * Opens screens in many states on four phone sizes and in three languages, and fails for findings
 * of the inspector that are not accepted. A case in kScreens pairs a name with a member function;
 * the test body stages a fresh window, calls that function to bring the screen to its state,
 * waits, and then inspects the shown windows. The openers drive the view controllers through the
 * fixture's navigation stack, store and simulator. Views and delegates that must outlive their
 * opener are held in m_keep and m_history until closeEverything lets them go before the next
 * staging.
 */
#include "DeviceSetting/SettingScreenFixture.h"

#include "DeviceBind/DeviceBindClasses.h"
#include "DeviceBind/JXChooseBindDeviceViewController.h"
#include "DeviceBind/JXSearchBindContainerViewController.h"
#include "DeviceBind/JXSearchDeviceViewController.h"
#include "DeviceBind/QVWBindingDeviceView.h"
#include "DeviceBind/QVWChooseActivetyDeviceViewController.h"
#include "BaseView/JXBaseSetCellModel.h"
#include "BaseView/JXInputStringTableViewCell.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "DeviceSetting/EventToRemind/JXAddEventToRemindViewController.h"
#include "DeviceSetting/EventToRemind/JXEventToRemindViewController.h"
#include "DeviceSetting/MessageToRemind/JXMessageToRemindViewController.h"
#include "JXBluetooth/JXK7SettingHRSectionData.h"
#include "DeviceInfo/QVWMineBraceletTableViewCell.h"
#include "DeviceInfo/QVWMyDeviceListViewController.h"
#include "NSBundle+QVBluetoothUI.h"
#include "OTA/QVWOTAInfoViewController.h"
#include "OTA/QVWNewFirmwareView.h"
#include "OTA/QVWOTAUpgradeCheckHint.h"
#include "OTA/QVWOTAUpgradingViewController.h"
#include "OTA/QVWRondelV207HintViewController.h"
#include "OTA/QVWV207IgnoreParingHintView.h"
#include "QVBluetoothUIKit/BaseView/QVWActionSheet.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundView.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/BaseViewController/QVWGSTableVIewController.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControl.h"
#include "QVBluetoothUIKit/FYRLoadMoreControl/FYRLoadMoreControlDelegate.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControl.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshControlDelegate.h"
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshFailureType.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "QVBluetoothUIKit/HUD/UIView+QVWProgressHUD.h"
#include "QVBluetoothUIKit/HUD/UIViewController+QVWProgressHUD.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "QVBluetoothUIKit/ValuePickers/QVW24TimePicker.h"
#include "QVBluetoothUIKit/ValuePickers/QVWGenderPickerView.h"
#include "QVBluetoothUIKit/ValuePickers/QVWHeartratePickerView.h"
#include "QVBluetoothUIKit/ValuePickers/QVWHeartrateSectionPickerView.h"
#include "QVBluetoothUIKit/ValuePickers/QVWSplashesTimePicker.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "QVBluetoothUIUIConfig.h"
#include "WebView/WebViewController/QVWWebViewController.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSURL.h"
#include "foundation/NSUserDefaults.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIColor.h"
#include "graphics/UIGraphics.h"
#include "support/AcceptedFinding.h"
#include "support/RefusingPort.h"
#include "support/ScreenInspector.h"
#include "uikit/UIApplication.h"
#include "uikit/UILabel.h"
#include "uikit/UIScrollView.h"

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

// The test body picks the heights 568 and 812 out of this list when it saves pictures, so a change
// here can change which pictures are written.
const CGSize kSizes[] = { { 320, 568 }, { 375, 667 }, { 375, 812 }, { 414, 896 } };
// Each code goes both to the kit's configuration and to the inspector, so the two judge a screen
// by the same language.
const char* const kLanguages[] = { "zh-Hans", "en", "ru" };

// Declared ahead because ScreenCase holds a pointer to a member of this class, while the class
// itself derives from an interface that takes ScreenCase as its parameter.
class ScreenInspection;

// A host's history: rows under the kit's refresh header, with its load-more footer below, the
// scroll messages forwarded to both as the kit asks of an owner.
class History : public UIScrollViewDelegate, public QVWRefreshControlDelegate, public FYRLoadMoreControlDelegate {
public:
    // The list starts below the top safe area and gives up that much height: with an inset of 64
    // on a 568-point screen it is 504 high. The header's frame ends at y 0 of the list's content,
    // so it lies just above the first row and shows only when the list is pulled down. The footer
    // is made in the body, once the list has its rows and content size.
    explicit History(UIView& screen)
        : list(UIScrollView::make(CGRectMake(0, screen.safeAreaInsets().top, screen.bounds().size.width,
              screen.bounds().size.height - screen.safeAreaInsets().top)))
        , refresh(QVWRefreshControl::make(CGRectMake(0, -QVWRefreshControl::kThreshold, screen.bounds().size.width, QVWRefreshControl::kThreshold)))
    {
        constexpr int kRows = 24;
        constexpr CGFloat kRowHeight = 56;
        const CGFloat width = screen.bounds().size.width;
        list->setAlwaysBounceVertical(true);
        list->setBackgroundColor(UIColor::whiteColor());
        // Rows stand 56 apart but are 55 high, which leaves a one-point gap between labels. The
        // texts run from 6000 in row 0 to 9151 in row 23 (6000 + 137 * 23). The content is 24 * 56
        // = 1344 high, more than the tallest size of 896, so the list can scroll on each phone.
        for (int row = 0; row < kRows; ++row) {
            auto label = UILabel::make(CGRectMake(16, row * kRowHeight, width - 32, kRowHeight - 1));
            label->setText(std::to_string(6000 + 137 * row));
            list->addSubview(label);
        }
        list->setContentSize(CGSizeMake(width, kRows * kRowHeight));
        list->addSubview(refresh);
        screen.addSubview(list);
        footer = FYRLoadMoreControl::make(list);
    }

    // Kept apart from the constructor because the delegates are set from a shared pointer, and
    // none owns the object until make_shared has returned. Call it once, straight after
    // construction, with the pointer to this same object.
    void attach(const std::shared_ptr<History>& self)
    {
        list->setDelegate(self);
        refresh->setDelegate(self);
        footer->setDelegate(self);
    }

    void scrollViewDidScroll(UIScrollView& scrollView) override
    {
        refresh->scrollViewDidScroll(scrollView);
        footer->scrollViewDidScroll(scrollView);
    }
    // The start of a drag concerns the footer alone, and the end of a scroll animation below
    // concerns the header alone; the other two messages go to both.
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override { footer->scrollViewWillBeginDragging(scrollView); }
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool decelerate) override
    {
        refresh->scrollViewDidEndDragging(scrollView, decelerate);
        footer->scrollViewDidEndDragging(scrollView, decelerate);
    }
    void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) override { refresh->scrollViewDidEndScrollingAnimation(scrollView); }

    std::shared_ptr<UIScrollView> list;
    std::shared_ptr<QVWRefreshControl> refresh;
    std::shared_ptr<FYRLoadMoreControl> footer;
};

// The name does more than label the case. It becomes the test's name, is the key by which accepted
// findings are looked up, is part of the picture's file name, and with the prefix "older-band"
// makes SetUp bind a second band.
struct ScreenCase {
    const char* name;
    void (ScreenInspection::*open)();
};

// GoogleTest prints a parameter through this operator; without it a failure would show the bytes
// of the struct, with the member pointer among them.
std::ostream& operator<<(std::ostream& out, const ScreenCase& screen)
{
    return out << screen.name;
}

// Every screen the tests render, opened as a user reaches it, on each phone size in each language.
class ScreenInspection : public SettingScreenTest, public testing::WithParamInterface<ScreenCase> {
public:
    void openDeviceList() { push(std::make_shared<QVWMyDeviceListViewController>()); }

    // A device of the user's list, as a pull would have left it.
    void storeDevice(const std::string& id, const std::string& productTypeCode, long long communicationType, const std::string& name,
        const std::string& model = "")
    {
        // The address takes its last byte from the last two characters of the id: "long-band-01"
        // becomes C4:00:00:00:31:01. An id therefore needs at least two characters, or substr
        // throws, and ids that share an ending would share an address.
        auto& store = hub->localDataHelper();
        store.DeviceWithDictionary({ { "id", id }, { "mac", "C4:00:00:00:31:" + id.substr(id.size() - 2) }, { "productTypeCode", productTypeCode },
            { "isActive", 0 }, { "created", 10 }, { "isDelete", 0 }, { "name", name }, { "communicationType", communicationType },
            { "model", model } });
        // A second record ties the device to the current user; the device record itself names no
        // user.
        store.deviceUserWithDictionary({ { "id", "user-of-" + id }, { "deviceId", id }, { "userId", userId }, { "isDelete", 0 } });
    }

    // Names longer than a row in each state of a row: the active wristband with its battery (or
    // charging), one that waits for its "启用" button, a Wi-Fi scale and a Bluetooth monitor. The
    // rows first show short names, as they do before a pull brings the names the user gave.
    void openDeviceListOfLongNames(bool charging)
    {
        // First the short name, then the long one. Row 0 is the fixture's own wristband, which is
        // only renamed; rows 1 to 3 are devices stored under fixed ids.
        const std::pair<const char*, const char*> names[] = { { "QV657-B", "QV Rondel Plus HR Pro Max with a Long Name" },
            { "QV657-B", "Rondel 手环的第二条腕带 Rondel HR 2 Pro" }, { "QV318-C", "客厅里全家共用的体脂秤 QV318-C Plus" },
            { "QV812-B", "QV Blood Pressure Monitor B1 Professional" } };
        // Writes one set of names and saves it. Since the ids stay the same, a second call gives
        // the same devices other names instead of adding new ones to the list of ids.
        auto showNames = [&](bool longNames) {
            auto name = [&](std::size_t row) { return longNames ? names[row].second : names[row].first; };
            hub->localDataHelper().deviceWithId(deviceId)->setName(name(0));
            storeDevice("long-band-01", "4", 4, name(1));
            storeDevice("long-scale-02", "1", 2, name(2));
            storeDevice("long-monitor-03", "8", 4, name(3));
            hub->saveDataBase();
        };
        // The store lives through the twelve stagings of a case, so the long names of the previous
        // staging are still in it here. Writing the short ones back first makes each staging go
        // through the same change from short to long.
        showNames(false);
        openDeviceList();
        showNames(true);
        // The battery's news rebuilds the list.
        JXSimulator::setBattery(kMac, 55, charging);
        settle([&] { return battery() == (charging ? "充电中..." : "55%"); }, 3);
    }
    // The name is overloaded, and the table takes a pointer to a member without arguments, so the
    // type of ScreenCase::open selects this one.
    void openDeviceListOfLongNames() { openDeviceListOfLongNames(false); }
    void openDeviceListOfLongNamesCharging() { openDeviceListOfLongNames(true); }

    // Every kind of connection line: a Wi-Fi scale, a GPRS and an NB-IoT monitor, another maker's
    // sleep monitor, and the active wristband out of reach.
    void openDeviceListOfConnections()
    {
        storeDevice("wifi-scale-01", "1", 2, "QV318-C");
        storeDevice("gprs-monitor-02", "8", 3, "QV812-G");
        storeDevice("nbiot-monitor-03", "8", 6, "QV812-N");
        storeDevice("sleep-monitor-04", "11", 0, "RD700-1", "RD700-1");
        hub->localDataHelper().deviceWithId(deviceId)->setName("Rondel HR 2");
        hub->saveDataBase();
        // The link is cut before the list opens, so the row is built for a band already out of
        // reach. The text may still arrive late, hence the wait. The streamed connection() is
        // evaluated only on failure and then shows what the row said at the end.
        JXSimulator::disconnect(kMac);
        openDeviceList();
        EXPECT_TRUE(settle([&] { return connection() == "蓝牙未连接"; }, 3)) << connection();
    }

    // The connection line of the active wristband's row.
    std::string connection()
    {
        // Gives an empty string when another screen is on top, when row 0 has no cell yet or when
        // its cell is of another class. That lets a caller poll it while the list is still being
        // built or rebuilt.
        auto* list = dynamic_cast<QVWMyDeviceListViewController*>(top());
        auto cell = list ? std::dynamic_pointer_cast<QVWMineBraceletTableViewCell>(list->tableView()->cellForRowAtIndexPath({ 0, 0 })) : nullptr;
        return cell ? cell->connectLabel()->text().value_or("") : "";
    }

    // The battery figure of the active wristband's row, once the list shows it.
    std::string battery()
    {
        auto* list = dynamic_cast<QVWMyDeviceListViewController*>(top());
        auto cell = list ? std::dynamic_pointer_cast<QVWMineBraceletTableViewCell>(list->tableView()->cellForRowAtIndexPath({ 0, 0 })) : nullptr;
        // A hidden label counts as no figure, even if it holds a text, so a wait for "55%" ends
        // only when the figure can be seen.
        return cell && !cell->electricityLabel()->isHidden() ? cell->electricityLabel()->text().value_or("") : "";
    }

    void openDeviceDetail()
    {
        auto detail = std::make_shared<JXBaseDeviceInfoViewController>();
        detail->setDevice(device);
        push(detail);
    }

    void openSearchAndBind() { push(std::make_shared<JXSearchBindContainerViewController>()); }
    void openSearch() { push(std::make_shared<JXSearchDeviceViewController>()); }
    void openChooseDevice() { push(std::make_shared<JXChooseBindDeviceViewController>()); }

    // Shared by the binding cases. The view is framed to the bounds of a screen that is already
    // pushed, given its name and picture, and changed to the wanted state last. If no product has
    // a picture, productPicture records a failure and the view still opens without one.
    void openBindingState(unsigned state)
    {
        auto screen = QVWBaseViewController::make();
        push(screen);
        auto binding = QVWBindingDeviceView::init();
        binding->setFrame(screen->view()->bounds());
        binding->setDeviceName("QV657-B", productPicture(), nullptr);
        screen->view()->addSubview(binding);
        binding->changeBindingStateTo(state);
    }
    void openBinding() { openBindingState(QVWBindingDeviceViewStateBinding); }
    void openBindingCode() { openBindingState(QVWBindingDeviceViewStateWaitingInputRandomCode); }
    void openBindingFailed() { openBindingState(QVWBindingDeviceViewStateBindFailed); }
    void openBindingSucceeded() { openBindingState(QVWBindingDeviceViewStateBindSucceed); }
    // The wristband asked for its code again: the code typed was wrong.
    void openBindingCodeWrong()
    {
        // Builds on the state that waits for the code, then lays the hint over the screen that is
        // on top at that moment.
        openBindingCode();
        showHintMessage(*top(), "随机码错误", 100);
    }

    void openActiveTracker()
    {
        auto dialog = std::make_shared<QVWChooseActivetyDeviceViewController>();
        dialog->setDeviceName("Rondel HR 2");
        dialog->setIconImageUrlString(productPicture().value_or(""));
        push(dialog);
    }

    // The picture the server gives the products, as the binding screens show it.
    std::optional<std::string> productPicture()
    {
        // Takes the first product that has a picture, in the order of the hub's list. Finding none
        // is recorded as a failure that does not stop the test, and the callers go on with an
        // empty optional.
        for (const auto& product : hub->getProductInfoListAry())
            if (product.imageUrl)
                return product.imageUrl;
        ADD_FAILURE() << "no product has a picture";
        return std::nullopt;
    }

    // Drops what the fixture's open returns, so that the functions below fit the table's type.
    // Each of them binds one code, because an entry of the table cannot carry an argument; the
    // same code appears in the case's name, as in "setting-118".
    void openSetting(unsigned code) { open(code); }
    void openHeartRateReminder() { openSetting(118); }
    void openNightMode() { openSetting(119); }
    void openUnits() { openSetting(120); }
    void openTimeFormat() { openSetting(121); }
    void openWearingHabits() { openSetting(122); }
    void openScreenOrientation() { openSetting(125); }
    void openScreenContent() { openSetting(126); }
    void openWatchFaces() { openSetting(161); }
    void openEventReminders() { openSetting(163); }
    void openGoal() { openSetting(165); }
    void openHeartRateWarning() { openSetting(168); }
    void openLanguage() { openSetting(170); }
    void openSwimming() { openSetting(172); }
    void openDoNotDisturb() { openSetting(179); }
    void openMessageReminders() { openSetting(182); }

    // The picker sheet of a setting screen's row.
    void openSheet(const std::shared_ptr<JXBaseSettingViewController>& screen, long row)
    {
        // The sheet is opened by a tap on its row, in section 0, as a user would do it, so the
        // row's own handling is part of what is tested.
        if (screen)
            tapRow(*screen->tableView(), { 0, row });
        run(0.6);
        // A null screen skips the tap and ends here as a failure: the && keeps it from being
        // dereferenced. Openers can thus hand over the result of a failed open without a check of
        // their own.
        EXPECT_TRUE(screen && sheet(*screen)) << "no sheet";
    }
    void openPeriodSheet() { openSheet(open<JXBaseSettingViewController>(119), 1); }
    void openDoNotDisturbSheet() { openSheet(open<JXBaseSettingViewController>(179), 2); }
    void openGoalSheet() { openSheet(open<JXBaseSettingViewController>(165), 2); }
    void openWarningRangeSheet() { openSheet(open<JXBaseSettingViewController>(168), 1); }

    std::shared_ptr<JXBaseSettingViewController> openZones()
    {
        // The setting with age 30 goes into the store before the screen is opened, so the three
        // zone cases start from the same age and not from whatever an earlier step left.
        auto zones = std::make_shared<JXK7SettingHRSectionData>();
        zones->age = 30;
        store(zones);
        return open<JXBaseSettingViewController>(JXK7SettingHRSectionData::kSettingType, "JXHrSectionViewController");
    }
    // openZones returns the screen for the sheet cases; the table needs a function that returns
    // nothing.
    void openZonesScreen() { openZones(); }
    void openZoneSheet() { openSheet(openZones(), 2); }
    void openAgeSheet() { openSheet(openZones(), 0); }

    // A new alarm in the editor the alarm list's add button opens.
    std::shared_ptr<JXAddEventToRemindViewController> openAlarmEditor()
    {
        auto list = open<JXEventToRemindViewController>(163);
        // No index path means that no existing reminder is being edited, so the editor starts with
        // a new one.
        if (list)
            list->pushToAddEventToRemindWithIndexPath(std::nullopt);
        run(0.6);
        auto* editor = dynamic_cast<JXAddEventToRemindViewController*>(top());
        EXPECT_TRUE(editor) << "no editor";
        // top() is used here through a raw pointer, while openSheet wants shared ownership.
        // shared_from_this gives the existing owner's pointer as a base type, and the static cast
        // back is sound because the dynamic cast above has already proved the type. If the editor
        // did not open, null is returned and openSheet reports it as well.
        return editor ? std::static_pointer_cast<JXAddEventToRemindViewController>(editor->shared_from_this()) : nullptr;
    }
    void openAlarmEditorScreen() { openAlarmEditor(); }
    void openAlarmTimeSheet() { openSheet(openAlarmEditor(), JXAddEventToRemindViewController::kTimeRow); }
    void openAlarmVibrationSheet() { openSheet(openAlarmEditor(), JXAddEventToRemindViewController::kVibrationModeRow); }

    // The message reminders' row where the user names an app of their own.
    void openCustomReminderRow()
    {
        auto screen = plainScreen();
        // The cell stands alone on a plain screen, without a table to size it, so it gets its
        // frame by hand: 20 points below the safe area, as wide as the screen and 50 high. The
        // model is applied once the cell is in place.
        auto row = std::make_shared<JXInputStringTableViewCell>(UITableViewCellStyle::Default, std::string("input"));
        row->setFrame(CGRectMake(0, screen->view()->safeAreaInsets().top + 20, screen->view()->bounds().size.width, 50));
        screen->view()->addSubview(row);
        row->updateCellWithModel(JXBaseSetCellModel::initModelWithSetType(static_cast<std::int32_t>(JXMessageToRemindViewController::kCustomReminderType),
            JXBaseSetCellStyle::TitleValueSwitch, JXMessageToRemindViewController::titleWithReminderType(JXMessageToRemindViewController::kCustomReminderType),
            ""));
    }

    // One offer serves the info screen and the upgrading screens. Its address is on the test
    // server but names a file that is not there, so a download started from it ends in a failure.
    // The description holds two points, parted by a full-width semicolon.
    Value firmwareOffer() const
    {
        return Value { { "softwareVersion", "V2.0.8" }, { "describe", "Faster sync；Longer battery life" },
            { "fileUrl", server.httpsUrl() + "/firmware/none.bin" } };
    }

    void openFirmwareInfo()
    {
        auto info = QVWOTAInfoViewController::make();
        info->setDeviceInfo(device);
        info->setOtaDict(firmwareOffer());
        push(info);
    }

    // The device and the offer are set before the push, so they are in place when the screen
    // appears. The screen is returned for the cases that drive it further.
    std::shared_ptr<QVWOTAUpgradingViewController> openUpgrading()
    {
        auto upgrading = QVWOTAUpgradingViewController::make();
        upgrading->setDeviceInfo(device);
        upgrading->setOtaDict(firmwareOffer());
        push(upgrading);
        return upgrading;
    }
    void openFirmwareUpgrading() { openUpgrading(); }
    // The offer's file is not on the server: once its download has failed and that alert is
    // closed, the screen is brought to the state of the case alone.
    std::shared_ptr<QVWOTAUpgradingViewController> openUpgradingAfterDownload()
    {
        auto upgrading = openUpgrading();
        // The alert has to be awaited, not just prevented: a failure that arrived after the case
        // had set its own state would change the screen and cover it. The short run after the
        // cancel gives the alert time to go.
        EXPECT_TRUE(settle([&] { return upgrading->otaFialedAlertView() && upgrading->otaFialedAlertView()->isVisible(); }, 5)) << "no download failure";
        TKAlertManager::cancelAllAlertsAnimated(false);
        run(0.5);
        return upgrading;
    }
    void openUpgradeAbort() { openUpgradingAfterDownload()->cancleUpgrade(nullptr); }
    void openUpgradeFailed(QVWOTAUpgradeFailedReason reason)
    {
        // The state is set directly, so no device has to fail in the simulator. The reason alone
        // separates the three failure cases that come through here.
        openUpgradingAfterDownload()->transitionToUpgradeViewState(QVWOTAUpgradeViewState::Failed, reason);
    }
    void openUpgradeNoProgress() { openUpgradeFailed(QVWOTAUpgradeFailedReason::NoDeviceProgress); }
    void openUpgradeNoDFU() { openUpgradeFailed(QVWOTAUpgradeFailedReason::EnterDFUModeFailed); }
    void openUpgradeLowBattery() { openUpgradeFailed(QVWOTAUpgradeFailedReason::LowBattery); }
    void openUpgradeDone() { openUpgradingAfterDownload()->transitionToUpgradeViewState(QVWOTAUpgradeViewState::Succeeded); }

    // The info screen's check before an upgrade, failed.
    void openUpgradeCheckFailure(QVWOTAUpgradeCheckResult result)
    {
        openFirmwareInfo();
        std::shared_ptr<TKAlertViewController> bluetoothAlert;
        // The failure is shown over the info screen, which is on top after the call above. The
        // alert pointer is there because the call takes one; nothing reads it afterwards.
        qvw_showUpgradeCheckFailure(*top(), result, bluetoothAlert, {});
    }
    void openUpgradeNoNetwork() { openUpgradeCheckFailure(QVWOTAUpgradeCheckResult::NoNetwork); }
    void openUpgradeNotConnected() { openUpgradeCheckFailure(QVWOTAUpgradeCheckResult::DeviceNotConnected); }

    // The unpairing steps an older band's upgrade presents over the info screen.
    std::shared_ptr<QVWRondelV207HintViewController> openOlderBandSteps()
    {
        // The steps come wrapped in a navigation controller of their own, and it is the wrapper
        // that is presented. It is presented without animation, and the first controller inside it
        // is returned so that a case can hand it the result of a check.
        auto wrapped = QVWRondelV207HintViewController::wrappInUINavigationControllerWithDelegate({}, olderBand());
        navigation->topViewController()->presentViewController(wrapped, false, nullptr);
        run(0.5);
        return std::dynamic_pointer_cast<QVWRondelV207HintViewController>(wrapped->viewControllers().front());
    }
    void openOlderBandStepsScreen() { openOlderBandSteps(); }
    // The result is passed in as if the check had just ended, so neither this case nor the next
    // depends on the real state of Bluetooth.
    void openOlderBandReady() { openOlderBandSteps()->handleUpgradeCheckResult(QVWOTAUpgradeCheckResult::CanUpgrade); }
    void openOlderBandBluetoothOff() { openOlderBandSteps()->handleUpgradeCheckResult(QVWOTAUpgradeCheckResult::BluetoothOff); }

    // The upgrading screen of an older band covers itself with the pairing hint until it is confirmed.
    std::shared_ptr<QVWOTAUpgradingViewController> openOlderBandUpgrading()
    {
        // Written out instead of calling openUpgrading because two things differ: the device is
        // the older band, and the push is animated.
        auto upgrading = QVWOTAUpgradingViewController::make();
        upgrading->setDeviceInfo(olderBand());
        upgrading->setOtaDict(firmwareOffer());
        // Slid in as the info screen pushes it: the hint blurs the screen it finds laid out.
        navigation->pushViewController(upgrading, true);
        // Long enough for the slide to end and the hint to come up; both callers use
        // v207HintView() right after this returns.
        run(1);
        return upgrading;
    }
    // Holding the hint in m_keep gives closeEverything the chance to hide it before the next
    // staging.
    void openOlderBandPairingHint() { m_keep = openOlderBandUpgrading()->v207HintView(); }

    // Upgraded, the older band asks for Bluetooth to be restarted.
    void openOlderBandRestartBluetooth()
    {
        auto upgrading = openOlderBandUpgrading();
        // The hint covers the screen, so it is taken away first; otherwise the inspection would
        // meet the hint again and not the request to restart Bluetooth.
        upgrading->v207HintView()->hideAnimated(false);
        upgrading->transitionToUpgradeViewState(QVWOTAUpgradeViewState::Succeeded);
    }

    // A band of the older family: no firmware recorded, and the offer's V2.0.8 keeps it there.
    std::shared_ptr<QVDevice> olderBand()
    {
        // The band is bound in SetUp, and only for cases whose name starts with "older-band". An
        // opener that calls this from a case with another name gets null and a failure here; the
        // && keeps the check from dereferencing it.
        EXPECT_TRUE(m_olderBand && QVWOTAUtility::isDeviceRondelButNotRondelPlusAndFirmwareLowerThanV207(*m_olderBand));
        return m_olderBand;
    }

    // The host's pop-up over the device's details, for the longest name of the maker's products.
    void openNewFirmwarePopUp()
    {
        openDeviceDetail();
        auto popUp = QVWNewFirmwareView::make();
        // Sized to the window and shown in it, not in the screen's view, so the pop-up covers the
        // navigation bar too.
        popUp->setFrame(window->bounds());
        popUp->setUpWithDeviceName("QV Blood Pressure Monitor B1", "V2.0.8", { "Faster sync", "Longer battery life" });
        popUp->showInView(window, false);
        m_keep = popUp;
    }

    // The UI kit's pieces over a plain screen under the bar.
    std::shared_ptr<UIViewController> plainScreen()
    {
        // The title is looked up when the screen is made, so it follows the language that stage
        // has set. A missing translation gives an empty title, not a crash.
        auto screen = QVWBaseViewController::make();
        screen->setTitle(qv_localizedStringForKey("title_device_update").value_or(""));
        screen->view()->setBackgroundColor(UIColor::whiteColor());
        push(screen);
        return screen;
    }

    // The time of 100 is far beyond the waits of the test body, so the hint is still up when it is
    // inspected. closeEverything clears it afterwards.
    void openTextHint() { showWithTime(*plainScreen()->view(), 100, qv_localizedStringForKey("hint_net_off")); }

    void openSpinner() { showActivityIndicatorViewWithTitle(*plainScreen()->view(), qv_localizedStringForKey("loading")); }
    // What a data page asks for: a spinner without a text, and the results of its picture menu.
    void openPageSpinner() { showActivityIndicatorViewWithTitle(*plainScreen()->view(), std::string()); }
    // Has the same text as openImageSaved below but adds a picture, so the two cases compare the
    // hint's layout with and without an icon.
    void openIconHint() { showHintMessage(*plainScreen(), qv_localizedStringForKey("hint_qrcode_save_success"), qv_bluetoothUIImage("OTA_ic_done"), 100); }
    void openImageSaved() { showHintMessage(*plainScreen(), qv_localizedStringForKey("hint_qrcode_save_success"), 100); }
    void openImageNotSaved() { showHintMessage(*plainScreen(), qv_localizedStringForKey("hint_qrcode_save_failed"), 100); }
    void openQRCodeNotALink() { showWithTime(*plainScreen()->view(), 100, qv_localizedStringForKey("common_failed")); }
    void openQRCodeOfWeChat()
    {
        // The alert has no title, just a message and one button. It is not stored in m_keep,
        // because closeEverything cancels alerts through TKAlertManager.
        plainScreen();
        TKAlertViewController::initWithTitle(std::nullopt, qv_localizedStringForKey("pic_qrcode_openwx"), {}, std::nullopt,
            { qv_localizedStringForKey("sure").value_or("") })
            ->show();
    }

    std::shared_ptr<History> openHistory()
    {
        auto history = std::make_shared<History>(*plainScreen()->view());
        history->attach(history);
        // The opener returns before the screen is inspected, so the fixture has to own the history
        // meanwhile. It is the delegate of the list, the header and the footer, and with its last
        // owner gone the scroll messages would have nobody to forward them.
        m_history = history;
        return history;
    }
    // The header's states: syncing, and the sync's two ends, which stay until the next pull.
    void openRefreshing()
    {
        auto history = openHistory();
        // The state is entered by a call and not by a drag, and no real sync runs behind it, so
        // the header stays in this state until it is inspected.
        history->refresh->showRefreshingStateInScrollView(*history->list);
        run(0.5);
        EXPECT_EQ(history->refresh->currentState(), QVWRefreshControlState::Refreshing);
    }
    void openRefreshFinished(const std::function<void(History&)>& finish, QVWRefreshControlState state)
    {
        // Goes through Refreshing first, because finish reports the end of a running sync. Each
        // change gets a run of its own, and the header's state is then compared with the expected
        // one, so a header that fell back or never moved is caught here and not by the inspection.
        auto history = openHistory();
        history->refresh->setShouldDoDelayedAnimation(false);
        history->refresh->showRefreshingStateInScrollView(*history->list);
        run(0.5);
        finish(*history);
        run(0.5);
        EXPECT_EQ(history->refresh->currentState(), state);
    }
    void openRefreshFailed()
    {
        openRefreshFinished([](History& history) { history.refresh->scrollViewDataSourceDidFailedLoading(*history.list, QVWRefreshFailureType::NetworkError, 0); },
            QVWRefreshControlState::Failed);
    }
    void openRefreshCompleted()
    {
        openRefreshFinished([](History& history) { history.refresh->scrollViewDataSourceDidFinishedLoading(*history.list, std::nullopt, 0); },
            QVWRefreshControlState::Completed);
    }
    // The footer at the end of the rows, loading and after a failed load.
    void openFooter(FYRLoadMoreControlState state)
    {
        auto history = openHistory();
        const auto& list = *history->list;
        // Scrolls beyond the last row by the footer's height, so that the footer stands fully in
        // view. With a list 504 high the rows end at offset 1344 - 504 = 840, and the footer's
        // height is added to that.
        history->list->setContentOffset(CGPointMake(0, list.contentSize().height - list.bounds().size.height + FYRLoadMoreControl::kDefaultHeight), false);
        // Set after the scroll, since History forwards the scroll to the footer too and that could
        // move its state.
        history->footer->transitionToState(state);
        run(0.5);
        EXPECT_EQ(history->footer->currentState(), state);
    }
    void openFooterLoading() { openFooter(FYRLoadMoreControlState::Loading); }
    void openFooterFailed() { openFooter(FYRLoadMoreControlState::Failed); }

    // The kit's wheel pickers, as a host opens them over its screen.
    template<typename Picker>
    std::shared_ptr<Picker> showPicker(const std::function<void(Picker&)>& setUp)
    {
        // The picker is set up before it is shown, so it appears with its title and values already
        // chosen. Callers must name the type, as in showPicker<QVW24TimePicker>, because a lambda
        // gives the compiler nothing to deduce Picker from through std::function.
        auto screen = plainScreen();
        auto picker = Picker::make();
        setUp(*picker);
        picker->showInView(screen->view(), false);
        m_keep = picker;
        return picker;
    }
    void openTimePicker()
    {
        showPicker<QVW24TimePicker>([](auto& picker) { picker.setUpWithTitle(qv_localizedStringForKey("device_alarm_workday"), 7, 30); });
    }
    void openGenderPicker() { showPicker<QVWGenderPickerView>([](auto& picker) { picker.setUpWithTitle(std::nullopt, 1); }); }
    void openHeartRatePicker()
    {
        showPicker<QVWHeartratePickerView>([](auto& picker) { picker.setUpWithTitle(qv_localizedStringForKey("main_heartrate_unit"), 72); });
    }
    void openHeartRateRangePicker()
    {
        showPicker<QVWHeartrateSectionPickerView>(
            [](auto& picker) { picker.setUpWithTitle(qv_localizedStringForKey("main_heartrate_unit"), 100, 150); });
    }
    void openHourOfDayPicker()
    {
        showPicker<QVWSplashesTimePicker>([](auto& picker) {
            // This picker and the next are one class in two modes: an hour of the day and a number
            // of hours. The mode is set first, so it is known by the time the setup chooses the
            // value.
            picker.setPickerType(QVWSplashesTimePickerType::HourOfDay);
            picker.setUpWithTitle(qv_localizedStringForKey("hour"), 8);
        });
    }
    void openHoursPicker()
    {
        showPicker<QVWSplashesTimePicker>([](auto& picker) {
            picker.setPickerType(QVWSplashesTimePickerType::HourCount);
            picker.setUpWithTitle(qv_localizedStringForKey("hour"), 3);
        });
    }

    void openActionSheet()
    {
        auto screen = plainScreen();
        auto sheet = QVWActionSheet::initWithCancleButtonTitle(NSAttributedString::make(qv_localizedStringForKey("cancel").value_or("")),
            { NSAttributedString::make(qv_localizedStringForKey("pic_download").value_or("")),
                NSAttributedString::make(qv_localizedStringForKey("pic_qrcode").value_or("")) });
        // Shown with animation, unlike the pickers; the test body's run before the inspection
        // gives the sheet time to arrive.
        sheet->showInView(screen->view(), true);
        m_keep = sheet;
    }

    void openAlertWithIcon()
    {
        plainScreen();
        TKAlertViewController::initWithTitle(qv_localizedStringForKey("hint_upgrade"), qv_localizedStringForKey("device_update_good_point"),
            "OTA_img_Upgrade prompt", {}, qv_localizedStringForKey("device_ota_update_later"), { qv_localizedStringForKey("device_ota_update_now").value_or("") })
            ->show();
    }

    void openAlert()
    {
        plainScreen();
        // The buttons are added one by one before show(), while openAlertWithIcon passes its own
        // at creation, so the two alert cases cover both ways to build an alert.
        auto alert = TKAlertViewController::initWithTitle(qv_localizedStringForKey("hint_quit_update_device"),
            qv_localizedStringForKey("device_ota_fail_connect_us"));
        alert->addCancelButtonWithTitle(qv_localizedStringForKey("cancel").value_or(""), nullptr);
        alert->addButtonWithTitle(qv_localizedStringForKey("hint_exit_upgrade").value_or(""), nullptr);
        alert->show();
    }

    // A list with nothing in it: a picture above a text long enough to wrap.
    void openEmptyList()
    {
        auto screen = QVWGSTableVIewController::make();
        screen->setTitle(qv_localizedStringForKey("title_device_update").value_or(""));
        push(screen);
        // The icon is set before showMessage brings up the background, so both appear together.
        // The run afterwards lasts as long as the fade, which keeps the inspection from meeting a
        // half-transparent text.
        screen->setIconImageForNoDataView(qv_bluetoothUIImage("GS_icon_network"));
        screen->showMessage(qv_localizedStringForKey("device_ota_fail_connect_us"), QVWGSTableViewBackgroundState::NoData, {});
        run(QVWGSTableViewBackgroundView::kFadeDuration);
    }

    // A data page whose server cannot be reached: the web screen's failure view.
    void openWebPageFailed()
    {
        auto screen = QVWWebViewController::make();
        // The address is on this machine, so the case needs no network and no name lookup. The
        // port belongs to m_unreachable, which lives as long as the test.
        screen->setUrl(NSURL::URLWithString("https://127.0.0.1:" + std::to_string(m_unreachable.port()) + "/step/0.0.1/home.html"));
        push(screen);
        const auto& background = screen->loadingBackgroundView();
        // Waits for the failure the page load itself brings, instead of setting the state, and
        // then for the view to fade in.
        EXPECT_TRUE(settle([&] { return background->currentState() == QVWGSTableViewBackgroundState::Failed; }, 10));
        run(QVWGSTableViewBackgroundView::kFadeDuration);
    }

protected:
    void SetUp() override
    {
        // Done ahead of the fixture's own set-up, so the binding classes are already registered
        // when that runs.
        registerDeviceBindClasses();
        SettingScreenTest::SetUp();
        // Bound before the first screen is staged: the binding's own sync must not run under it.
        if (std::string_view(GetParam().name).starts_with("older-band"))
            m_olderBand = hubDevice(boundDevice("C4:00:00:00:32:07", "4", "QV608"));
    }

    void TearDown() override
    {
        // The order matters. Screens and alerts are closed while the fixture they use still
        // stands, and the user's files go last, because a store still in use could write them
        // again.
        closeEverything();
        SettingScreenTest::TearDown();
        forgetUser();
    }

    // The next case's server knows the user and the devices by the same ids: the store and the
    // pull mark this case left would show its names and settings there.
    void forgetUser()
    {
        // For a user id of 42 this removes 42.sqlite, 42.sqlite-wal and 42.sqlite-shm from the
        // documents directories. SQLite keeps recent writes in the -wal file, so the three have to
        // go together. The error code makes remove report trouble without throwing, and it is
        // ignored.
        const std::string user = std::to_string(userId);
        std::error_code ignored;
        for (const auto& documents : NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory::NSDocumentDirectory))
            for (const char* suffix : { ".sqlite", ".sqlite-wal", ".sqlite-shm" })
                std::filesystem::remove(std::filesystem::path(documents) / (user + suffix), ignored);
        NSUserDefaults::standardUserDefaults().removeObjectForKey("VeMar" + user);
    }

    // A new window on a screen of the size, in the language, with a screen under the bar.
    void stage(CGSize size, const std::string& language)
    {
        // Closing comes first because it works on the window of the previous staging. The language
        // and the screen bounds are set before anything new is made, since the window takes its
        // size from the screen and texts are looked up as the views are built. The old window is
        // hidden before it is replaced, so it is not among the shown windows that get inspected.
        closeEverything();
        QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(language);
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, size.width, size.height));
        window->setHidden(true);
        window = UIWindow::make(UIScreen::mainScreen().bounds());
        navigation = UINavigationController::make();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // The host's own screen, whose title the back button of the next one reads.
        auto host = UIViewController::make();
        host->setTitle("qvhost");
        // Being the first on the stack, this screen gives the one under test a back button, as it
        // has in a host app.
        push(host);
    }

    void closeEverything()
    {
        TKAlertManager::cancelAllAlertsAnimated(false);
        // A kept view of this class is hidden through its own method; other kept views are just
        // let go. In the first staging m_keep is still null, and the cast of null gives null, so
        // nothing happens here.
        if (auto sheet = std::dynamic_pointer_cast<QVWFullScreenHUDBackgroundView>(m_keep))
            sheet->hideAnimated(false);
        m_keep = nullptr;
        m_history = nullptr;
        hideActivityIndicatorView(*window);
        // Gives closing animations and late callbacks time to end, so they do not run into the
        // next window or, from TearDown, into a fixture that is going down.
        run(1.5);
    }

    // A case and staging give a name such as inspected-alert-320x568-en.png. A picture that cannot
    // be written fails the test.
    void picture(const std::string& name) { EXPECT_TRUE(writeShownWindowsPNG("inspected-" + name + ".png")); }

    // Holds one view at a time: a second assignment within an opener would release the first
    // without hiding it.
    std::shared_ptr<UIView> m_keep;
    std::shared_ptr<History> m_history;
    // Bound once per case and used by all its stagings; null in cases without the "older-band"
    // prefix.
    std::shared_ptr<QVDevice> m_olderBand;
    RefusingPort m_unreachable;
};

TEST_P(ScreenInspection, EverySizeAndLanguageShowsNothingWrong)
{
    const ScreenCase& screen = GetParam();
    // One inspector per language serves the four sizes, so it is built three times for a case and
    // not twelve.
    std::map<std::string, ScreenInspector> inspectors;
    for (const char* language : kLanguages)
        inspectors.emplace(language, ScreenInspector(language));
    for (CGSize size : kSizes) {
        std::ostringstream sizeName;
        sizeName << size.width << "x" << size.height;
        for (const char* language : kLanguages) {
            // Each staging starts from a new window, but SetUp has run only once for all twelve.
            // What an opener puts in the store or the simulator is still there the next time, so
            // openers must bear being called again.
            stage(size, language);
            (this->*screen.open)();
            run(1.0);
            const ScreenInspector& inspector = inspectors.at(language);
            // Inspects the windows anew at each call, so the wait below and the report after it
            // see the screen as it is at that moment. Accepted findings are matched by case, size
            // and language.
            auto unaccepted = [&] { return AcceptedFinding::unaccepted(inspector.inspectShownWindows(), screen.name, sizeName.str(), language); };
            // Pictures come from the server in real time.
            settle(
                [&] {
                    // Each poll lets the run loop turn a little, so that pictures can come in, and
                    // the wait ends as soon as none is missing. Its result is not needed: a
                    // picture still missing after the limit turns up among the findings below.
                    run(0.05);
                    return std::ranges::none_of(unaccepted(), [](const auto& finding) { return finding.kind == ScreenFindingKind::MissingPicture; });
                },
                3);
            // Rows of a list often share a fault and so a description; the set lets each
            // description through once per staging. The set is new for each size and language, so
            // the same fault on two phones is reported twice.
            std::set<std::string> reported;
            for (const auto& finding : unaccepted()) {
                // ADD_FAILURE records the fault and goes on, so one run lists the faults of all
                // stagings and not just the first.
                if (reported.insert(finding.description()).second)
                    ADD_FAILURE() << screen.name << " at " << sizeName.str() << " in " << language << ": " << finding.description();
            }
            // For a person to look at: the smallest phone and the tall one, in Chinese and English.
            if ((size.height == 568 || size.height == 812) && std::string(language) != "ru")
                picture(std::string(screen.name) + "-" + sizeName.str() + "-" + language);
        }
    }
}

// To add a case, write a member function without arguments that returns nothing, and enter it here
// under a new name. A name that uses olderBand() must begin with "older-band". Renaming a case
// also detaches it from the findings accepted under its old name.
const ScreenCase kScreens[] = {
    { "device-list", &ScreenInspection::openDeviceList },
    { "device-list-long-names", &ScreenInspection::openDeviceListOfLongNames },
    { "device-list-long-names-charging", &ScreenInspection::openDeviceListOfLongNamesCharging },
    { "device-list-connections", &ScreenInspection::openDeviceListOfConnections },
    { "device-detail", &ScreenInspection::openDeviceDetail },
    { "search-and-bind", &ScreenInspection::openSearchAndBind },
    { "search", &ScreenInspection::openSearch },
    { "choose-device", &ScreenInspection::openChooseDevice },
    { "binding", &ScreenInspection::openBinding },
    { "binding-code", &ScreenInspection::openBindingCode },
    { "binding-code-wrong", &ScreenInspection::openBindingCodeWrong },
    { "binding-failed", &ScreenInspection::openBindingFailed },
    { "binding-succeeded", &ScreenInspection::openBindingSucceeded },
    { "active-tracker", &ScreenInspection::openActiveTracker },
    { "setting-118", &ScreenInspection::openHeartRateReminder },
    { "setting-119", &ScreenInspection::openNightMode },
    { "setting-119-sheet", &ScreenInspection::openPeriodSheet },
    { "setting-163-editor", &ScreenInspection::openAlarmEditorScreen },
    { "setting-163-editor-time-sheet", &ScreenInspection::openAlarmTimeSheet },
    { "setting-163-editor-vibration-sheet", &ScreenInspection::openAlarmVibrationSheet },
    { "setting-165-sheet", &ScreenInspection::openGoalSheet },
    { "setting-168-sheet", &ScreenInspection::openWarningRangeSheet },
    { "setting-179-sheet", &ScreenInspection::openDoNotDisturbSheet },
    { "setting-182-custom-row", &ScreenInspection::openCustomReminderRow },
    { "heart-rate-zones", &ScreenInspection::openZonesScreen },
    { "heart-rate-zones-sheet", &ScreenInspection::openZoneSheet },
    { "heart-rate-zones-age-sheet", &ScreenInspection::openAgeSheet },
    { "setting-120", &ScreenInspection::openUnits },
    { "setting-121", &ScreenInspection::openTimeFormat },
    { "setting-122", &ScreenInspection::openWearingHabits },
    { "setting-125", &ScreenInspection::openScreenOrientation },
    { "setting-126", &ScreenInspection::openScreenContent },
    { "setting-161", &ScreenInspection::openWatchFaces },
    { "setting-163", &ScreenInspection::openEventReminders },
    { "setting-165", &ScreenInspection::openGoal },
    { "setting-168", &ScreenInspection::openHeartRateWarning },
    { "setting-170", &ScreenInspection::openLanguage },
    { "setting-172", &ScreenInspection::openSwimming },
    { "setting-179", &ScreenInspection::openDoNotDisturb },
    { "setting-182", &ScreenInspection::openMessageReminders },
    { "firmware-info", &ScreenInspection::openFirmwareInfo },
    { "firmware-no-network", &ScreenInspection::openUpgradeNoNetwork },
    { "firmware-not-connected", &ScreenInspection::openUpgradeNotConnected },
    { "firmware-upgrading", &ScreenInspection::openFirmwareUpgrading },
    { "firmware-upgrading-abort", &ScreenInspection::openUpgradeAbort },
    { "firmware-failed-no-progress", &ScreenInspection::openUpgradeNoProgress },
    { "firmware-failed-no-dfu", &ScreenInspection::openUpgradeNoDFU },
    { "firmware-failed-low-battery", &ScreenInspection::openUpgradeLowBattery },
    { "firmware-done", &ScreenInspection::openUpgradeDone },
    { "older-band-steps", &ScreenInspection::openOlderBandStepsScreen },
    { "older-band-bluetooth-off", &ScreenInspection::openOlderBandBluetoothOff },
    { "older-band-ready", &ScreenInspection::openOlderBandReady },
    { "older-band-pairing-hint", &ScreenInspection::openOlderBandPairingHint },
    { "older-band-restart-bluetooth", &ScreenInspection::openOlderBandRestartBluetooth },
    { "new-firmware-pop-up", &ScreenInspection::openNewFirmwarePopUp },
    { "text-hint", &ScreenInspection::openTextHint },
    { "spinner", &ScreenInspection::openSpinner },
    { "page-spinner", &ScreenInspection::openPageSpinner },
    { "icon-hint", &ScreenInspection::openIconHint },
    { "image-saved", &ScreenInspection::openImageSaved },
    { "image-not-saved", &ScreenInspection::openImageNotSaved },
    { "qr-code-not-a-link", &ScreenInspection::openQRCodeNotALink },
    { "qr-code-of-wechat", &ScreenInspection::openQRCodeOfWeChat },
    { "picker-time", &ScreenInspection::openTimePicker },
    { "picker-gender", &ScreenInspection::openGenderPicker },
    { "picker-heart-rate", &ScreenInspection::openHeartRatePicker },
    { "picker-heart-rate-range", &ScreenInspection::openHeartRateRangePicker },
    { "picker-hour-of-day", &ScreenInspection::openHourOfDayPicker },
    { "picker-hours", &ScreenInspection::openHoursPicker },
    { "action-sheet", &ScreenInspection::openActionSheet },
    { "refresh-syncing", &ScreenInspection::openRefreshing },
    { "refresh-failed", &ScreenInspection::openRefreshFailed },
    { "refresh-completed", &ScreenInspection::openRefreshCompleted },
    { "load-more-loading", &ScreenInspection::openFooterLoading },
    { "load-more-failed", &ScreenInspection::openFooterFailed },
    { "alert", &ScreenInspection::openAlert },
    { "alert-with-icon", &ScreenInspection::openAlertWithIcon },
    { "web-page-failed", &ScreenInspection::openWebPageFailed },
    { "empty-list", &ScreenInspection::openEmptyList },
};

// GoogleTest allows only letters, digits and underscores in a parameter's name, so "device-list"
// becomes device_list. The results must differ from each other too: two cases whose names differ
// only in a dash and an underscore would clash.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenInspection, testing::ValuesIn(kScreens), [](const auto& info) {
    std::string name = info.param.name;
    std::ranges::replace(name, '-', '_');
    return name;
});

} // namespace
