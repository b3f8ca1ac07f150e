/*
 * Runs the upgrading screen against the simulated wristband and server, from download to success,
 * failure, silence or cancelling. Opening the screen starts the download by itself; once the file
 * is there, the watchdog timer starts and the device's reports move the ring until the screen has
 * succeeded or failed. Static functions hold the progress and message rules, so those are tested
 * without a screen. A device's special behaviour is scripted before its upgrade starts, and time
 * is moved with run and settle. The model family and whether the band had entered upgrade mode
 * shape the failure text.
 */
#include "OTAScreenFixture.h"

#include "DeviceScreens/LayoutChecks.h"
#include "OTA/QVWOTAInfoViewController.h"
#include "OTA/QVWOTAProgressView.h"
#include "OTA/QVWOTAUpgradingViewController.h"
#include "QVDeviceManager/Interface/DeviceManager/ota/QVWOTAUtility.h"
#include "dispatch/NSTimer.h"
#include "graphics/CGImage.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIImage.h"
#include "uikit/UINavigationItem.h"
#include "uikit/ViewRenderer.h"

#include <cmath>
#include <filesystem>

namespace {

class OTAUpgradingScreen : public OTAScreenTest {
protected:
    // The upgrading screen for the device, pushed above a root screen and the info screen.
    std::shared_ptr<QVWOTAUpgradingViewController> openUpgrading(const std::shared_ptr<QVDevice>& device, const Value& dict)
    {
        // The root is kept in a member so that tests can tell whether leaving the flow went back
        // to it and not merely to the info screen, which lies between.
        root = QVWBaseViewController::make();
        navigation->setViewControllers({ root }, false);
        auto info = QVWOTAInfoViewController::make();
        info->setDeviceInfo(device);
        info->setOtaDict(dict);
        push(info);
        auto upgrading = QVWOTAUpgradingViewController::make();
        // Both setters come before the push, because the screen begins its work without waiting
        // for a tap.
        upgrading->setDeviceInfo(device);
        upgrading->setOtaDict(dict);
        push(upgrading);
        return upgrading;
    }

    static long ring(const QVWOTAUpgradingViewController& screen) { return screen.progressView()->progress(); }

    static std::string hint(const QVWOTAUpgradingViewController& screen)
    {
        auto text = screen.hintMessageLabel()->attributedText();
        return text ? text->string() : std::string();
    }

    static std::string alertMessage()
    {
        auto shown = alert();
        return shown && shown->messageView() ? shown->messageView()->text().value_or("") : std::string();
    }

    std::shared_ptr<UIViewController> root;
};

TEST(OTAUpgradingRing, DownloadFillsTheFirstFiveAndTheDeviceTheNextNinety)
{
    struct Case {
        double download;
        long ring;
    };
    // A twentieth of the download, cut down to whole percents: 50 gives 2.5 and shows 2, 99.9
    // gives 4.995 and shows 4. Input is held between 0 and 100, so 250 gives 5 and -3 gives 0.
    for (const Case c : { Case { 0, 0 }, Case { 50, 2 }, Case { 99.9, 4 }, Case { 100, 5 }, Case { 250, 5 }, Case { -3, 0 } })
        EXPECT_EQ(QVWOTAUpgradingViewController::ringProgressForDownload(c.download), c.ring) << c.download;
    struct DeviceCase {
        long device;
        long ring;
    };
    // 5 plus nine tenths of the device's percent: 40 gives 5 + 36 = 41 and 100 gives 95. Values
    // outside 0 to 100 are held at the ends. The last five percent cannot come from a report; the
    // whole-upgrade test sees 100 once the screen has succeeded.
    for (const DeviceCase c : { DeviceCase { 0, 5 }, DeviceCase { 40, 41 }, DeviceCase { 50, 50 }, DeviceCase { 100, 95 }, DeviceCase { 101, 95 },
             DeviceCase { -1, 5 } })
        EXPECT_EQ(QVWOTAUpgradingViewController::ringProgressForDevice(c.device), c.ring) << c.device;
}

TEST(OTAUpgradingMessages, ReasonFamilyAndUpgradeModeChooseTheText)
{
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("zh-Hans");
    using Reason = QVWOTAUpgradeFailedReason;
    const std::string download = "固件包下载失败", watch = "设备未能完成升级，请让设备靠近手机后重试", contact = "如多次升级失败，请联系我们",
                      dfu = "设备未能进入升级模式，请重启设备后重试";
    struct Case {
        Reason reason;
        bool plus;
        bool dfuMode;
        std::optional<std::string> message;
    };
    // A failed download ignores both flags. For the device reasons listed, the plus family gets
    // one text whatever the mode; outside it, a band already in upgrade mode gets the contact text
    // and one that is not gets the restart text. None and the unlisted value 6 give no message.
    const Case cases[] = {
        { Reason::DownloadFailed, true, false, download },
        { Reason::DownloadFailed, false, true, download },
        { Reason::DeviceUpgradeFailed, true, true, watch },
        { Reason::DeviceUpgradeFailed, false, true, contact },
        { Reason::NoDeviceProgress, true, false, watch },
        { Reason::NoDeviceProgress, false, true, contact },
        { Reason::NoDeviceProgress, false, false, dfu },
        { Reason::EnterDFUModeFailed, true, false, watch },
        { Reason::EnterDFUModeFailed, false, false, dfu },
        { Reason::None, false, false, std::nullopt },
        { static_cast<Reason>(6), true, true, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason) * 100 + c.plus * 10 + c.dfuMode);
        EXPECT_EQ(QVWOTAUpgradingViewController::failedMessage(c.reason, c.plus, c.dfuMode, false, "V100"), c.message);
    }

