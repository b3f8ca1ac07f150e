#include "DeviceSetting/SettingScreenFixture.h"

#include "DeviceBind/DeviceBindClasses.h"
#include "DeviceBind/JXChooseBindDeviceViewController.h"
#include "DeviceBind/JXSearchBindContainerViewController.h"
#include "DeviceBind/JXSearchDeviceViewController.h"
#include "DeviceBind/QVWBindingDeviceView.h"
#include "DeviceBind/QVWChooseActivetyDeviceViewController.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "DeviceInfo/QVWMineBraceletTableViewCell.h"
#include "DeviceInfo/QVWMyDeviceListViewController.h"
#include "NSBundle+QVBluetoothUI.h"
#include "OTA/QVWOTAInfoViewController.h"
#include "OTA/QVWNewFirmwareView.h"
#include "OTA/QVWOTAUpgradingViewController.h"
#include "OTA/QVWRondelV207HintViewController.h"
#include "OTA/QVWV207IgnoreParingHintView.h"
#include "QVBluetoothUIKit/BaseView/QVWActionSheet.h"
#include "QVBluetoothUIKit/BaseView/QVWGSTableViewBackgroundView.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/BaseViewController/QVWGSTableVIewController.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "QVBluetoothUIKit/HUD/UIView+QVWProgressHUD.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "QVBluetoothUIUIConfig.h"
#include "WebView/WebViewController/QVWWebViewController.h"
#include "foundation/NSURL.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIColor.h"
#include "graphics/UIGraphics.h"
#include "support/RefusingPort.h"
#include "support/ScreenInspector.h"
#include "uikit/UIApplication.h"

#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

const CGSize kSizes[] = { { 320, 568 }, { 375, 667 }, { 375, 812 }, { 414, 896 } };
const char* const kLanguages[] = { "zh-Hans", "en", "ru" };

// Findings a person looked at and accepts, each with its reason. Empty fields match anything.
struct Accepted {
    const char* screen;
    ScreenFindingKind kind;
    const char* viewClass;
    const char* within;
    const char* text;
    const char* size;
    const char* language;
    const char* reason;
};

constexpr const char* kLongDeviceName = "a device's name is the user's own and may be of any length; the row gives it the room before the arrow, "
                                        "shrinks it to 70 % and ends it with an ellipsis";

// A row reads: { "screen", kind, "view class", "its superview's class", "text", "size", "language", "why it is right" }.
const std::vector<Accepted> kAccepted = {
    { "", ScreenFindingKind::SmallControl, "UISwitch", "", "", "", "",
        "the platform's switch is 51 x 31 and takes touches on its own; no screen gives it another size" },
    { "", ScreenFindingKind::SmallControl, "UIButton", "QVWCustomBarButtonView", "", "", "",
        "a bar item's button is 20 x 40 by the bar-item layout; the bar's 44 high row takes the touch" },
    { "setting-119-sheet", ScreenFindingKind::SmallControl, "UIButton", "", "", "", "",
        "the picker's button bar is 43 high by its layout; the buttons are at least 44 wide" },
    { "setting-119-sheet", ScreenFindingKind::OtherLanguage, "UILabel", "UIButton", "取消", "", "",
        "the picker's buttons are \"取消\" and \"确定\" in every language" },
    { "setting-119-sheet", ScreenFindingKind::OtherLanguage, "UILabel", "UIButton", "确定", "", "",
        "the picker's buttons are \"取消\" and \"确定\" in every language" },
    { "binding-succeeded", ScreenFindingKind::OtherLanguage, "UILabel", "QVWButton", "完成", "", "",
        "the binding screen's action button reads \"完成\" in every language" },
    { "setting-118", ScreenFindingKind::OtherLanguage, "UILabel", "", "关闭", "", "",
        "the heart-rate modes are \"关闭\", \"开启\" and \"智能监控\" in every language" },
    { "binding-succeeded", ScreenFindingKind::SmallControl, "UIButton", "", "了解设备如何操作", "", "",
        "the guide link is one line of 14-point text 50 above the action button; a fingertip's height would run into the title "
        "on a short phone" },
    { "binding-code", ScreenFindingKind::Covered, "QVWRCIVInputOnlyTextField", "", "", "", "",
        "the code's text field takes the keyboard's input from under the boxes that show the digits" },
    { "setting-126", ScreenFindingKind::MissingPicture, "UIImageView", "UITableViewCellEditControl", "", "", "",
        "the setting cell clears the table's tick marks to show its own mark on the right" },
    { "", ScreenFindingKind::TextCut, "UILabel", "UIView", "QV Rondel Plus HR Pro Max with a Long Name", "", "", kLongDeviceName },
    { "", ScreenFindingKind::TextCut, "UILabel", "UIView", "Rondel 手环的第二条腕带 Rondel HR 2 Pro", "", "", kLongDeviceName },
    { "", ScreenFindingKind::TextCut, "UILabel", "UIView", "客厅里全家共用的体脂秤 QV318-C Plus", "", "", kLongDeviceName },
    { "", ScreenFindingKind::TextCut, "UILabel", "UIView", "QV Blood Pressure Monitor B1 Professional", "", "", kLongDeviceName },
    { "web-page-failed", ScreenFindingKind::Covered, "UIButton", "QVWGSTVBVFailedView", "", "", "",
        "the failed view's clear background button lies behind its picture, text and reload button, so that the reload button keeps "
        "its own taps" },
    { "firmware-info", ScreenFindingKind::TextCut, "UILabel", "", "V2.0.8", "", "",
        "the version's line is 18 high for an 18-point font by the screen's layout; the text spills less than 5 into the 11 gaps "
        "above and below it and nothing is cut" },
};

