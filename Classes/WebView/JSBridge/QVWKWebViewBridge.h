#pragma once

#include "WebView/JSBridge/QVJavascriptBatchBridge.h"
#include "runtime/NSObject.h"
#include "webkit/WKNavigationDelegate.h"
#include "webkit/WKWebView.h"

#include <memory>
#include <optional>
#include <string>

// Connects one web view to one message engine: it is the view's navigation delegate, catches
// the page's queue signals (which the screen's delegate never sees), passes every other
// navigation step on to the screen's delegate, and runs the engine's scripts in the view.
// Only pages of the maker's origins get the page program, the engine's scripts and a hearing
// for their calls; others load as plain pages. Main thread only.
class QVWKWebViewBridge : public NSObject, public WKNavigationDelegate, public QVJavascriptBatchBridgeDelegate {
public:
    static void enableLogging();
    // A front for the view, its engine in the start-up phase.
    static std::shared_ptr<QVWKWebViewBridge> bridgeForWebView(const std::shared_ptr<WKWebView>& webView);
    ~QVWKWebViewBridge() override;

    // A call without a handler name, which the page program has no handler for.
    void send(std::optional<Value> data, QVJBResponseCallback responseCallback = nullptr);
    void callHandler(const std::string& handlerName, std::optional<Value> data = std::nullopt, QVJBResponseCallback responseCallback = nullptr);
    // A later registration of the name replaces the handler.
    void registerHandler(const std::string& handlerName, QVJBHandler handler);
    void registerSyncHandler(const std::string& handlerName, QVJBSyncHandler handler);
    // The asynchronous handler only.
    void removeHandler(const std::string& handlerName);
    void reset();
    void setWebViewDelegate(std::weak_ptr<WKNavigationDelegate> delegate) { m_webViewDelegate = std::move(delegate); }
    void disableJavscriptAlertBoxSafetyTimeout();
    // Called by the screen after each finished load, in this order; nothing for a page of
    // another origin.
    void injectJavascriptFile();
    void nativeDidSetUp();

    const std::shared_ptr<QVJavascriptBatchBridge>& base() const { return m_base; }

    // QVJavascriptBatchBridgeDelegate: runs the script without waiting; nullopt.
    std::optional<std::string> _evaluateJavascript(const std::string& javascriptCommand) override;

    // WKNavigationDelegate
    bool webViewDecidePolicyForNavigationAction(WKWebView& webView, const WKNavigationAction& action, ActionDecisionHandler decisionHandler) override;
    bool webViewDecidePolicyForNavigationResponse(WKWebView& webView, const WKNavigationResponse& response, ResponseDecisionHandler decisionHandler) override;
    void webViewDidReceiveCookiesOfNavigation(WKWebView& webView, const NSHTTPURLResponse& response) override;
    void webViewDidStartProvisionalNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation) override;
    void webViewDidCommitNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation) override;
    void webViewDidFinishNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation) override;
    void webViewDidFailNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation, const std::shared_ptr<NSError>& error) override;
    void webViewDidFailProvisionalNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation, const std::shared_ptr<NSError>& error) override;
    void webViewWebContentProcessDidTerminate(WKWebView& webView) override;

    QVWKWebViewBridge(const std::shared_ptr<WKWebView>& webView);

private:
    void flushMessageQueue();
    // The bridge serves the pages of the maker's origins only.
    bool showsMakerPage() const;
    bool isOwnWebView(const WKWebView& webView) const { return &webView == m_webView.lock().get(); }
    std::shared_ptr<WKNavigationDelegate> forwardTarget(const WKWebView& webView) const;

    std::weak_ptr<WKWebView> m_webView;
    std::weak_ptr<WKNavigationDelegate> m_webViewDelegate;
    std::shared_ptr<QVJavascriptBatchBridge> m_base;
};