    struct Battery {
        bool rondelPlus;
        std::optional<std::string> version;
        const char* threshold;
    };
    // Version 800 is where the limit drops from 60 to 30. A version that cannot be read as a
    // number, or none at all, takes the stricter 60. The last row has the same V812 as the first
    // yet expects 40, so the family counts before the version.
    const Battery batteries[] = {
        { true, "V812", "30%" }, { true, "V800", "30%" }, { true, "V799", "60%" }, { true, "V", "60%" }, { true, std::nullopt, "60%" },
        { true, "Vabc", "60%" }, { false, "V812", "40%" },
    };
    for (const auto& b : batteries) {
        SCOPED_TRACE(b.version.value_or("none"));
        EXPECT_EQ(QVWOTAUpgradingViewController::lowBatteryThreshold(b.rondelPlus, b.version), b.threshold);
        EXPECT_EQ(QVWOTAUpgradingViewController::failedMessage(Reason::LowBattery, b.rondelPlus, false, b.rondelPlus, b.version),
            std::string("电量低于") + b.threshold + "，请充电后再升级");
    }
    // Only the first placeholder takes the argument. The second one and %d stay as they are, so a
    // stray percent sign in a translation cannot read an argument that was not passed.
    EXPECT_EQ(qvw_otaTextFilling("%@ 100%d %@", "a"), "a 100%d %@") << "a translation is filled, never formatted";
}

// The alert's title already says the upgrade failed: its message, in every language, says what
// failed or what to do.
TEST(OTAUpgradingMessages, NoFailureMessageRepeatsTheAlertsTitle)
{
    using Reason = QVWOTAUpgradeFailedReason;
    for (const char* language : { "zh-Hans", "zh-Hant", "en", "ko", "ru", "uk" }) {
        SCOPED_TRACE(language);
        QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(std::string(language));
        const std::string title = qvw_otaText("device_ota_fail_title");
        for (Reason reason : { Reason::DownloadFailed, Reason::DeviceUpgradeFailed, Reason::NoDeviceProgress, Reason::EnterDFUModeFailed, Reason::LowBattery })
            for (bool plus : { true, false })
                for (bool dfuMode : { true, false }) {
                    SCOPED_TRACE(static_cast<int>(reason) * 100 + plus * 10 + dfuMode);
                    // The plus flag is passed for both family arguments, so with V812 the battery
                    // text is tried with 30% and with 40%.
                    auto message = QVWOTAUpgradingViewController::failedMessage(reason, plus, dfuMode, plus, "V812");
                    ASSERT_TRUE(message);
                    EXPECT_NE(*message, title);
                }
    }
    // The language is shared configuration; the loop leaves it at its last entry, uk, unless it is
    // set back.
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("zh-Hans");
}

