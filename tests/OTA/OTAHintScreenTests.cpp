#include "OTAScreenFixture.h"

#include "OTA/QVWOTAInfoViewController.h"
#include "OTA/QVWOTAProgressView.h"
#include "OTA/QVWOTAUpgradingViewController.h"
#include "OTA/QVWRondelV207HintViewController.h"
#include "OTA/QVWV207IgnoreParingHintView.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "graphics/CGImage.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIImageView.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UILabel.h"
#include "uikit/UIScrollView.h"

#include <algorithm>
#include <cfloat>
#include <utility>

namespace {

class OTAHintScreen : public OTAScreenTest {
protected:
    static std::shared_ptr<QVWRondelV207HintViewController> hintIn(UIViewController* presented)
    {
        auto navigationShown = dynamic_cast<UINavigationController*>(presented);
        if (!navigationShown || navigationShown->viewControllers().empty())
            return nullptr;
        return std::dynamic_pointer_cast<QVWRondelV207HintViewController>(navigationShown->viewControllers().front());
    }
};

// Answers only the proceed message.
class ProceedOnlyDelegate : public QVWRondelV207HintViewControllerDelegate {
public:
    void v207ControllerDidProceedToUpgrade(QVWRondelV207HintViewController&) override { ++proceeded; }
    int proceeded { 0 };
};

TEST_F(OTAHintScreen, InstructionScreenWrapsItsStepsWithinTheMarginsAroundThePictures)
{
    struct Case {
        CGSize screen;
        const char* language;
        const char* title;
        CGFloat extraIndent;
    };
    const Case cases[] = {
        { { 320, 568 }, "en", "Prepare to update", 12 },
        { { 320, 568 }, "ru", "Подготовка к обновлению", 12 },
        { { 375, 667 }, "zh-Hans", "升级准备", 14 },
        { { 414, 896 }, "uk", "Підготовка до оновлення", 14 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " at " + std::to_string(static_cast<int>(c.screen.width)));
        QVBluetoothUIUIConfig::defaultConfig().setLanguageCode(c.language);
        ScreenSize size(c.screen);
        window->setFrame(UIScreen::mainScreen().bounds());
        auto delegate = std::make_shared<ProceedOnlyDelegate>();
        auto wrapped = QVWRondelV207HintViewController::wrappInUINavigationControllerWithDelegate(delegate, nullptr);
        auto hint = std::dynamic_pointer_cast<QVWRondelV207HintViewController>(wrapped->viewControllers().front());
        ASSERT_TRUE(hint);
        window->setRootViewController(wrapped);
        run(0.5);
        EXPECT_EQ(hint->title(), c.title);

        // Every text wraps between the margins, each line as tall as its font needs.
        // Each with the line height the layout gives its font's size.
        struct Text {
            const char* name;
            UILabel* label;
            CGFloat line;
        };
        const Text texts[] = { { "title", hint->titleLabel().get(), 18 }, { "step 1", hint->quiteWechatLabel().get(), 16 },
            { "step 2", hint->hintLabel1().get(), 16 }, { "step 3", hint->hintLabel2().get(), 16 }, { "details hint", hint->extraHintLabel1().get(), 14 },
            { "step 4", hint->hintLabel3().get(), 16 } };
        CGFloat beyondTheirLines = 0;
        for (const auto& [name, label, line] : texts) {
            SCOPED_TRACE(name);
            CGRect frame = label->frame();
            EXPECT_GE(frame.origin.x, 15);
            EXPECT_LE(CGRectGetMaxX(frame), c.screen.width - 15 + 0.01);
            EXPECT_GE(frame.size.height + 0.5, label->sizeThatFits(CGSizeMake(frame.size.width, CGFLOAT_MAX)).height);
            beyondTheirLines += std::max<CGFloat>(0, frame.size.height - line);
        }
        // The icon stands in the texts that name it, so it goes where their words leave it room.
        auto icon = std::string("\uFFFC");
        EXPECT_EQ(hint->hintLabel2()->attributedText()->string(),
            qvw_otaText("OTA_V_2_1.RondelV207HintVC.stepTwoStr") + "\u00A0" + icon + ";");
        EXPECT_EQ(hint->extraHintLabel1()->attributedText()->string(), qvw_otaText("OTA_V_2_1.RondelV207HintVC.ExtraHintStr1") + "\u00A0" + icon
                + " " + qvw_otaText("OTA_V_2_1.RondelV207HintVC.ExtraHintStr2"));

        // The steps hang from the first picture; the hint on the details is indented under them.
        EXPECT_DOUBLE_EQ(hint->quiteWechatLabel()->frame().origin.x - hint->imageView1()->frame().origin.x, 15);
        EXPECT_DOUBLE_EQ(hint->extraHintLabel1()->frame().origin.x - hint->quiteWechatLabel()->frame().origin.x, c.extraIndent);
        EXPECT_DOUBLE_EQ(hint->titleLabel()->frame().origin.y, 94);
        EXPECT_GE(hint->imageView1()->frame().origin.y, CGRectGetMaxY(hint->extraHintLabel1()->frame()) + 15 - 0.01);

        // The content is the two pictures and 443 around them, and taller by what the texts need
        // beyond their lines; it scrolls to the button.
        CGFloat pictures = hint->imageView1()->image()->size().height + hint->imageView2()->image()->size().height;
        EXPECT_GE(hint->contentViewHeight(), pictures + 443);
        EXPECT_NEAR(hint->contentViewHeight(), pictures + 443 + beyondTheirLines, 1);
        EXPECT_EQ(hint->scrollView()->contentSize(), CGSizeMake(c.screen.width, hint->contentViewHeight()));
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(hint->gotoSettingButton()->frame()), hint->contentView()->bounds().size.height - 83);
        EXPECT_GE(hint->gotoSettingButton()->frame().origin.y, CGRectGetMaxY(hint->imageView2()->frame()) + 37 - 0.01);
        renderScreen(std::string("ota-hint-screen-") + c.language + "-" + std::to_string(static_cast<int>(c.screen.width)));

        // A delegate without a cancel answer leaves the back item without effect.
        hint->tryPop(nullptr);
        EXPECT_EQ(window->rootViewController(), wrapped);
        EXPECT_EQ(delegate->proceeded, 0);
        window->setRootViewController(navigation);
        run(0.2);
    }
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("zh-Hans");
}

