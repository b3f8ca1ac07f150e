#pragma once

#include "WebView/JSBridge/QVWKWebViewBridge.h"
#include "maker-server/MakerServer.h"
#include "webkit/WebViewTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

// A test page on the maker server's HTTPS origin (the maker's web and content host), or on
// another origin, in one web view with its bridge front. The
// page's set-up hook registers handlers that record what they get:
//   "record" keeps its data in `events` and replies with it;
//   "reply" answers as its data says: "none" (no argument), "null", "twice", "never", or echoes.
// Native handlers are the test's own.
class BridgePageFixture : public testing::Test {
protected:
    static constexpr const char* kHarness = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bridge</title></head><body>
<script>
var events = [];
var replies = [];
window.QVJavascriptBridgeDidSetUp = function (bridge) {
    events.push('setUp');
    bridge.registerHandler('record', function (data, respond) {
        events.push(data);
        if (respond) respond(data);
    });
    bridge.registerHandler('reply', function (mode, respond) {
        events.push(typeof respond);
        if (mode === 'none') respond();
        else if (mode === 'null') respond(null);
        else if (mode === 'twice') { respond(1); respond(2); }
        else if (mode !== 'never') respond(mode);
    });
};
function callNative(name, data) {
    QVJavascriptBridge.callHandler(name, data, function (reply) { replies.push(reply === undefined ? 'undefined' : reply); });
}
</script>
</body></html>)HTML";

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_maker.start(&error)) << error;
        m_maker.exportEnvironment();
        m_view = WKWebView::make(CGRectMake(0, 0, 320, 480));
        m_bridge = QVWKWebViewBridge::bridgeForWebView(m_view);
        m_bridge->setWebViewDelegate(m_delegate);
    }

    std::string makerOrigin() const { return m_maker.httpsUrl(); }
    // The same server by another name.
    std::string otherOrigin() const { return "http://localhost:" + std::to_string(m_maker.httpPort()); }

    // Loads the page on the maker's origin; with setUp, as the web screen does after a load.
    void loadPage(bool setUp = true, const std::string& html = kHarness) { loadPageOn(makerOrigin(), setUp, html); }

    void loadPageOn(const std::string& origin, bool setUp = true, const std::string& html = kHarness)
    {
        int ends = m_delegate->finished + m_delegate->failed;
        m_view->loadHTMLString(html, *NSURL::URLWithString(origin + "/bridge/page.html"));
        ASSERT_TRUE(m_delegate->waitForLoad(ends));
        if (!setUp)
            return;
        if (origin != makerOrigin()) {
            m_bridge->injectJavascriptFile();
            m_bridge->nativeDidSetUp();
            return;
        }
        m_bridge->injectJavascriptFile();
        m_bridge->nativeDidSetUp();
        ASSERT_TRUE(waitFor([&] { return script("events.length > 0 && events[0] === 'setUp'") == Value(true); }));
    }

    std::optional<Value> script(const std::string& text) { return evaluate(*m_view, text).value; }
    // Waits until the page expression is true.
    bool pageReaches(const std::string& condition)
    {
        return waitFor([&] { return script(condition) == Value(true); });
    }

    MakerServer m_maker;
    std::shared_ptr<RecordingNavigationDelegate> m_delegate = std::make_shared<RecordingNavigationDelegate>();
    std::shared_ptr<WKWebView> m_view;
    std::shared_ptr<QVWKWebViewBridge> m_bridge;
};
