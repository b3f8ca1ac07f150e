/*
 * Drives the firmware info screen and checks the text it builds from an offer dictionary, where
 * its views sit, and what a tap on its upgrade button leads to. The text rules are tested through
 * static functions without a screen; the rest pushes a real controller and reads its labels,
 * frames, progress overlay and alerts. The button cases change the network, the radio and the
 * wristband in the simulated world, wait for the hub to notice, then tap. Screen idiom, network
 * override and radio state outlive a single case, so the tests put them back.
 */
#include "OTAScreenFixture.h"

#include "OTA/QVWOTAInfoViewController.h"
#include "OTA/QVWOTAUpgradingViewController.h"
#include "OTA/QVWRondelV207HintViewController.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "graphics/NSAttributedString.h"
#include "graphics/UIFont.h"
#include "uikit/UIDevice.h"
#include "uikit/UITextView.h"

#include <algorithm>
#include <cmath>

namespace {

class OTAInfoScreen : public OTAScreenTest {
protected:
    // The device and the dictionary are set before the push, so both are present when the view
    // loads. A plain screen goes underneath first, which lets a test pop the info screen again.
    std::shared_ptr<QVWOTAInfoViewController> openInfo(const std::shared_ptr<QVDevice>& device, const Value& dict)
    {
        auto info = QVWOTAInfoViewController::make();
        info->setDeviceInfo(device);
        info->setOtaDict(dict);
        push(QVWBaseViewController::make());
        push(info);
        return info;
    }

