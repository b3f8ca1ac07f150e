#include "DeviceSetting/SettingScreenFixture.h"

#include "DeviceBind/DeviceBindClasses.h"
#include "DeviceBind/JXChooseBindDeviceViewController.h"
#include "DeviceBind/JXSearchBindContainerViewController.h"
#include "DeviceBind/JXSearchDeviceViewController.h"
#include "DeviceBind/QVWBindingDeviceView.h"
#include "DeviceBind/QVWChooseActivetyDeviceViewController.h"
#include "DeviceInfo/JXBaseDeviceInfoViewController.h"
#include "DeviceInfo/QVWMyDeviceListViewController.h"
#include "NSBundle+QVBluetoothUI.h"
#include "OTA/QVWOTAInfoViewController.h"
#include "OTA/QVWOTAUpgradingViewController.h"
#include "QVBluetoothUIKit/BaseView/QVWActionSheet.h"
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "QVBluetoothUIKit/HUD/UIView+QVWProgressHUD.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "QVBluetoothUIUIConfig.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIGraphics.h"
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
    const char* text;
    const char* size;
    const char* language;
    const char* reason;
};

// A row reads: { "screen", kind, "view class", "text", "size", "language", "why it is right" }.
const std::vector<Accepted> kAccepted = {};

bool matches(const char* field, const std::string& value)
{
    return !*field || value == field;
}

const Accepted* accepted(const std::string& screen, const ScreenFinding& finding, const std::string& size, const std::string& language)
{
    for (const auto& row : kAccepted)
        if (matches(row.screen, screen) && row.kind == finding.kind && matches(row.viewClass, finding.viewClass) && matches(row.text, finding.text)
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
        binding->setDeviceName("QV657-B", std::nullopt, nullptr);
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
        push(dialog);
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
    void openWeather() { openSetting(166); }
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

    // The UI kit's pieces over a plain screen under the bar.
    std::shared_ptr<UIViewController> plainScreen()
    {
        auto screen = QVWBaseViewController::make();
        screen->setTitle(qv_localizedStringForKey("title_device_update").value_or(""));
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

protected:
    void SetUp() override
    {
        registerDeviceBindClasses();
        SettingScreenTest::SetUp();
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
        push(UIViewController::make());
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
};

// Off until its first run has filled the table of accepted findings: run it with
// --gtest_also_run_disabled_tests to list them.
TEST_P(ScreenInspection, DISABLED_EverySizeAndLanguageShowsNothingWrong)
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
            window->layoutIfNeeded();
            std::set<std::string> reported;
            for (const auto& finding : inspectors.at(language).inspectShownWindows()) {
                if (accepted(screen.name, finding, sizeName.str(), language))
                    continue;
                if (reported.insert(finding.description()).second)
                    ADD_FAILURE() << screen.name << " at " << sizeName.str() << " in " << language << ": " << finding.description();
            }
            // For a person to look at: the standard phone in Chinese and English, the tall one in Chinese.
            bool standard = size.height == 667 && std::string(language) != "ru";
            bool tall = size.height == 812 && std::string(language) == "zh-Hans";
            if (standard || tall)
                picture(std::string(screen.name) + "-" + sizeName.str() + "-" + language);
        }
    }
}

const ScreenCase kScreens[] = {
    { "device-list", &ScreenInspection::openDeviceList },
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
    { "setting-166", &ScreenInspection::openWeather },
    { "setting-168", &ScreenInspection::openHeartRateWarning },
    { "setting-170", &ScreenInspection::openLanguage },
    { "setting-172", &ScreenInspection::openSwimming },
    { "setting-179", &ScreenInspection::openDoNotDisturb },
    { "setting-182", &ScreenInspection::openMessageReminders },
    { "firmware-info", &ScreenInspection::openFirmwareInfo },
    { "firmware-upgrading", &ScreenInspection::openFirmwareUpgrading },
    { "text-hint", &ScreenInspection::openTextHint },
    { "spinner", &ScreenInspection::openSpinner },
    { "action-sheet", &ScreenInspection::openActionSheet },
    { "alert", &ScreenInspection::openAlert },
};

INSTANTIATE_TEST_SUITE_P(Screens, ScreenInspection, testing::ValuesIn(kScreens), [](const auto& info) {
    std::string name = info.param.name;
    std::ranges::replace(name, '-', '_');
    return name;
});

} // namespace
