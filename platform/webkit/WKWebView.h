#pragma once

#include "foundation/NSError.h"
#include "foundation/NSURL.h"
#include "foundation/Value.h"
#include "graphics/CGImage.h"
#include "network/NSMutableURLRequest.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIView.h"
#include "webkit/WKError.h"
#include "webkit/WKHTTPCookieStore.h"
#include "webkit/WKNavigation.h"
#include "webkit/WKNavigationCookies.h"
#include "webkit/WKNavigationDelegate.h"
#include "webkit/WKUIDelegate.h"
#include "webkit/WKWebViewConfiguration.h"
#include "webkit/WebKitPtr.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class UIImage;
typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitNavigationPolicyDecision WebKitNavigationPolicyDecision;
typedef struct _WebKitResponsePolicyDecision WebKitResponsePolicyDecision;
typedef struct _WebKitWebView WebKitWebView;

// A web page in the view tree, shown by WebKitGTK in an offscreen window of the view's size
// in pixels at the screen's scale, at most kMaxPagePixels a side.
// Window snapshots draw the page's last picture, taken after each finished load and on
// takeSnapshot. Main thread only.
class WKWebView : public UIView {
public:
    using JavaScriptCompletion = std::function<void(const std::optional<Value>& result, const std::shared_ptr<NSError>& error)>;
    using SnapshotCompletion = std::function<void(const std::shared_ptr<UIImage>& image, const std::shared_ptr<NSError>& error)>;
    using ObserverId = std::uint64_t;

    // Beyond any screen, well within what the display server can make a window of.
    static constexpr int kMaxPagePixels = 8192;

    // initWithFrame:configuration: (a default configuration when none is given)
    static std::shared_ptr<WKWebView> make(const CGRect& frame = CGRectZero, std::shared_ptr<WKWebViewConfiguration> configuration = nullptr);
    WKWebView(const CGRect& frame, std::shared_ptr<WKWebViewConfiguration> configuration);
    ~WKWebView() override;

    // The view that WebKit answers for; nullptr for views of others.
    static WKWebView* fromWebKitWebView(WebKitWebView* webView);

    const std::shared_ptr<WKWebViewConfiguration>& configuration() const { return m_configuration; }
    std::shared_ptr<WKNavigationDelegate> navigationDelegate() const { return m_navigationDelegate.lock(); }
    void setNavigationDelegate(std::weak_ptr<WKNavigationDelegate> delegate) { m_navigationDelegate = std::move(delegate); }
    std::shared_ptr<WKUIDelegate> UIDelegate() const { return m_UIDelegate.lock(); }
    void setUIDelegate(std::weak_ptr<WKUIDelegate> delegate) { m_UIDelegate = std::move(delegate); }

    // --- Loading (nullptr when nothing starts) ---
    // The request's header fields go with it (its cookies through the cookie store); a
    // positive time-out, in real time, fails the load when it has not committed by then.
    std::shared_ptr<WKNavigation> loadRequest(const NSURLRequest& request);
    std::shared_ptr<WKNavigation> loadHTMLString(const std::string& html, const std::optional<NSURL>& baseURL);
    std::shared_ptr<WKNavigation> reload();
    void stopLoading();
    std::shared_ptr<WKNavigation> goBack();
    std::shared_ptr<WKNavigation> goForward();

    // --- State ---
    bool canGoBack() const;
    bool canGoForward() const;
    std::optional<NSURL> URL() const;
    std::optional<std::string> title() const;
    bool isLoading() const;
    // Scripts and pictures asked of the page whose answers have not come back yet.
    std::size_t pendingCallCount() const { return m_pendingCallCount; }
    double estimatedProgress() const;
    // Fills the view; it holds the flags the screens set (bounces, inset adjustment, its
    // delegate), while the page itself scrolls inside WebKit.
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    bool allowsBackForwardNavigationGestures() const { return m_allowsBackForwardNavigationGestures; }
    void setAllowsBackForwardNavigationGestures(bool allows) { m_allowsBackForwardNavigationGestures = allows; }
    // Told the new value of canGoBack whenever it changes.
    ObserverId addCanGoBackObserver(std::function<void(bool canGoBack)> observer);
    void removeCanGoBackObserver(ObserverId observer);

    // --- Script ---
    // The result as a value (nullopt for undefined); an exception gives WKErrorDomain
    // WKErrorJavaScriptExceptionOccurred with the message under WKJavaScriptExceptionMessage.
    void evaluateJavaScript(const std::string& script, JavaScriptCompletion completion = nullptr);

    // --- Pictures ---
    // takeSnapshotWithConfiguration:completionHandler: the visible page, which also becomes
    // the picture window snapshots show.
    void takeSnapshot(SnapshotCompletion completion);
    const CGImageRef& lastSnapshot() const { return m_snapshot; }
    void drawRect(CGContext& context, const CGRect& rect) override;

    void layerDidChangeValueForKey(CALayer& layer, const std::string& key, const CAValue& oldValue) override;

private:
    struct Signals;
    friend struct Signals;

    void connectSignals();
    void resizeToBounds();
    std::weak_ptr<WKWebView> weakSelf();
    std::shared_ptr<WKNavigation> beginNavigation(std::string uri);
    void startLoad(const NSURLRequest& request);
    void armTimeout(double seconds);
    void disarmTimeout();
    void loadTimedOut();
    void didStartLoad();
    void didCommitLoad();
    void didFinishLoad();
    void failNavigation(const std::shared_ptr<NSError>& error);
    bool decideActionPolicy(WebKitNavigationPolicyDecision* decision, bool newWindow);
    bool decideResponsePolicy(WebKitResponsePolicyDecision* decision);
    void updateCanGoBack();
    void refreshSnapshot();

    std::shared_ptr<WKWebViewConfiguration> m_configuration;
    WKNavigationCookies m_navigationCookies;
    std::weak_ptr<WKNavigationDelegate> m_navigationDelegate;
    std::weak_ptr<WKUIDelegate> m_UIDelegate;
    std::shared_ptr<UIScrollView> m_scrollView;
    GtkWindowPtr m_window;
    // Held by the window.
    WebKitWebView* m_webView { nullptr };
    std::shared_ptr<WKNavigation> m_navigation;
    std::shared_ptr<WKNavigation> m_pendingNavigation;
    std::string m_pendingURI;
    // The request of the load we started last.
    std::optional<NSURLRequest> m_request;
    // What to ask for again once the failed load has finished, its server now trusted.
    std::optional<NSURLRequest> m_retryRequest;
    bool m_committed { false };
    bool m_failed { false };
    bool m_retrying { false };
    unsigned m_timeoutSource { 0 };
    // Moves on with each load asked for, so a load waiting on its cookies knows it is stale.
    std::uint64_t m_loadGeneration { 0 };
    bool m_canGoBack { false };
    std::map<ObserverId, std::function<void(bool)>> m_canGoBackObservers;
    ObserverId m_nextObserverId { 1 };
    bool m_allowsBackForwardNavigationGestures { false };
    CGImageRef m_snapshot;
    std::size_t m_pendingCallCount { 0 };
    // Pixels per point of the page's window and pictures: the screen's scale.
    CGFloat m_pageScale { 1 };
};
