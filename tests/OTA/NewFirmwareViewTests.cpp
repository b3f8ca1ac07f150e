/*
 * Checks the pop-up card that offers a firmware update: its height, its texts, its layout and when
 * it goes away. The fixture gives each test a window on a screen of known size and a virtual
 * clock, so animations finish without real waiting. A card is filled with device name, version and
 * features, then shown in the host's view, and its frames are read after run() has advanced the
 * clock and laid out the window. The expected height is worked out from the card's own labels, so
 * the checks hold for whatever font metrics apply.
 */
#include "OTA/QVWNewFirmwareView.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "QVBluetoothUIUIConfig.h"
#include "QVBluetoothUIKit/ScreenArtifacts.h"
#include "graphics/UIImage.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UITextView.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

namespace {

class NewFirmwareView : public testing::Test {
protected:
    void SetUp() override
    {
        // The language and the main screen's bounds are shared by the whole process, and one test
        // below changes both. Setting them here gives every test the same start.
        QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("zh-Hans");
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 667));
        host = UIWindow::make(UIScreen::mainScreen().bounds());
        host->setRootViewController(UIViewController::make());
        host->rootViewController()->view()->setBackgroundColor(UIColor::whiteColor());
        host->makeKeyAndVisible();
    }

    void run(double seconds)
    {
        // Time moves first so that finished animations and delayed work are reflected in the
        // layout that follows.
        clock.advance(seconds);
        host->layoutIfNeeded();
    }

    static CGFloat needed(const UIView& view, CGFloat width) { return view.sizeThatFits(CGSizeMake(width, CGFLOAT_MAX)).height; }

    // The features, the icon and the fixed parts, with the title and the version as tall as
    // their lines need beyond the 18 and 13 points the fixed parts count.
    static CGFloat expectedHeight(const QVWNewFirmwareView& popUp)
    {
        CGFloat text = needed(*popUp.versionInfoTextView(), 290);
        // The widths are those the texts have inside the 290-point card; the title's 274 is 290
        // less 8 on each side. 18 and 13 are taken off because the 87 below already counts them: a
        // title that needs 40 points adds only 22.
        CGFloat labels = needed(*popUp.titleLabel(), 274) - 18 + needed(*popUp.versionNumLabel(), 266) - 13;
        // Outside the limits the sum no longer matters: a card with little text stays at 300, and
        // one with a long list stops at 450.
        return std::clamp<CGFloat>(text + qv_bluetoothUIImage("OTA_img_Upgrade prompt")->size().height + 87 + labels, 300, 450);
    }

    VirtualClock clock;
    std::shared_ptr<UIWindow> host;
};

TEST_F(NewFirmwareView, CardGrowsWithTheFeaturesBetweenItsLimits)
{
    struct Case {
        const char* name;
        std::size_t features;
        CGFloat height; // 0: between the limits
    };
    const Case cases[] = {
        { "no features", 0, 300 },
        { "a few", 4, 0 },
        { "many", 30, 450 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto popUp = QVWNewFirmwareView::make();
        std::vector<std::string> features;
        for (std::size_t i = 0; i < c.features; ++i)
            features.push_back("新功能 " + std::to_string(i + 1));
        popUp->setUpWithDeviceName("Rondel HR", "V106", features);
        CGFloat height = popUp->heightThatFitContentForContainetView();
        EXPECT_DOUBLE_EQ(height, expectedHeight(*popUp));
        if (c.height > 0)
            EXPECT_DOUBLE_EQ(height, c.height);
        else
            EXPECT_TRUE(height > 300 && height < 450) << height;
        // A card without features may have no attributed text at all, which counts as empty here.
        EXPECT_EQ(popUp->versionInfoTextView()->attributedText() ? popUp->versionInfoTextView()->attributedText()->string().empty() : true,
            c.features == 0);

        // Filled before it is shown: the card takes the height when it comes on screen.
        popUp->showInView(host->rootViewController()->view(), false);
        run(0.3);
        EXPECT_DOUBLE_EQ(popUp->containerView()->frame().size.height, height);
        EXPECT_DOUBLE_EQ(popUp->containerView()->frame().size.width, 290);
        EXPECT_DOUBLE_EQ(popUp->containerView()->center().y, 667.0 / 2);
        // Taken away before the next case, so that cards do not stack up in the one host view.
        popUp->hideAnimated(false);
        run(0.3);
    }
}

TEST_F(NewFirmwareView, ALongDeviceNameWrapsTheTitleAndTheCardGrowsByItsLines)
{
    QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("en");
    UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 320, 568));
    // The window got its size in SetUp and is resized here to match the smaller screen.
    host->setFrame(UIScreen::mainScreen().bounds());
    const std::vector<std::string> features(6, "Longer battery life");
    // Both cards get the same version and features, so the device name is the one thing that can
    // make their heights differ.
    auto cardFor = [&](const std::string& name) {
        auto popUp = QVWNewFirmwareView::make();
        popUp->setFrame(host->bounds());
        popUp->setUpWithDeviceName(name, "V210", features);
        popUp->showInView(host->rootViewController()->view(), false);
        run(0.3);
        return popUp;
    };
    auto shortName = cardFor("Rondel");
    auto longName = cardFor("QV Blood Pressure Monitor B1");

    const auto& title = *longName->titleLabel();
    EXPECT_EQ(title.text(), "New firmware for QV Blood Pressure Monitor B1");
    CGFloat oneLine = shortName->titleLabel()->frame().size.height;
    // The point taken off leaves room for rounding in the line heights.
    EXPECT_GE(title.frame().size.height, 2 * oneLine - 1) << "the name goes on the next line, not behind an ellipsis";
    EXPECT_GE(title.frame().size.height, needed(title, title.frame().size.width));
    EXPECT_DOUBLE_EQ(title.frame().origin.x, 8);
    // The card is 290 wide and the title keeps 8 points free on each side, so it ends at 282.
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(title.frame()), 282);
    // What follows moves down with it, and the card grows by the title's extra lines.
    CGRect version = longName->versionNumLabel()->frame();
    EXPECT_DOUBLE_EQ(version.origin.y, CGRectGetMaxY(title.frame()) + 24);
    EXPECT_GE(version.size.height, needed(*longName->versionNumLabel(), version.size.width));
    EXPECT_DOUBLE_EQ(longName->versionInfoTextView()->frame().origin.y, CGRectGetMaxY(version) + 6);
    // This equality needs both cards between 300 and 450; at a limit, clamping would swallow part
    // of the title's growth. The six features have to keep them in that range.
    EXPECT_DOUBLE_EQ(longName->containerView()->frame().size.height - shortName->containerView()->frame().size.height,
        title.frame().size.height - oneLine);
    EXPECT_DOUBLE_EQ(longName->containerView()->frame().size.height, expectedHeight(*longName));
    EXPECT_TRUE(writeScreenPNG(*host, "ota-new-firmware-long-name.png"));
}