// The info icon stands in white text on the blue gradient: it is drawn light as the text, or
// blue on blue it cannot be seen.
TEST_F(OTAHintScreen, TheInfoIconIsLightOnTheGradient)
{
    auto icon = qv_bluetoothUIImage("OTA_Detail Disclosure");
    ASSERT_TRUE(icon);
    auto pixels = icon->CGImage();
    ASSERT_TRUE(pixels);
    int inked = 0;
    for (std::size_t y = 0; y < pixels->height(); ++y)
        for (std::size_t x = 0; x < pixels->width(); ++x) {
            std::uint32_t argb = pixels->pixelAt(x, y);
            unsigned alpha = argb >> 24;
            if (alpha < 0xC0)
                continue;
            ++inked;
            // The gradient's red is at most 19; a light icon's is near the top.
            EXPECT_GE(((argb >> 16) & 0xFF) * 255 / alpha, 0xE0u) << x << "," << y;
        }
    EXPECT_GT(inked, 0);
}

TEST_F(OTAHintScreen, OnTheSmallestPhoneInEnglishAFingerDragsTheStepsUpToNextAndOnToTheUpgrade)
{
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("en");
    ScreenSize size({ 320, 568 });
    window->setFrame(UIScreen::mainScreen().bounds());
    auto band = connectedBand("C4:00:00:00:32:02", "QV608", "V30");
    auto delegate = std::make_shared<ProceedOnlyDelegate>();
    auto wrapped = QVWRondelV207HintViewController::wrappInUINavigationControllerWithDelegate(delegate, band);
    auto hint = std::dynamic_pointer_cast<QVWRondelV207HintViewController>(wrapped->viewControllers().front());
    ASSERT_TRUE(hint);
    window->setRootViewController(wrapped);
    run(0.5);

    // The wrapped steps push Next below the screen's end; the finger drags it up.
    const auto& next = *hint->gotoSettingButton();
    auto nextInWindow = [&] { return next.convertRectToView(next.bounds(), window.get()); };
    EXPECT_GT(CGRectGetMaxY(nextInWindow()), 568);
    for (int drag = 0; drag < 3 && CGRectGetMaxY(nextInWindow()) > 568; ++drag) {
        ASSERT_TRUE(TouchInjector::panAlongPath({ { 160, 450 }, { 160, 200 }, { 160, 200 } }, 0.4));
        run(1);
    }
    ASSERT_LE(CGRectGetMaxY(nextInWindow()), 568);

    ASSERT_TRUE(TouchInjector::tapView(next));
    auto hud = QVWProgressHUD::HUDForView(*hint->view());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->label()->text(), "Checking whether the band can be updated…");
    run(1.5);
    ASSERT_EQ(alert(), hint->completeStepAlertView());
    EXPECT_EQ(alert()->titleView()->text(), "Ready to update");
    EXPECT_EQ(alert()->messageView()->text(), "Keep the band close to your phone until the update is complete.");
    renderScreen("ota-hint-ready-en-320");
    ASSERT_TRUE(tapAlertButton(0));
    EXPECT_EQ(delegate->proceeded, 1);

    window->setRootViewController(navigation);
    run(0.2);
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("zh-Hans");
}

