/*
 * Shared ground for alert tests: a delegate that logs what an alert tells it, and a fixture with a
 * host window, a virtual clock and helpers for reaching an alert's buttons. Tests show alerts over
 * the host, call settle to let animations finish, and compare the log as one ordered list.
 * Teardown cancels the alerts that are left and puts the screen size back, because alerts and
 * screen are shared between tests.
 */
#pragma once

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIUIConfig.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertOverlayWindow.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "support/VirtualClock.h"
#include "uikit/TouchInjector.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UIScreen.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Writes down every message an alert sends, and the handlers it runs, in one log.
class RecordingAlertDelegate : public TKAlertViewControllerDelegate {
public:
    void willPresentAlertView(TKAlertViewController&) override { log.push_back("willPresent"); }
    void didPresentAlertView(TKAlertViewController&) override { log.push_back("didPresent"); }
    bool alertViewShouldDismissWithButtonIndex(TKAlertViewController&, long index) override
    {
        // The question is logged before it is answered, so a refused dismissal still leaves its
        // "should:" entry.
        log.push_back("should:" + std::to_string(index));
        return allowDismiss;
    }
    void alertViewClickedButtonAtIndex(TKAlertViewController&, long index) override { log.push_back("clicked:" + std::to_string(index)); }
    void alertViewWillDismissWithButtonIndex(TKAlertViewController&, long index) override { log.push_back("willDismiss:" + std::to_string(index)); }
    void alertViewDidDismissWithButtonIndex(TKAlertViewController&, long index) override { log.push_back("didDismiss:" + std::to_string(index)); }

    // Entries that carry an index read name:index, such as "clicked:1". Being public, the log can
    // also take a test's own entries, which keeps handlers and messages in one order.
    std::vector<std::string> log;
    // Set to false to make the alert's question about dismissing get a refusal.
    bool allowDismiss { true };
};

// A host window with a screen in it, on the virtual clock; every alert is gone afterwards.
class AlertTest : public testing::Test {
protected:
    // Longer than any show or hide animation.
    static constexpr double kSettle = 1.5;

    void SetUp() override
    {
        QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("en");
        host = UIWindow::make();
        host->setRootViewController(UIViewController::make());
        host->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // Cancel first, then let time pass, so that whatever the cancelling leaves to the clock
        // has run before the check that touches are accepted again.
        TKAlertManager::cancelAllAlertsAnimated(false);
        clock.advance(kSettle);
        EXPECT_FALSE(UIApplication::sharedApplication().isIgnoringInteractionEvents());
        UIScreen::mainScreen().setBounds({ 0, 0, 375, 667 });
    }

    void settle() { clock.advance(kSettle); }

    // A tap on the button of that index of the alert's current layout.
    static bool tapButton(const TKAlertViewController& alert, long index)
    {
        // Gives false when there is no button at that index, without touching anything.
        auto button = alert.buttonForIndex(index);
        return button && TouchInjector::tapView(*button);
    }

    static std::vector<std::string> buttonTitles(const TKAlertViewController& alert)
    {
        std::vector<std::string> titles;
        // Stops at the first index without a button, so two buttons mean lookups of 0, 1 and 2. A
        // button without a title adds an empty string, which keeps list positions equal to button
        // indexes.
        for (long index = 0; auto button = alert.buttonForIndex(index); ++index)
            titles.push_back(button->titleForState(UIControlStateNormal).value_or(""));
        return titles;
    }

    static TKAlertOverlayWindow& overlay() { return *TKAlertOverlayWindow::defaultWindow(); }

    VirtualClock clock;
    std::shared_ptr<UIWindow> host;
};