TEST_F(OTAUpgradingScreen, WholeUpgradeFromTheDetailScreenEndsWithTheNewVersion)
{
    auto band = connectedBand("C4:00:00:00:31:01", "QV657-B", "V100");
    auto deviceId = *band->id();
    offer("QV657-B", "V106", "心率更准；续航提升");
    JXSimulator::scriptNextUpgrade(band->mac(), { 0, 100, false, "V106" });

    // The host asks the hub for newer firmware and pushes the info screen with its offer.
    root = QVWBaseViewController::make();
    push(root);
    std::optional<Value> offered;
    // A refused check stores a null value instead of leaving offered empty, so the wait below ends
    // on any answer.
    hub->checkFirmwareModel(band->model(), band->hardwareVersion(), band->softwareVersion(), band->id(),
        [&](int code, const std::string&, const Value& data) { offered = code == 200 ? data : Value(); });
    ASSERT_TRUE(settle([&] { return offered.has_value(); }));
    auto info = QVWOTAInfoViewController::make();
    info->setDeviceInfo(band);
    info->setOtaDict(*offered);
    push(info);
    // The push slides in before the screen takes touches.
    run(0.6);
    EXPECT_EQ(info->deviceInfo(), band);
    EXPECT_EQ(info->firmwareVersionLabel()->text(), "V106");
    EXPECT_EQ(sent("QVGetLastFirmware").at(0)["softwareVersion"], "V100");

    ASSERT_TRUE(tap(info->upgradeButton()));
    ASSERT_TRUE(settle([&] { return dynamic_cast<QVWOTAUpgradingViewController*>(top()); }));
    auto upgrading = std::dynamic_pointer_cast<QVWOTAUpgradingViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(upgrading);
    EXPECT_TRUE(upgrading->navigationItem()->hidesBackButton());
    EXPECT_TRUE(UIApplication::sharedApplication().isIdleTimerDisabled());
    EXPECT_EQ(upgrading->title(), "升级中…");
    EXPECT_EQ(hint(*upgrading), "升级过程将持续约10分钟，请让设备靠近手机，请勿退出App") << "the plus family's text";
    EXPECT_DOUBLE_EQ(upgrading->cancleButton()->alpha(), 1) << "the plus family can stop";

    // The download ends at 5 % and arms the watchdog; the device reports from 0 %.
    ASSERT_TRUE(settle([&] { return upgrading->upgradeTimer() != nullptr; }));
    // Not an exact 5: the device may have reported by the time the wait returns.
    EXPECT_GE(ring(*upgrading), 5);
    ASSERT_TRUE(upgrading->firmwareFilePath());
    // The path is copied now so that the file can still be looked for after the flow has ended.
    std::string file = *upgrading->firmwareFilePath();
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_TRUE(settle([&] { return ring(*upgrading) == 41; }));
    EXPECT_TRUE(upgrading->hasEnterDFUMode());
    renderScreen("ota-upgrading-40");

    ASSERT_TRUE(settle([&] { return upgrading->viewState() == QVWOTAUpgradeViewState::Succeeded; }));
    run(1);
    EXPECT_EQ(ring(*upgrading), 100);
    EXPECT_EQ(upgrading->title(), "升级完成");
    EXPECT_EQ(hint(*upgrading), "固件升级成功");
    EXPECT_DOUBLE_EQ(upgrading->completeButton()->alpha(), 1);
    EXPECT_TRUE(upgrading->cancleButton()->isHidden());
    EXPECT_FALSE(upgrading->upgradeTimer());
    EXPECT_FALSE(std::filesystem::exists(file)) << "the firmware file goes when the flow ends";
    EXPECT_FALSE(alert()) << "no restart hint outside the older family";
    renderScreen("ota-success");

    // Stored on the phone and pushed to the server.
    EXPECT_EQ(store().deviceWithId(deviceId)->softwareVersion(), "V106");
    // The phone's own record is read at once, but the server's copy arrives by a request, so it is
    // waited for.
    ASSERT_TRUE(settle([&] { return server.store().device(deviceId)->value("softwareVersion", "") == "V106"; }));

    // Finish leaves the flow, and nothing of it fires later.
    std::weak_ptr<QVWOTAUpgradingViewController> gone = upgrading;
    upgrading.reset();
    info.reset();
    // The button is reached through the navigation stack because the test gave up its own
    // references; a kept pointer would hold the screen and make the expiry check below fail.
    ASSERT_TRUE(tap(std::dynamic_pointer_cast<QVWOTAUpgradingViewController>(navigation->viewControllers().back())->completeButton()));
    run(1);
    EXPECT_EQ(top(), root.get());
    EXPECT_FALSE(UIApplication::sharedApplication().isIdleTimerDisabled());
    EXPECT_TRUE(gone.expired()) << "no timer keeps the screen";
    // Runs past the whole watchdog time: a timer left armed would fire in this span and bring up
    // the failure alert.
    run(QVWOTAUpgradingViewController::kUpgradeTimeout + 5);
    EXPECT_FALSE(alert());
}