bool matches(const char* field, const std::string& value)
{
    return !*field || value == field;
}

const Accepted* accepted(const std::string& screen, const ScreenFinding& finding, const std::string& size, const std::string& language)
{
    for (const auto& row : kAccepted)
        if (matches(row.screen, screen) && row.kind == finding.kind && matches(row.viewClass, finding.viewClass) && matches(row.within, finding.within)
            && matches(row.text, finding.text)
            && matches(row.size, size) && matches(row.language, language))
            return &row;
    return nullptr;
}

class ScreenInspection;

struct ScreenCase {
    const char* name;
    void (ScreenInspection::*open)();
};

std::ostream& operator<<(std::ostream& out, const ScreenCase& screen)
{
    return out << screen.name;
}

// Every screen the tests render, opened as a user reaches it, on each phone size in each language.
class ScreenInspection : public SettingScreenTest, public testing::WithParamInterface<ScreenCase> {
public:
    void openDeviceList() { push(std::make_shared<QVWMyDeviceListViewController>()); }

    // A device of the user's list, as a pull would have left it.
    void storeDevice(const std::string& id, const std::string& productTypeCode, long long communicationType, const std::string& name)
    {
        auto& store = hub->localDataHelper();
        store.DeviceWithDictionary({ { "id", id }, { "mac", "C4:00:00:00:31:" + id.substr(id.size() - 2) }, { "productTypeCode", productTypeCode },
            { "isActive", 0 }, { "created", 10 }, { "isDelete", 0 }, { "name", name }, { "communicationType", communicationType } });
        store.deviceUserWithDictionary({ { "id", "user-of-" + id }, { "deviceId", id }, { "userId", userId }, { "isDelete", 0 } });
    }