TEST_F(OTAHintScreen, OlderBandGoesThroughBothHintsToItsUpgrade)
{
    // A QV608 on a firmware below V46 is of the older family.
    auto band = connectedBand("C4:00:00:00:32:01", "QV608", "V30");
    ASSERT_TRUE(QVWOTAUtility::isDeviceRondelButNotRondelPlusAndFirmwareLowerThanV207(*band));
    JXSimulator::scriptNextUpgrade(band->mac(), { 0, 100, false, "V50" });
    auto root = QVWBaseViewController::make();
    push(root);
    auto info = QVWOTAInfoViewController::make();
    info->setDeviceInfo(band);
    info->setOtaDict(offer("QV608", "V50", "更稳"));
    push(info);

    // The check passes: the instruction screen comes first, never the upgrade.
    ASSERT_TRUE(tap(info->upgradeButton()));
    run(0.5);
    EXPECT_EQ(top(), info.get());
    auto hint = hintIn(info->presentedViewController());
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->deviceInfo(), band);

    // Back: the info screen dismisses it and stays.
    ASSERT_TRUE(hint->leftCancleBarButtonItem()->isEnabled());
    hint->tryPop(hint->leftCancleBarButtonItem().get());
    run(1);
    EXPECT_FALSE(info->presentedViewController());
    EXPECT_EQ(top(), info.get());

    // Next with Bluetooth off: the check's hint, and the user may leave again.
    ASSERT_TRUE(tap(info->upgradeButton()));
    run(0.5);
    hint = hintIn(info->presentedViewController());
    ASSERT_TRUE(hint);
    JXSimulator::setPoweredOn(false);
    ASSERT_TRUE(settle([&] { return !hub->isBluetoothEnabled(); }));
    // The steps are taller than the screen: Next is at the end.
    hint->scrollView()->scrollRectToVisible(hint->gotoSettingButton()->frame(), false);
    run(0.1);
    ASSERT_TRUE(tap(hint->gotoSettingButton()));
    run(0.5);
    EXPECT_TRUE(hint->leftCancleBarButtonItem()->isEnabled());
    EXPECT_FALSE(QVWProgressHUD::HUDForView(*hint->view()));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->messageView()->text(), "蓝牙未开启，请开启蓝牙后升级固件");
    ASSERT_TRUE(tapAlertButton(1));

    // Next with everything in order: the ready alert, whose button goes on to the upgrade.
    JXSimulator::setPoweredOn(true);
    ASSERT_TRUE(settle([&] { return band->connectStatus() == 2; }));
    ASSERT_TRUE(TouchInjector::tapView(*hint->gotoSettingButton()));
    EXPECT_FALSE(hint->leftCancleBarButtonItem()->isEnabled());
    auto hud = QVWProgressHUD::HUDForView(*hint->view());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->label()->text(), "正在检测升级条件…");
    run(1.5);
    ASSERT_EQ(alert(), hint->completeStepAlertView());
    EXPECT_EQ(alert()->titleView()->text(), "准备就绪");
    EXPECT_EQ(alert()->messageView()->text(), "升级完成前，请让手环靠近手机");
    ASSERT_TRUE(tapAlertButton(0));
    run(1);
    EXPECT_FALSE(info->presentedViewController());
    auto upgrading = std::dynamic_pointer_cast<QVWOTAUpgradingViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(upgrading);

    // The ignore-pairing hint covers the screen; nothing starts until it is confirmed.
    EXPECT_FALSE(upgrading->hasShowRondelV207Hint());
    const auto& pairing = upgrading->v207HintView();
    EXPECT_EQ(pairing->superview(), navigation->view().get());
    EXPECT_TRUE(pairing->isShowing());
    EXPECT_EQ(pairing->titleLabel()->text(), "升级时手机会弹出蓝牙配对请求，\n请点击“取消”忽略它") << "as its picture shows";
    EXPECT_EQ(pairing->confirmButton()->titleForState(UIControlStateNormal), "我知道了");
    EXPECT_FALSE(pairing->backgroundCancleButton()->isEnabled());
    renderScreen("ota-ignore-pairing-hint");
    run(3);
    EXPECT_TRUE(recorded("FirmwareDownload").empty());
    ASSERT_TRUE(TouchInjector::tapAtPoint(CGPointMake(20, 20)));
    run(0.5);
    EXPECT_TRUE(pairing->isShowing()) << "a tap beside it does not close it";

    ASSERT_TRUE(tap(pairing->confirmButton()));
    EXPECT_FALSE(pairing->isShowing());
    ASSERT_TRUE(settle([&] { return upgrading->viewState() == QVWOTAUpgradeViewState::Succeeded; }));
    run(1.5);
    // The older family must reconnect through the phone's Bluetooth.
    ASSERT_TRUE(alert());
    ASSERT_EQ(alert(), upgrading->rondelV207RestartBluetoothAlrtView());
    EXPECT_EQ(alert()->titleView()->text(), "请重启手机蓝牙");
    renderScreen("ota-success-restart-bluetooth");
    ASSERT_TRUE(tapAlertButton(0));
    EXPECT_FALSE(upgrading->rondelV207RestartBluetoothAlrtView());
    EXPECT_FALSE(alert());
}

} // namespace