// How well white text reads on a colour: the ratio of their relative luminances, 1 to 21.
double contrastWithWhite(std::uint32_t pixel)
{
    // Undoes the sRGB curve for one channel, since luminance is a sum of linear light. Dark values
    // up to 0.03928 use the straight part of the curve.
    auto linear = [](unsigned channel) {
        double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7; the top byte is ignored. The
    // shift binds tighter than the mask, so no brackets are needed.
    const double luminance = 0.2126 * linear(pixel >> 16 & 0xFF) + 0.7152 * linear(pixel >> 8 & 0xFF) + 0.0722 * linear(pixel & 0xFF);
    // White has luminance 1, hence 1.05 on top. Black gives 1.05 / 0.05 = 21 and white itself
    // gives 1.
    return 1.05 / (luminance + 0.05);
}

// The white number lies on the ring's disc: around it, the disc is deep enough for white text
// to read as well as body text must (4.5:1), on every phone.
TEST_F(OTAUpgradingScreen, TheWhiteNumberReadsOnTheRingsDisc)
{
    auto band = connectedBand("C4:00:00:00:31:21", "QV657-B", "V100");
    const auto dict = offer("QV657-B", "V106", "心率更准");
    for (CGSize phone : { CGSizeMake(320, 568), CGSizeMake(375, 667), CGSizeMake(375, 812), CGSizeMake(414, 896) }) {
        SCOPED_TRACE(sizeName(phone));
        useScreen(phone);
        auto upgrading = openUpgrading(band, dict);
        window->layoutIfNeeded();
        auto image = ViewRenderer::snapshotImage(*window);
        ASSERT_TRUE(image);
        const auto& ring = *upgrading->progressView();
        // A null view means window coordinates, which match the snapshot because that is taken of
        // the window.
        const CGPoint centre = ring.superview()->convertPointToView(ring.center(), nullptr);
        // Beside and below the number, inside the inner rim.
        for (CGPoint offset : { CGPointMake(0, 70), CGPointMake(70, 0), CGPointMake(-70, 0) }) {
            const auto x = static_cast<std::size_t>((centre.x + offset.x) * image->scale());
            const auto y = static_cast<std::size_t>((centre.y + offset.y) * image->scale());
            EXPECT_GE(contrastWithWhite(image->CGImage()->pixelAt(x, y)), 4.5) << offset.x << "," << offset.y;
        }
        const auto found = LayoutChecks::faults({ { "hint", upgrading->hintMessageLabel().get() }, { "ring", upgrading->progressView().get() },
                                                    { "cancel", upgrading->cancleButton().get() } },
            *upgrading->view());
        EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
        renderScreen("ota-upgrading-ring-" + sizeName(phone));
        navigation->setViewControllers({ UIViewController::make() }, false);
        run(0.5);
    }
}

TEST_F(OTAUpgradingScreen, DownloadFailureOffersAnotherTry)
{
    auto band = connectedBand("C4:00:00:00:31:11", "QV612", "V100");
    auto dict = offer("QV612", "V106", "更快");
    auto broken = fault(Fault::Kind::Http500);
    // One failure only: the first download gets the error and the retry further down gets the
    // file.
    broken.times = 1;
    server.faults().set("FirmwareDownload", broken);
    auto upgrading = openUpgrading(band, dict);
    EXPECT_DOUBLE_EQ(upgrading->cancleButton()->alpha(), 0) << "outside the plus family an upgrade cannot be stopped";

    ASSERT_TRUE(settle([&] { return alert() != nullptr; }));
    run(1);
    EXPECT_EQ(upgrading->viewState(), QVWOTAUpgradeViewState::Failed);
    EXPECT_EQ(alert(), upgrading->otaFialedAlertView());
    EXPECT_EQ(alert()->titleView()->text(), "升级失败");
    EXPECT_EQ(alertMessage(), "固件包下载失败");
    EXPECT_EQ(alert()->buttonForIndex(0)->titleForState(UIControlStateNormal), "退出升级");
    EXPECT_EQ(alert()->buttonForIndex(1)->titleForState(UIControlStateNormal), "重新升级");
    EXPECT_FALSE(upgrading->upgradeTimer());
    EXPECT_FALSE(upgrading->hasEnterDFUMode());
    EXPECT_TRUE(QVWOTAUtility::OTADataDictForDeviceIdDeviceId(band->id(), "V100").is_null()) << "not in upgrade mode: nothing kept";
    renderScreen("ota-failure");

    // Again: a new download, which now works, and the device takes it.
    ASSERT_TRUE(tapAlertButton(1));
    EXPECT_FALSE(upgrading->otaFialedAlertView());
    EXPECT_EQ(upgrading->viewState(), QVWOTAUpgradeViewState::Upgrading);
    ASSERT_TRUE(settle([&] { return upgrading->viewState() == QVWOTAUpgradeViewState::Succeeded; }));
    // The failed request is recorded too, so two means exactly one retry.
    EXPECT_EQ(recorded("FirmwareDownload").size(), 2u);
    EXPECT_EQ(top(), upgrading.get());
}

TEST_F(OTAUpgradingScreen, ABandStillInUpgradeModeKeepsItsDataWhenTheDownloadFails)
{
    auto band = connectedBand("C4:00:00:00:31:15", "QV612", "V100");
    auto dict = offer("QV612", "V106", "更快");
    server.faults().set("FirmwareDownload", fault(Fault::Kind::Http500));
    root = QVWBaseViewController::make();
    navigation->setViewControllers({ root }, false);
    auto upgrading = QVWOTAUpgradingViewController::make();
    upgrading->setDeviceInfo(band);
    upgrading->setOtaDict(dict);
    // The flag says the band was left in upgrade mode, so this screen counts it as entered from
    // the start, before any report. It is set before the push, which is why openUpgrading is not
    // used here.
    upgrading->setFromUpdateFailed(true);
    push(upgrading);
    EXPECT_TRUE(upgrading->hasEnterDFUMode());
    ASSERT_TRUE(settle([&] { return upgrading->viewState() == QVWOTAUpgradeViewState::Failed; }));
    // The data is filed under the device id and the version still on the band. Compare the test
    // above, where a failed download outside upgrade mode leaves nothing.
    EXPECT_EQ(QVWOTAUtility::OTADataDictForDeviceIdDeviceId(band->id(), "V100"), dict);
}

TEST_F(OTAUpgradingScreen, DeviceFailureKeepsTheDataOfABandInUpgradeMode)
{
    struct Case {
        const char* mac;
        const char* model;
        const char* message;
        bool keepsData;
    };
    // Both bands stop at the same point. QV612 had entered upgrade mode and its data stays; QV657
    // gets the plus family's text and keeps none, although it had made the same progress.
    const Case cases[] = {
        { "C4:00:00:00:31:21", "QV612", "如多次升级失败，请联系我们", true },
        { "C4:00:00:00:31:22", "QV657", "设备未能完成升级，请让设备靠近手机后重试", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto band = connectedBand(c.mac, c.model, "V100");
        auto dict = offer(c.model, "V106", "更快");
        JXSimulator::scriptNextUpgrade(c.mac, { 5, 50, false, "" });
        auto upgrading = openUpgrading(band, dict);
        ASSERT_TRUE(settle([&] { return upgrading->viewState() == QVWOTAUpgradeViewState::Failed; }));
        run(1);
        // 5 + 45 = 50: at this one value the ring and the device agree.
        EXPECT_EQ(ring(*upgrading), 50) << "the ring stays where the device stopped";
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_FALSE(upgrading->upgradeTimer());
        EXPECT_FALSE(upgrading->firmwareFilePath());
        auto kept = QVWOTAUtility::OTADataDictForDeviceIdDeviceId(band->id(), "V100");
        EXPECT_EQ(kept, c.keepsData ? dict : Value());

        // Leaving pops to the root.
        ASSERT_TRUE(tapAlertButton(0));
        EXPECT_EQ(top(), root.get());
        EXPECT_FALSE(alert());
    }
}

TEST_F(OTAUpgradingScreen, WatchdogEndsAnUpgradeThatStopsReporting)
{
    auto band = connectedBand("C4:00:00:00:31:31", "QV612", "V100");
    JXSimulator::scriptNextUpgrade(band->mac(), { 0, 30, true, "" });
    auto upgrading = openUpgrading(band, offer("QV612", "V106", "更快"));

    // Every report starts the 120 s again.
    ASSERT_TRUE(settle([&] { return ring(*upgrading) == QVWOTAUpgradingViewController::ringProgressForDevice(20); }));
    double afterTwenty = upgrading->upgradeTimer()->fireDate();
    ASSERT_TRUE(settle([&] { return ring(*upgrading) == QVWOTAUpgradingViewController::ringProgressForDevice(30); }));
    double afterThirty = upgrading->upgradeTimer()->fireDate();
    EXPECT_NEAR(afterThirty - afterTwenty, 1, 0.3) << "the device reports each second";
    EXPECT_LE(afterThirty - clock.now(), QVWOTAUpgradingViewController::kUpgradeTimeout);
    // Between 119.5 and 120 s must remain: the countdown began with this report, not with an
    // earlier one.
    EXPECT_GT(afterThirty - clock.now(), QVWOTAUpgradingViewController::kUpgradeTimeout - 0.5);

    // Stops 0.1 s short of the fire time, then the 0.2 s below crosses it, which pins the timeout
    // from both sides.
    run(afterThirty - clock.now() - 0.1);
    EXPECT_EQ(upgrading->viewState(), QVWOTAUpgradeViewState::Upgrading);
    EXPECT_FALSE(alert());
    run(0.2);
    EXPECT_EQ(upgrading->viewState(), QVWOTAUpgradeViewState::Failed);
    run(1.5);
    EXPECT_EQ(alertMessage(), "如多次升级失败，请联系我们") << "the band had entered upgrade mode";
    EXPECT_FALSE(upgrading->upgradeTimer());

    // The hub stopped the device's upgrade; its late answer changes nothing on screen.
    run(5);
    EXPECT_EQ(alert(), upgrading->otaFialedAlertView());
    EXPECT_EQ(alertMessage(), "如多次升级失败，请联系我们");

    // Again cancels on the device first, then downloads anew.
    ASSERT_TRUE(tapAlertButton(1));
    // The timer is armed after the download, so waiting for both shows that the second file has
    // arrived.
    ASSERT_TRUE(settle([&] { return recorded("FirmwareDownload").size() == 2 && upgrading->upgradeTimer(); }));
    ASSERT_TRUE(settle([&] { return upgrading->viewState() == QVWOTAUpgradeViewState::Succeeded; }));
}

TEST_F(OTAUpgradingScreen, ThePlusFamilyCanStopAndLeave)
{
    auto band = connectedBand("C4:00:00:00:31:41", "QV657-B", "V100");
    auto upgrading = openUpgrading(band, offer("QV657-B", "V106", "更快"));
    // Waits for the device to reach 10%, ring 14, so that the cancel meets an upgrade in progress
    // rather than a download. The ring may be past it already, hence at least.
    ASSERT_TRUE(settle([&] { return ring(*upgrading) >= QVWOTAUpgradingViewController::ringProgressForDevice(10); }));

    ASSERT_TRUE(tap(upgrading->cancleButton()));
    run(1);
    ASSERT_EQ(alert(), upgrading->watchAbortUpgradeAlertView());
    EXPECT_EQ(alert()->titleView()->text(), "确定要退出升级吗？");
    EXPECT_EQ(alertMessage(), "现在退出，设备可能无法使用，需重新升级");
    ASSERT_TRUE(tapAlertButton(0));
    EXPECT_EQ(top(), upgrading.get()) << "cancel keeps the upgrade";
    // After the question is declined the watchdog is still armed, so a silent device is still
    // noticed.
    EXPECT_TRUE(upgrading->upgradeTimer());

    ASSERT_TRUE(tap(upgrading->cancleButton()));
    run(1);
    ASSERT_TRUE(tapAlertButton(1));
    EXPECT_EQ(top(), root.get());
    // Leaving has to disarm the watchdog; the long run below would otherwise end in a failure
    // alert on top of the root.
    EXPECT_FALSE(upgrading->upgradeTimer());
    // The device's upgrade ended as cancelled and shows nowhere.
    run(QVWOTAUpgradingViewController::kUpgradeTimeout + 5);
    EXPECT_FALSE(alert());
}

TEST_F(OTAUpgradingScreen, TheLongUpgradeTypeShowsItsOwnHint)
{
    auto band = connectedBand("C4:00:00:00:31:51", "QV668", "V100");
    auto upgrading = openUpgrading(band, offer("QV668", "V106", "更快"));
    // The line break in this text is what the height check below looks for.
    EXPECT_EQ(hint(*upgrading), "升级过程将持续约15分钟\n请让设备靠近手机，请勿退出App");
    EXPECT_GT(upgrading->hintMessageLabel()->frame().size.height, 40) << "two lines";
    EXPECT_DOUBLE_EQ(upgrading->hintMessageLabel()->frame().origin.y, 112);
}

} // namespace