    // Names longer than a row in each state of a row: the active wristband with its battery (or
    // charging), one that waits for its "启用" button, a Wi-Fi scale and a Bluetooth monitor. The
    // rows first show short names, as they do before a pull brings the names the user gave.
    void openDeviceListOfLongNames(bool charging)
    {
        const std::pair<const char*, const char*> names[] = { { "QV657-B", "QV Rondel Plus HR Pro Max with a Long Name" },
            { "QV657-B", "Rondel 手环的第二条腕带 Rondel HR 2 Pro" }, { "QV318-C", "客厅里全家共用的体脂秤 QV318-C Plus" },
            { "QV812-B", "QV Blood Pressure Monitor B1 Professional" } };
        auto showNames = [&](bool longNames) {
            auto name = [&](std::size_t row) { return longNames ? names[row].second : names[row].first; };
            hub->localDataHelper().deviceWithId(deviceId)->setName(name(0));
            storeDevice("long-band-01", "4", 4, name(1));
            storeDevice("long-scale-02", "1", 2, name(2));
            storeDevice("long-monitor-03", "8", 4, name(3));
            hub->saveDataBase();
        };
        showNames(false);
        openDeviceList();
        showNames(true);
        // The battery's news rebuilds the list.
        JXSimulator::setBattery(kMac, 55, charging);
        settle([&] { return battery() == (charging ? "充电中..." : "55%"); }, 3);
    }
    void openDeviceListOfLongNames() { openDeviceListOfLongNames(false); }
    void openDeviceListOfLongNamesCharging() { openDeviceListOfLongNames(true); }

    // The battery figure of the active wristband's row, once the list shows it.
    std::string battery()
    {
        auto* list = dynamic_cast<QVWMyDeviceListViewController*>(top());
        auto cell = list ? std::dynamic_pointer_cast<QVWMineBraceletTableViewCell>(list->tableView()->cellForRowAtIndexPath({ 0, 0 })) : nullptr;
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
        for (const auto& product : hub->getProductInfoListAry())
            if (product.imageUrl)
                return product.imageUrl;
        ADD_FAILURE() << "no product has a picture";
        return std::nullopt;
    }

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

    void openPeriodSheet()
    {
        auto screen = open<JXBaseSettingViewController>(119);
        if (screen)
            tapRow(*screen->tableView(), { 0, 1 });
        run(0.6);
    }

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

    void openFirmwareUpgrading()
    {
        auto upgrading = QVWOTAUpgradingViewController::make();
        upgrading->setDeviceInfo(device);
        upgrading->setOtaDict(firmwareOffer());
        push(upgrading);
    }

    // The unpairing steps an older band's upgrade presents over the info screen.
    std::shared_ptr<QVWRondelV207HintViewController> openOlderBandSteps()
    {
        auto wrapped = QVWRondelV207HintViewController::wrappInUINavigationControllerWithDelegate({}, olderBand());
        navigation->topViewController()->presentViewController(wrapped, false, nullptr);
        run(0.5);
        return std::dynamic_pointer_cast<QVWRondelV207HintViewController>(wrapped->viewControllers().front());
    }
    void openOlderBandStepsScreen() { openOlderBandSteps(); }
    void openOlderBandReady() { openOlderBandSteps()->handleUpgradeCheckResult(QVWOTAUpgradeCheckResult::CanUpgrade); }
    void openOlderBandBluetoothOff() { openOlderBandSteps()->handleUpgradeCheckResult(QVWOTAUpgradeCheckResult::BluetoothOff); }

    // The upgrading screen of an older band covers itself with the pairing hint until it is confirmed.
    std::shared_ptr<QVWOTAUpgradingViewController> openOlderBandUpgrading()
    {
        auto upgrading = QVWOTAUpgradingViewController::make();
        upgrading->setDeviceInfo(olderBand());
        upgrading->setOtaDict(firmwareOffer());
        // Slid in as the info screen pushes it: the hint blurs the screen it finds laid out.
        navigation->pushViewController(upgrading, true);
        run(1);
        return upgrading;
    }
    void openOlderBandPairingHint() { m_keep = openOlderBandUpgrading()->v207HintView(); }

    // Upgraded, the older band asks for Bluetooth to be restarted.
    void openOlderBandRestartBluetooth()
    {
        auto upgrading = openOlderBandUpgrading();
        upgrading->v207HintView()->hideAnimated(false);
        upgrading->transitionToUpgradeViewState(QVWOTAUpgradeViewState::Succeeded);
    }

