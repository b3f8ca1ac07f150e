#pragma once

#include "foundation/NSError.h"
#include "webkit/WKNavigationAction.h"
#include "webkit/WKNavigationResponse.h"

#include <functional>
#include <memory>

class WKNavigation;
class WKWebView;

// What a web view tells about its navigations, on the main thread. Every method is optional.
// A policy method returns true when it decides: it then calls the handler once, now or later;
// the default returns false and the web view allows the navigation.
class WKNavigationDelegate {
public:
    using ActionDecisionHandler = std::function<void(WKNavigationActionPolicy)>;
    using ResponseDecisionHandler = std::function<void(WKNavigationResponsePolicy)>;

    virtual ~WKNavigationDelegate() = default;

    // webView:decidePolicyForNavigationAction:decisionHandler:
    virtual bool webViewDecidePolicyForNavigationAction(WKWebView&, const WKNavigationAction&, ActionDecisionHandler) { return false; }
    // webView:decidePolicyForNavigationResponse:decisionHandler:
    virtual bool webViewDecidePolicyForNavigationResponse(WKWebView&, const WKNavigationResponse&, ResponseDecisionHandler) { return false; }
    // The cookies a navigation's responses set (its redirects' included; a removal as Max-Age=0),
    // as the Set-Cookie fields of a response of their host, once the cookie jar shows them, some
    // time after the response step: WebKit gives that step none of its response's cookie fields.
    virtual void webViewDidReceiveCookiesOfNavigation(WKWebView&, const NSHTTPURLResponse&) { }
    // webView:didStartProvisionalNavigation:
    virtual void webViewDidStartProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&) { }
    // webView:didCommitNavigation:
    virtual void webViewDidCommitNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&) { }
    // webView:didFinishNavigation:
    virtual void webViewDidFinishNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&) { }
    // webView:didFailNavigation:withError:
    virtual void webViewDidFailNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>&) { }
    // webView:didFailProvisionalNavigation:withError:
    virtual void webViewDidFailProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>&) { }
    // webViewWebContentProcessDidTerminate:
    virtual void webViewWebContentProcessDidTerminate(WKWebView&) { }
};
