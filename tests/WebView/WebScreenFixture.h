#pragma once

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "QVBluetoothUIKit/ScreenArtifacts.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertManager.h"
#include "QVBluetoothUIKit/TKAlert/TKAlertViewController.h"
#include "QVBluetoothUIUIConfig.h"
#include "WebView/JSBridge/QVWKWebViewBridge.h"
#include "WebView/QVWStaticUrlManager.h"
#include "WebView/WebViewController/QVWWebViewController.h"
#include "maker-server/MakerServer.h"
#include "uikit/UIApplication.h"
#include "uikit/UILabel.h"
#include "uikit/VisibleTexts.h"
#include "uikit/UINavigationController.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "webkit/WebViewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The maker server with a user who has uploaded records, that user logged in, and a host
// window on a 375 x 667 screen whose navigation controller holds a plain root screen. Web
// screens load the maker's data pages in real WebKitGTK, on the real clock.
class WebScreenTest : public testing::Test {
public:
    static Value replyWithCode(int code)
    {
        return Value { { "code", code }, { "errMessage", qv_localizedStringForKey(code == 1 ? "common_success" : "common_failed").value_or("") } };
    }

protected:
    void SetUp() override
    {
        QVBluetoothUIUIConfig::defaultConfig().setLanguageCode("en");
        std::string error;
        ASSERT_TRUE(maker.start(&error)) << error;
        maker.exportEnvironment();
        account = maker.store().createAccount("qvdemo", "web-screen-user");
        auto info = std::make_shared<QVBluetoothUIAccountInfo>();
        info->userId = std::to_string(account.userId);
        info->accessToken = account.accessToken;
        info->tenantName = "qvdemo";
        QVBluetoothUIUIConfig::defaultConfig().setAccountInfo(info);
        UIScreen::mainScreen().setBounds(CGRectMake(0, 0, 375, 667));
        window = UIWindow::make(UIScreen::mainScreen().bounds());
        navigation = UINavigationController::make();
        root = UIViewController::make();
        root->setTitle("Host");
        navigation->setViewControllers({ root }, false);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        UIApplication::sharedApplication().resetOpenedURLs();
    }

    void TearDown() override
    {
        TKAlertManager::cancelAllAlertsAnimated(false);
        // The screens the test left have closed before the window and the server go.
        std::vector<std::weak_ptr<UIViewController>> closing;
        for (const auto& screen : navigation->viewControllers())
            if (screen != root)
                closing.push_back(screen);
        navigation->setViewControllers({ root }, false);
        EXPECT_TRUE(waitFor([&] { return std::ranges::all_of(closing, [](const auto& screen) { return screen.expired(); }); }));
        window->setHidden(true);
    }

    std::string pageUrl(const std::string& page) const
    {
        return maker.httpsUrl() + "/" + page + "/0.0.1/" + (page == "weight" ? "perfect.html" : "home.html");
    }

    // A web screen for the URL pushed on the host's stack; its page has the bridge once this
    // returns.
    std::shared_ptr<QVWWebViewController> openScreen(const std::string& url)
    {
        auto screen = QVWWebViewController::make();
        screen->setUrl(NSURL::URLWithString(url));
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(pageReaches(*screen, "window.qvPage && window.qvPage.bridge === true")) << url;
        return screen;
    }

    static std::optional<Value> script(QVWWebViewController& screen, const std::string& text) { return evaluate(*screen.webView(), text).value; }
    static bool pageReaches(QVWWebViewController& screen, const std::string& condition)
    {
        return waitFor([&] { return script(screen, condition) == Value(true); });
    }
    // A maker page with its records in and its pictures loaded.
    static bool pageIsDrawn(QVWWebViewController& screen)
    {
        return pageReaches(screen, "qvPage.loading === 0 && Array.prototype.every.call(document.images, function (image) { return image.complete; })");
    }

    // No layer that can be seen on a shown window is animating.
    static bool nothingMoves()
    {
        const auto windows = UIApplication::sharedApplication().windows();
        return std::ranges::none_of(windows, [](const std::shared_ptr<UIWindow>& shown) { return !shown->isHidden() && isMoving(*shown->layer()); });
    }
    // A layer's own animation shows, a fade-out too; what lies under a transparent one does not
    // (a loading indicator kept turning behind a failure message, say).
    static bool isMoving(const CALayer& layer)
    {
        if (layer.isHidden())
            return false;
        if (layer.hasAnimations())
            return true;
        return layer.opacity() >= 0.01 && std::ranges::any_of(layer.sublayers(), [](const std::shared_ptr<CALayer>& sublayer) { return isMoving(*sublayer); });
    }
    static bool showsHUD(const UIView& view)
    {
        return std::ranges::any_of(view.subviews(), [](const std::shared_ptr<UIView>& subview) {
            return !subview->isHidden() && (dynamic_cast<QVWProgressHUD*>(subview.get()) || showsHUD(*subview));
        });
    }
    // What the user is left looking at: no wait indicator or hint over the screen, nothing moving.
    static bool isAtRest(QVWWebViewController& screen) { return !showsHUD(*screen.view()) && nothingMoves(); }

    // Calls a native handler from the page; its reply (or "undefined") lands in window.testReplies
    // under the tag.
    static void callNative(QVWWebViewController& screen, const std::string& tag, const std::string& name, const std::string& dataJSON)
    {
        script(screen, "window.testReplies = window.testReplies || {}; QVJavascriptBridge.callHandler('" + name + "', " + dataJSON
                + ", function (reply) { window.testReplies['" + tag + "'] = reply === undefined ? 'undefined' : reply; }); true");
    }
    static std::optional<Value> replyOf(QVWWebViewController& screen, const std::string& tag)
    {
        return script(screen, "window.testReplies && window.testReplies.hasOwnProperty('" + tag + "') ? window.testReplies['" + tag + "'] : 'absent'");
    }


    // The page's picture, then the window with it, to a PNG beside the test program; taken once
    // the screen is at rest.
    void render(QVWWebViewController& screen, const std::string& name)
    {
        EXPECT_TRUE(waitFor([&] { return isAtRest(screen); }));
        bool done = false;
        screen.webView()->takeSnapshot([&](const std::shared_ptr<UIImage>&, const std::shared_ptr<NSError>&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        window->layoutIfNeeded();
        EXPECT_TRUE(writeScreenPNG(*window, name + ".png"));
    }

    // The window of the alert on top (the dialog over its dimmed backdrop).
    static void renderAlert(const std::string& name)
    {
        auto alert = TKAlertManager::visibleAlert();
        ASSERT_TRUE(alert && alert->isViewLoaded() && alert->view()->window());
        EXPECT_TRUE(waitFor(nothingMoves));
        auto* alertWindow = alert->view()->window();
        alertWindow->layoutIfNeeded();
        EXPECT_TRUE(writeScreenPNG(*alertWindow, name + ".png"));
    }

    MakerServer maker;
    MakerAccount account;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIViewController> root;
};