    // A band of the older family: no firmware recorded, and the offer's V2.0.8 keeps it there.
    std::shared_ptr<QVDevice> olderBand()
    {
        EXPECT_TRUE(m_olderBand && QVWOTAUtility::isDeviceRondelButNotRondelPlusAndFirmwareLowerThanV207(*m_olderBand));
        return m_olderBand;
    }

    // The host's pop-up over the device's details, for the longest name of the maker's products.
    void openNewFirmwarePopUp()
    {
        openDeviceDetail();
        auto popUp = QVWNewFirmwareView::make();
        popUp->setFrame(window->bounds());
        popUp->setUpWithDeviceName("QV Blood Pressure Monitor B1", "V2.0.8", { "Faster sync", "Longer battery life" });
        popUp->showInView(window, false);
        m_keep = popUp;
    }

    // The UI kit's pieces over a plain screen under the bar.
    std::shared_ptr<UIViewController> plainScreen()
    {
        auto screen = QVWBaseViewController::make();
        screen->setTitle(qv_localizedStringForKey("title_device_update").value_or(""));
        screen->view()->setBackgroundColor(UIColor::whiteColor());
        push(screen);
        return screen;
    }

    void openTextHint() { showWithTime(*plainScreen()->view(), 100, qv_localizedStringForKey("hint_net_off")); }

    void openSpinner() { showActivityIndicatorViewWithTitle(*plainScreen()->view(), qv_localizedStringForKey("loading")); }

    void openActionSheet()
    {
        auto screen = plainScreen();
        auto sheet = QVWActionSheet::initWithCancleButtonTitle(NSAttributedString::make(qv_localizedStringForKey("cancel").value_or("")),
            { NSAttributedString::make(qv_localizedStringForKey("pic_download").value_or("")),
                NSAttributedString::make(qv_localizedStringForKey("pic_qrcode").value_or("")) });
        sheet->showInView(screen->view(), true);
        m_keep = sheet;
    }

    void openAlert()
    {
        plainScreen();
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
        screen->setIconImageForNoDataView(qv_bluetoothUIImage("GS_icon_network"));
        screen->showMessage(qv_localizedStringForKey("device_ota_fail_connect_us"), QVWGSTableViewBackgroundState::NoData, {});
        run(QVWGSTableViewBackgroundView::kFadeDuration);
    }

    // A data page whose server cannot be reached: the web screen's failure view.
    void openWebPageFailed()
    {
        auto screen = QVWWebViewController::make();
        screen->setUrl(NSURL::URLWithString("https://127.0.0.1:" + std::to_string(m_unreachable.port()) + "/step/0.0.1/home.html"));
        push(screen);
        const auto& background = screen->loadingBackgroundView();
        EXPECT_TRUE(settle([&] { return background->currentState() == QVWGSTableViewBackgroundState::Failed; }, 10));
        run(QVWGSTableViewBackgroundView::kFadeDuration);
    }

protected:
    void SetUp() override
    {
        registerDeviceBindClasses();
        SettingScreenTest::SetUp();
        // Bound before the first screen is staged: the binding's own sync must not run under it.
        if (std::string_view(GetParam().name).starts_with("older-band"))
            m_olderBand = hubDevice(boundDevice("C4:00:00:00:32:07", "4", "QV608"));
    }

    void TearDown() override
    {
        closeEverything();
        SettingScreenTest::TearDown();
    }

    // A new window on a screen of the size, in the language, with a screen under the bar.
    void stage(CGSize size, const std::string& language)
    {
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
        push(host);
    }

    void closeEverything()
    {
        TKAlertManager::cancelAllAlertsAnimated(false);
        if (auto sheet = std::dynamic_pointer_cast<QVWFullScreenHUDBackgroundView>(m_keep))
            sheet->hideAnimated(false);
        m_keep = nullptr;
        hideActivityIndicatorView(*window);
        run(1.5);
    }

    void picture(const std::string& name) { EXPECT_TRUE(writeShownWindowsPNG("inspected-" + name + ".png")); }

    std::shared_ptr<UIView> m_keep;
    std::shared_ptr<QVDevice> m_olderBand;
    RefusingPort m_unreachable;
};