TEST_F(NewFirmwareView, ShowsTheOfferAndStaysUntilAButtonActs)
{
    auto popUp = QVWNewFirmwareView::make();
    popUp->setUpWithDeviceName("Rondel HR", "V106", { "心率更准", "续航提升" });
    popUp->showInView(host->rootViewController()->view(), true);
    run(0.5);
    EXPECT_EQ(popUp->titleLabel()->text(), "Rondel HR有新固件");
    EXPECT_EQ(popUp->versionNumLabel()->text(), "最新版本：V106");
    // A line break follows each feature, the last one included.
    EXPECT_EQ(popUp->versionInfoTextView()->attributedText()->string(), "心率更准\n续航提升\n");
    EXPECT_EQ(popUp->cancleButton()->titleForState(UIControlStateNormal), "以后再说");
    EXPECT_EQ(popUp->upgradeButton()->titleForState(UIControlStateNormal), "立即升级");
    CGRect card = popUp->containerView()->frame();
    // The two buttons share the card's width, 290 / 2 = 145 each.
    EXPECT_DOUBLE_EQ(popUp->cancleButton()->frame().size.width, 145);
    EXPECT_DOUBLE_EQ(popUp->upgradeButton()->frame().origin.x, 145);
    EXPECT_DOUBLE_EQ(popUp->cancleButton()->frame().size.height, 44);
    CGRect icon = popUp->iconImageView()->frame();
    EXPECT_DOUBLE_EQ(icon.origin.y, card.origin.y - 40);
    // The icon starts 40 above the card, so within the card its bottom is at its height less 40.
    // The title's top at height less 21 is therefore 19 points below the icon.
    EXPECT_DOUBLE_EQ(popUp->titleLabel()->frame().origin.y, icon.size.height - 21);
    // The feature lines start under the version line's first letter.
    const auto& version = *popUp->versionNumLabel();
    const auto& features = *popUp->versionInfoTextView();
    // The label's frame alone does not tell where its letters begin, so the offset of the text
    // inside the label is added. The feature text's left inset has to make up the same distance.
    CGFloat versionText = version.frame().origin.x + version.textRectForBounds(version.bounds(), 1).origin.x;
    EXPECT_DOUBLE_EQ(features.frame().origin.x + features.textContainerInset().left, versionText);
    EXPECT_TRUE(writeScreenPNG(*host, "ota-new-firmware.png"));

    // A tap beside the card does nothing.
    ASSERT_TRUE(TouchInjector::tapAtPoint(CGPointMake(20, 20)));
    run(0.5);
    EXPECT_TRUE(popUp->isShowing());

    // Filled again while shown: the card takes the new height at once.
    std::vector<std::string> many(30, "更多功能");
    popUp->setUpWithDeviceName("Rondel HR", "V107", many);
    // Read without run() in between: refilling a visible card must lay it out straight away.
    // Thirty features reach the upper limit of 450.
    EXPECT_DOUBLE_EQ(popUp->containerView()->frame().size.height, 450);
    EXPECT_EQ(popUp->versionNumLabel()->text(), "最新版本：V107");

    // The host's own action decides.
    bool upgraded = false;
    popUp->upgradeButton()->addAction([&](UIControl&) { upgraded = true; }, UIControlEventTouchUpInside);
    ASSERT_TRUE(TouchInjector::tapView(*popUp->upgradeButton()));
    EXPECT_TRUE(upgraded);
    // The button reports the tap to the host's action and leaves the card up; closing it is up to
    // the host.
    EXPECT_TRUE(popUp->isShowing());
}

} // namespace
