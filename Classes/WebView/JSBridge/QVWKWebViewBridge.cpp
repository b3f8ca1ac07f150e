/*
 * Joins a web view to its message engine by standing in as the view's navigation delegate. A
 * navigation to the queue signal URL is cancelled and answered by fetching the page's queued
 * calls, which go to the engine; other steps are forwarded to the screen's delegate. In the other
 * direction the engine hands its scripts to _evaluateJavascript, which runs them in the view. The
 * page's origin is checked natively before the program, the set-up script or a fetch is sent, and
 * again inside the scripts. The view and the screen's delegate are held weakly, the engine
 * strongly.
 */
#include "WebView/JSBridge/QVWKWebViewBridge.h"

#include "WebView/JSBridge/QVJBPageOrigins.h"

#include <cstdio>

namespace {

void warnOfOtherOrigin(const char* what, const WKWebView& webView)
{
    auto url = webView.URL();
    auto origin = url ? QVJBPageOrigins::originOfURL(*url) : std::nullopt;
    // Prints the origin, else the whole URL, else "(none)". Any temporary string behind c_str()
    // lives until the end of this call.
    std::fprintf(stderr, "QVWKWebViewBridge: WARNING: %s a page of another origin: %s\n", what,
        origin ? origin->c_str() : url ? url->absoluteString().c_str() : "(none)");
}

} // namespace

void QVWKWebViewBridge::enableLogging()
{
    QVJavascriptBatchBridge::enableLogging();
}

// The wiring is done here and not in the constructor because a weak pointer to the bridge needs
// the shared pointer that owns it. The view and the engine get only weak pointers, so the caller
// must keep the result alive. The view's navigation delegate is replaced; a screen that wants the
// navigation steps registers through setWebViewDelegate.
std::shared_ptr<QVWKWebViewBridge> QVWKWebViewBridge::bridgeForWebView(const std::shared_ptr<WKWebView>& webView)
{
    auto bridge = std::make_shared<QVWKWebViewBridge>(webView);
    if (webView)
        webView->setNavigationDelegate(std::weak_ptr<WKNavigationDelegate>(bridge));
    bridge->m_base->setDelegate(std::weak_ptr<QVJavascriptBatchBridgeDelegate>(bridge));
    bridge->m_base->reset();
    return bridge;
}

QVWKWebViewBridge::QVWKWebViewBridge(const std::shared_ptr<WKWebView>& webView)
    : m_webView(webView)
    , m_base(QVJavascriptBatchBridge::make())
{
}

QVWKWebViewBridge::~QVWKWebViewBridge()
{
    // Our own entry has expired by now; clear it unless the view has another delegate.
    if (auto webView = m_webView.lock(); webView && !webView->navigationDelegate())
        webView->setNavigationDelegate({});
}

void QVWKWebViewBridge::send(std::optional<Value> data, QVJBResponseCallback responseCallback)
{
    m_base->sendData(std::move(data), std::move(responseCallback), std::nullopt);
}

void QVWKWebViewBridge::callHandler(const std::string& handlerName, std::optional<Value> data, QVJBResponseCallback responseCallback)
{
    m_base->sendData(std::move(data), std::move(responseCallback), handlerName);
}

void QVWKWebViewBridge::registerHandler(const std::string& handlerName, QVJBHandler handler)
{
    m_base->messageHandlers()[handlerName] = std::move(handler);
}

void QVWKWebViewBridge::registerSyncHandler(const std::string& handlerName, QVJBSyncHandler handler)
{
    // Kept apart from the asynchronous table, so one name can have a handler in each.
    m_base->syncMessageHandlers()[handlerName] = std::move(handler);
}

void QVWKWebViewBridge::removeHandler(const std::string& handlerName)
{
    m_base->messageHandlers().erase(handlerName);
}

void QVWKWebViewBridge::reset()
{
    m_base->reset();
}

void QVWKWebViewBridge::disableJavscriptAlertBoxSafetyTimeout()
{
    m_base->disableJavscriptAlertBoxSafetyTimeout();
}

// Asks the view for its URL on each call, since the answer changes with navigation. False when the
// view is gone.
bool QVWKWebViewBridge::showsMakerPage() const
{
    auto webView = m_webView.lock();
    return webView && QVJBPageOrigins::isMakerPageURL(webView->URL());
}

void QVWKWebViewBridge::injectJavascriptFile()
{
    // The calls held for the page wait for a page of the maker's.
    if (!showsMakerPage()) {
        if (auto webView = m_webView.lock())
            warnOfOtherOrigin("no bridge for", *webView);
        return;
    }
    m_base->injectJavascriptFile();
}

void QVWKWebViewBridge::nativeDidSetUp()
{
    // The same check as for the injection: a page that was refused the program has no
    // QVJavascriptBridge, and the set-up script would throw there.
    if (showsMakerPage())
        m_base->nativeDidSetUp();
}