TEST_P(ScreenInspection, EverySizeAndLanguageShowsNothingWrong)
{
    const ScreenCase& screen = GetParam();
    std::map<std::string, ScreenInspector> inspectors;
    for (const char* language : kLanguages)
        inspectors.emplace(language, ScreenInspector(language));
    for (CGSize size : kSizes) {
        std::ostringstream sizeName;
        sizeName << size.width << "x" << size.height;
        for (const char* language : kLanguages) {
            stage(size, language);
            (this->*screen.open)();
            run(1.0);
            const ScreenInspector& inspector = inspectors.at(language);
            auto unaccepted = [&] {
                std::vector<ScreenFinding> findings;
                for (auto& finding : inspector.inspectShownWindows())
                    if (!accepted(screen.name, finding, sizeName.str(), language))
                        findings.push_back(std::move(finding));
                return findings;
            };
            // Pictures come from the server in real time.
            settle(
                [&] {
                    run(0.05);
                    return std::ranges::none_of(unaccepted(), [](const auto& finding) { return finding.kind == ScreenFindingKind::MissingPicture; });
                },
                3);
            std::set<std::string> reported;
            for (const auto& finding : unaccepted()) {
                if (reported.insert(finding.description()).second)
                    ADD_FAILURE() << screen.name << " at " << sizeName.str() << " in " << language << ": " << finding.description();
            }
            // For a person to look at: the smallest phone and the tall one, in Chinese and English.
            if ((size.height == 568 || size.height == 812) && std::string(language) != "ru")
                picture(std::string(screen.name) + "-" + sizeName.str() + "-" + language);
        }
    }
}

const ScreenCase kScreens[] = {
    { "device-list", &ScreenInspection::openDeviceList },
    { "device-list-long-names", &ScreenInspection::openDeviceListOfLongNames },
    { "device-list-long-names-charging", &ScreenInspection::openDeviceListOfLongNamesCharging },
    { "device-detail", &ScreenInspection::openDeviceDetail },
    { "search-and-bind", &ScreenInspection::openSearchAndBind },
    { "search", &ScreenInspection::openSearch },
    { "choose-device", &ScreenInspection::openChooseDevice },
    { "binding", &ScreenInspection::openBinding },
    { "binding-code", &ScreenInspection::openBindingCode },
    { "binding-failed", &ScreenInspection::openBindingFailed },
    { "binding-succeeded", &ScreenInspection::openBindingSucceeded },
    { "active-tracker", &ScreenInspection::openActiveTracker },
    { "setting-118", &ScreenInspection::openHeartRateReminder },
    { "setting-119", &ScreenInspection::openNightMode },
    { "setting-119-sheet", &ScreenInspection::openPeriodSheet },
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
    { "firmware-upgrading", &ScreenInspection::openFirmwareUpgrading },
    { "older-band-steps", &ScreenInspection::openOlderBandStepsScreen },
    { "older-band-bluetooth-off", &ScreenInspection::openOlderBandBluetoothOff },
    { "older-band-ready", &ScreenInspection::openOlderBandReady },
    { "older-band-pairing-hint", &ScreenInspection::openOlderBandPairingHint },
    { "older-band-restart-bluetooth", &ScreenInspection::openOlderBandRestartBluetooth },
    { "new-firmware-pop-up", &ScreenInspection::openNewFirmwarePopUp },
    { "text-hint", &ScreenInspection::openTextHint },
    { "spinner", &ScreenInspection::openSpinner },
    { "action-sheet", &ScreenInspection::openActionSheet },
    { "alert", &ScreenInspection::openAlert },
    { "web-page-failed", &ScreenInspection::openWebPageFailed },
    { "empty-list", &ScreenInspection::openEmptyList },
};

INSTANTIATE_TEST_SUITE_P(Screens, ScreenInspection, testing::ValuesIn(kScreens), [](const auto& info) {
    std::string name = info.param.name;
    std::ranges::replace(name, '-', '_');
    return name;
});

} // namespace
