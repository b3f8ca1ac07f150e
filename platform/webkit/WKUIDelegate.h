#pragma once

#include "webkit/WKFrameInfo.h"
#include "webkit/WKNavigationAction.h"

#include <functional>
#include <memory>
#include <string>

class WKWebView;
class WKWebViewConfiguration;

// The web view's questions about windows and panels, on the main thread. Every method is
// optional.
class WKUIDelegate {
public:
    virtual ~WKUIDelegate() = default;

    // webView:createWebViewWithConfiguration:forNavigationAction:windowFeatures:
    // A page asks for a new window. The default makes none. A returned view loads the
    // action's request itself; the page gets no handle on it.
    virtual std::shared_ptr<WKWebView> webViewCreateWebViewWithConfiguration(WKWebView&, const std::shared_ptr<WKWebViewConfiguration>&,
        const WKNavigationAction&)
    {
        return nullptr;
    }
    // webView:runJavaScriptAlertPanelWithMessage:initiatedByFrame:completionHandler:
    // The page waits until the completion runs; the default completes at once.
    virtual void webViewRunJavaScriptAlertPanelWithMessage(WKWebView&, const std::string&, const WKFrameInfo&, std::function<void()> completionHandler)
    {
        completionHandler();
    }
};
