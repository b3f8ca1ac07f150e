#include "OTAScreenFixture.h"

#include "OTA/QVWOTAInfoViewController.h"
#include "OTA/QVWOTAProgressView.h"
#include "OTA/QVWOTAUpgradingViewController.h"
#include "OTA/QVWRondelV207HintViewController.h"
#include "OTA/QVWV207IgnoreParingHintView.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UIImageView.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UIScrollView.h"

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

TEST_F(OTAHintScreen, InstructionScreenLaysOutItsStepsAroundThePictures)
{
    struct Case {
        CGSize screen;
        CGFloat extraIndent;
    };
    for (const Case c : { Case { { 320, 568 }, 12 }, Case { { 375, 667 }, 14 } }) {
        SCOPED_TRACE(c.screen.width);
        ScreenSize size(c.screen);
        window->setFrame(UIScreen::mainScreen().bounds());
        auto delegate = std::make_shared<ProceedOnlyDelegate>();
        auto wrapped = QVWRondelV207HintViewController::wrappInUINavigationControllerWithDelegate(delegate, nullptr);
        auto hint = std::dynamic_pointer_cast<QVWRondelV207HintViewController>(wrapped->viewControllers().front());
        ASSERT_TRUE(hint);
        window->setRootViewController(wrapped);
        run(0.5);
        EXPECT_EQ(hint->title(), "升级准备");
        CGFloat pictures = hint->imageView1()->image()->size().height + hint->imageView2()->image()->size().height;
        EXPECT_DOUBLE_EQ(hint->contentViewHeight(), 443 + pictures);
        EXPECT_EQ(hint->scrollView()->contentSize(), CGSizeMake(c.screen.width, 443 + pictures));
        EXPECT_DOUBLE_EQ(hint->extraHintLabel1()->frame().origin.x - hint->quiteWechatLabel()->frame().origin.x, c.extraIndent);
        EXPECT_DOUBLE_EQ(hint->quiteWechatLabel()->frame().origin.x - hint->imageView1()->frame().origin.x, 15);
        EXPECT_DOUBLE_EQ(hint->titleLabel()->frame().origin.y, 94);
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(hint->gotoSettingButton()->frame()), hint->contentView()->bounds().size.height - 83);
        if (c.screen.width == 375)
            renderScreen("ota-hint-screen");

        // A delegate without a cancel answer leaves the back item without effect.
        hint->tryPop(nullptr);
        EXPECT_EQ(window->rootViewController(), wrapped);
        EXPECT_EQ(delegate->proceeded, 0);
        window->setRootViewController(navigation);
        run(0.2);
    }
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
    EXPECT_EQ(pairing->titleLabel()->text(), "升级前，请在手机蓝牙设置中忽略此手环");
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