    // Gives an empty string both when no overlay is on the view and when its label has no text. A
    // test that must know the overlay itself is gone has to ask HUDForView, as the button test
    // does at its end.
    static std::string hudText(const UIView& view)
    {
        auto hud = QVWProgressHUD::HUDForView(view);
        return hud && hud->label()->text() ? *hud->label()->text() : std::string();
    }
};

TEST(OTAInfoText, FeaturesSplitAtTheFullWidthSemicolonOnly)
{
    // A plain test has no fixture to choose the language, and the expected texts below are
    // Chinese.
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("zh-Hans");
    struct Case {
        const char* name;
        Value dict;
        std::string text;
    };
    // The heading is one line, and each piece between separators adds its text and a line break.
    // So "a；b；" splits into a, b and an empty piece, which gives the extra break at the end. A
    // value that is missing or not text adds no piece at all, not an empty one.
    const Case cases[] = {
        { "two items", { { "describe", "更快；更稳" } }, "更新内容：\n更快\n更稳\n" },
        { "trailing separator", { { "describe", "a；b；" } }, "更新内容：\na\nb\n\n" },
        { "empty item between", { { "describe", "a；；b" } }, "更新内容：\na\n\nb\n" },
        { "ASCII semicolon is text", { { "describe", "a;b" } }, "更新内容：\na;b\n" },
        { "missing", Value::object(), "更新内容：\n" },
        { "not text", { { "describe", 5 } }, "更新内容：\n" },
        { "not a dictionary", Value::array({ "a；b" }), "更新内容：\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QVWOTAInfoViewController::featureTextWithDict(c.dict), c.text);
    }
    EXPECT_EQ(QVWOTAInfoViewController::textForKey({ { "softwareVersion", "V106" } }, "softwareVersion"), "V106");
    EXPECT_EQ(QVWOTAInfoViewController::textForKey({ { "softwareVersion", nullptr } }, "softwareVersion"), std::nullopt);
    EXPECT_EQ(QVWOTAInfoViewController::textForKey({ { "softwareVersion", 106 } }, "softwareVersion"), std::nullopt);
}

TEST_F(OTAInfoScreen, ShowsTheDeviceTheVersionAndWhatItBrings)
{
    auto band = connectedBand("C4:00:00:00:30:01", "QV657-B", "V100");
    auto info = openInfo(band, offer("QV657-B", "V106", "心率更准；续航提升；修复已知问题"));
    EXPECT_EQ(info->title(), "固件升级");
    EXPECT_EQ(info->deviceNameLabel()->text(), band->name());
    EXPECT_EQ(info->firmwareVersionLabel()->text(), "V106");
    EXPECT_EQ(info->firmwareFeatureTextView()->attributedText()->string(), "更新内容：\n心率更准\n续航提升\n修复已知问题\n");
    EXPECT_EQ(info->upgradeButton()->titleForState(UIControlStateNormal), "升级");
    EXPECT_EQ(info->upgradeButton()->frame(), CGRectMake(25, 667 - 10 - 50, 325, 50));
    EXPECT_DOUBLE_EQ(info->firmwareImageView()->frame().origin.y, 112);
    EXPECT_DOUBLE_EQ(info->deviceNameLabel()->frame().origin.y, info->firmwareImageView()->frame().size.height + 112 + 17);
    // The name's line holds its letters: 18 high where the font's line fits, else the font's.
    const auto& name = *info->deviceNameLabel();
    EXPECT_DOUBLE_EQ(name.frame().size.height, std::max<CGFloat>(18, std::ceil(name.font()->lineHeight())));
    EXPECT_GE(name.frame().size.height + 0.5, name.sizeThatFits(CGSizeMake(name.frame().size.width, 1000)).height);
    // The version hangs from the name's real bottom edge, so a taller font line moves it down
    // instead of overlapping.
    EXPECT_DOUBLE_EQ(info->firmwareVersionLabel()->frame().origin.y, CGRectGetMaxY(name.frame()) + 11);
    EXPECT_DOUBLE_EQ(info->firmwareFeatureTextView()->frame().origin.x, 20);
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(info->firmwareFeatureTextView()->frame()), CGRectGetMinY(info->upgradeButton()->frame()) - 20);
    renderScreen("ota-info");

    // A dictionary that carries no text leaves the labels empty.
    navigation->popToRootViewControllerAnimated(false);
    auto bare = openInfo(band, { { "softwareVersion", 106 }, { "describe", nullptr } });
    EXPECT_EQ(bare->firmwareVersionLabel()->text().value_or(""), "");
    EXPECT_EQ(bare->firmwareFeatureTextView()->attributedText()->string(), "更新内容：\n");
}

TEST_F(OTAInfoScreen, ButtonSitsHigherOnTallPhones)
{
    struct Case {
        CGSize screen;
        UIUserInterfaceIdiom idiom;
        CGFloat bottomInset;
    };
    // The last row repeats 375 by 812 as a pad and expects 10, so height alone does not decide:
    // the phone's button ends at 812 - 34 = 778, the pad's at 802.
    const Case cases[] = {
        { { 375, 667 }, UIUserInterfaceIdiom::Phone, 10 },
        { { 375, 812 }, UIUserInterfaceIdiom::Phone, 34 },
        { { 414, 896 }, UIUserInterfaceIdiom::Phone, 34 },
        { { 375, 812 }, UIUserInterfaceIdiom::Pad, 10 },
    };
    // The idiom belongs to the one shared device object, so it would carry over into later tests
    // if it were not restored.
    auto savedIdiom = UIDevice::currentDevice().userInterfaceIdiom();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.height);
        ScreenSize size(c.screen);
        UIDevice::currentDevice().setUserInterfaceIdiom(c.idiom);
        window->setFrame(UIScreen::mainScreen().bounds());
        auto info = QVWOTAInfoViewController::make();
        info->setOtaDict({ { "softwareVersion", "V2" } });
        navigation->setViewControllers({ info }, false);
        run(0.2);
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(info->upgradeButton()->frame()), c.screen.height - c.bottomInset);
    }
    UIDevice::currentDevice().setUserInterfaceIdiom(savedIdiom);
}