std::optional<std::string> QVWKWebViewBridge::_evaluateJavascript(const std::string& javascriptCommand)
{
    // The document may have changed since the check: the script checks again where it runs.
    if (auto webView = m_webView.lock())
        webView->evaluateJavaScript(QVJBPageOrigins::scriptForMakerPagesOnly(javascriptCommand));
    // The view delivers results later, so there is nothing to return yet. When the view is gone,
    // the script is dropped.
    return std::nullopt;
}

void QVWKWebViewBridge::flushMessageQueue()
{
    auto webView = m_webView.lock();
    if (!webView)
        return;
    // The completion holds the engine weakly and does not capture this, because the result may
    // come after the bridge is destroyed; it is then ignored.
    webView->evaluateJavaScript(QVJBPageOrigins::expressionForMakerPagesOnly(QVJavascriptBatchBridge::QVJavascriptFetchQueyCommand()),
        [weakBase = std::weak_ptr<QVJavascriptBatchBridge>(m_base)](const std::optional<Value>& result, const std::shared_ptr<NSError>& error) {
            if (error)
                std::fprintf(stderr, "QVWKWebViewBridge: WARNING: Error when trying to fetch data from WKWebView: %s\n", error->description().c_str());
            auto base = weakBase.lock();
            if (!base)
                return;
            std::optional<std::string> queue;
            // Only a string counts as a queue. An error, a missing result or another type leaves
            // nullopt, which is still passed to the engine.
            if (!error && result && result->is_string())
                queue = result->get<std::string>();
            base->flushMessageQueue(queue);
        });
}

// Null for a view that is not ours and when the screen's delegate is unset or gone; the callers
// then skip the step or report it as not handled.
std::shared_ptr<WKNavigationDelegate> QVWKWebViewBridge::forwardTarget(const WKWebView& webView) const
{
    return isOwnWebView(webView) ? m_webViewDelegate.lock() : nullptr;
}

// True means that the decision was taken over, by this bridge or by the screen's delegate. For
// another web view it returns false without touching decisionHandler.
bool QVWKWebViewBridge::webViewDecidePolicyForNavigationAction(WKWebView& webView, const WKNavigationAction& action, ActionDecisionHandler decisionHandler)
{
    if (!isOwnWebView(webView))
        return false;
    if (QVJavascriptBatchBridge::isQVJavascriptBridgeURL(action.request().URL())) {
        if (showsMakerPage())
            flushMessageQueue();
        else
            warnOfOtherOrigin("refused the calls of", webView);
        // Cancelled whatever the origin: the URL is a signal and not a document to load. The fetch
        // started above gives its result later, through its completion.
        decisionHandler(WKNavigationActionPolicy::Cancel);
        return true;
    }
    auto delegate = forwardTarget(webView);
    return delegate && delegate->webViewDecidePolicyForNavigationAction(webView, action, std::move(decisionHandler));
}

bool QVWKWebViewBridge::webViewDecidePolicyForNavigationResponse(WKWebView& webView, const WKNavigationResponse& response, ResponseDecisionHandler decisionHandler)
{
    auto delegate = forwardTarget(webView);
    // Without a screen delegate this returns false, leaving the decision to the caller.
    return delegate && delegate->webViewDecidePolicyForNavigationResponse(webView, response, std::move(decisionHandler));
}

void QVWKWebViewBridge::webViewDidReceiveCookiesOfNavigation(WKWebView& webView, const NSHTTPURLResponse& response)
{
    if (auto delegate = forwardTarget(webView))
        delegate->webViewDidReceiveCookiesOfNavigation(webView, response);
}

// A new load does not put the engine back in its start-up phase here; reset() does that.
void QVWKWebViewBridge::webViewDidStartProvisionalNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation)
{
    if (auto delegate = forwardTarget(webView))
        delegate->webViewDidStartProvisionalNavigation(webView, navigation);
}

void QVWKWebViewBridge::webViewDidCommitNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation)
{
    if (auto delegate = forwardTarget(webView))
        delegate->webViewDidCommitNavigation(webView, navigation);
}

void QVWKWebViewBridge::webViewDidFinishNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation)
{
    if (auto delegate = forwardTarget(webView))
        delegate->webViewDidFinishNavigation(webView, navigation);
}

void QVWKWebViewBridge::webViewDidFailNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation, const std::shared_ptr<NSError>& error)
{
    if (auto delegate = forwardTarget(webView))
        delegate->webViewDidFailNavigation(webView, navigation, error);
}

void QVWKWebViewBridge::webViewDidFailProvisionalNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation,
    const std::shared_ptr<NSError>& error)
{
    if (auto delegate = forwardTarget(webView))
        delegate->webViewDidFailProvisionalNavigation(webView, navigation, error);
}

// The page program and its queues end with the content process. Only the screen's delegate is told
// here; the engine's state stays as it is until reset().
void QVWKWebViewBridge::webViewWebContentProcessDidTerminate(WKWebView& webView)
{
    if (auto delegate = forwardTarget(webView))
        delegate->webViewWebContentProcessDidTerminate(webView);
}
