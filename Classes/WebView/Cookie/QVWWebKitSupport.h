#pragma once

#include "network/NSHTTPCookie.h"
#include "runtime/NSObject.h"
#include "webkit/WKUserContentController.h"
#include "webkit/WKNavigationDelegate.h"
#include "webkit/WKProcessPool.h"
#include "webkit/WKWebView.h"

#include <functional>
#include <memory>
#include <vector>

// Makes the system's web views: one shared process pool, and the account cookies copied into
// each document of the maker's web domain before its scripts run. A host that wants the web
// process warmed up makes the shared support a view's navigation delegate and sets completion
// and isFirstTime. Main thread only.
class QVWWebKitSupport : public NSObject, public WKNavigationDelegate {
public:
    static const std::shared_ptr<QVWWebKitSupport>& sharedSupport();
    // A zero-sized view; its cookie script holds the cookies stored now, and those stored later
    // once forgetCookies is told of them.
    static std::shared_ptr<WKWebView> createSharableWKWebView();
    // Takes the web views' copies of cookies deleted from the process's storage, or stored
    // there with new values, away with them: those WebKit's jar holds (written by the views'
    // cookie scripts and requests, or set by a page's response) but those holding a value the
    // storage holds now, and those in the cookie scripts of the views made so far, whose scripts
    // then hold what the storage holds now. Loads started later wait for the jar.
    void forgetCookies(const std::vector<std::shared_ptr<NSHTTPCookie>>& deleted);

    const std::shared_ptr<WKProcessPool>& processPool() const { return m_processPool; }
    const std::function<void()>& completion() const { return m_completion; }
    void setCompletion(std::function<void()> completion) { m_completion = std::move(completion); }
    bool isFirstTime() const { return m_isFirstTime; }
    void setIsFirstTime(bool isFirstTime) { m_isFirstTime = isFirstTime; }

    // Half a second after a load ends: the first time, loads the blank warm-up page and calls
    // the completion half a second later; otherwise calls it at once. Only with a completion.
    void reportFinishWithWebView(const std::shared_ptr<WKWebView>& webView);

    void webViewDidFinishNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation) override;
    void webViewDidFailNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation, const std::shared_ptr<NSError>& error) override;
    void webViewDidFailProvisionalNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation, const std::shared_ptr<NSError>& error) override;

    QVWWebKitSupport();

private:
    void callCompletion();

    std::shared_ptr<WKProcessPool> m_processPool;
    // Of the views made so far, whose cookie scripts follow the storage.
    std::vector<std::weak_ptr<WKUserContentController>> m_cookieScriptControllers;
    std::function<void()> m_completion;
    bool m_isFirstTime { false };
};