TEST_F(OTAInfoScreen, TheCheckDecidesWhatTheButtonDoes)
{
    auto band = connectedBand("C4:00:00:00:30:11", "QV657-B", "V100");
    auto dict = offer("QV657-B", "V106", "更快");
    struct Case {
        const char* name;
        bool networkUp;
        bool bluetoothOn;
        bool connected;
        const char* hint;
        const char* alertMessage;
        bool upgrades;
    };
    const Case cases[] = {
        { "no network", false, true, true, "网络未连接，请检查网络设置", nullptr, false },
        { "no network wins over Bluetooth", false, false, true, "网络未连接，请检查网络设置", nullptr, false },
        { "Bluetooth off", true, false, true, nullptr, "蓝牙未开启，请开启蓝牙后升级固件", false },
        { "can upgrade", true, true, true, nullptr, nullptr, true },
        // Last: the band leaves for good.
        { "not connected", true, true, false, "设备未连接", nullptr, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.networkUp)
            ReachabilityOverride::set(0);
        JXSimulator::setPoweredOn(c.bluetoothOn);
        if (!c.connected)
            JXSimulator::removeDevice(band->mac());
        // With Bluetooth off the band cannot be connected either, even where the row says
        // connected; the wait below expects that, or it would run out on the two Bluetooth-off
        // rows.
        bool connected = c.bluetoothOn && c.connected;
        ASSERT_TRUE(settle([&] { return hub->isBluetoothEnabled() == c.bluetoothOn && (band->connectStatus() == 2) == connected; }));

        auto info = openInfo(band, dict);
        ASSERT_TRUE(tap(info->upgradeButton()));
        EXPECT_EQ(top() != info.get(), c.upgrades);
        if (c.upgrades) {
            EXPECT_TRUE(dynamic_cast<QVWOTAUpgradingViewController*>(top()));
        }
        if (c.hint) {
            EXPECT_EQ(hudText(*info->view()), c.hint);
            renderScreen(std::string("ota-info-check-") + (c.networkUp ? "disconnected" : "offline"));
            // The tap has already run 0.6 s, so the text above is read while the hint is up, and
            // 1.6 s more takes the clock past its end.
            run(1.6);
            EXPECT_EQ(hudText(*info->view()), "") << "the hint goes after 1.5 s";
        }
        if (c.alertMessage) {
            ASSERT_TRUE(alert());
            EXPECT_EQ(alert(), info->otaBluetoothNotOpenAlertView());
            EXPECT_EQ(alert()->messageView()->text(), c.alertMessage);
            EXPECT_EQ(alert()->buttonForIndex(0)->titleForState(UIControlStateNormal), "去设置");
            EXPECT_EQ(alert()->buttonForIndex(1)->titleForState(UIControlStateNormal), "好的");
            renderScreen("ota-info-check-bluetooth-off");
            EXPECT_TRUE(tapAlertButton(1));
            EXPECT_FALSE(alert()) << "both buttons only close it";
            // A second tap shows the same alert again.
            ASSERT_TRUE(tap(info->upgradeButton()));
            EXPECT_EQ(alert(), info->otaBluetoothNotOpenAlertView());
            EXPECT_TRUE(tapAlertButton(0));
            EXPECT_FALSE(alert());
        }
        EXPECT_FALSE(QVWProgressHUD::HUDForView(*info->view()) && c.upgrades) << "the wait indicator is gone";

        // Back to a world that can upgrade.
        ReachabilityOverride::clear();
        JXSimulator::setPoweredOn(true);
        navigation->setViewControllers({ UIViewController::make() }, false);
        run(0.5);
    }
}

TEST_F(OTAInfoScreen, AResultForAScreenThatIsGoneIsDropped)
{
    auto band = connectedBand("C4:00:00:00:30:21", "QV657-B", "V100");
    auto info = openInfo(band, offer("QV657-B", "V106", "更快"));
    // The touch is injected directly because tap() would run the clock for 0.6 s, and the check
    // could finish before the screen is removed.
    ASSERT_TRUE(TouchInjector::tapView(*info->upgradeButton()));
    std::weak_ptr<QVWOTAInfoViewController> gone = info;
    navigation->setViewControllers({ UIViewController::make() }, false);
    // The test's own reference has to go too, or the weak pointer could not expire.
    info.reset();
    run(0.5);
    EXPECT_TRUE(gone.expired());
    // A late result must not push the upgrading screen onto the new stack: one controller stays
    // one.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

} // namespace
