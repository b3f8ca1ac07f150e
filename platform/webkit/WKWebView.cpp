/*
 * Runs a WebKitGTK page in an offscreen window and shows it as a UIView through pictures of it.
 * loadRequest passes through the cookie store and the server trust step to startLoad; WebKit's
 * signals come back through Signals to didStartLoad, didCommitLoad and didFinishLoad, which tell
 * the navigation delegate. m_pendingNavigation is a load asked for but not started, and becomes
 * m_navigation at its start. m_loadGeneration lets delayed steps see whether their load is still
 * the newest. Without an available engine there is no page, and the methods answer with null,
 * false, zero or an error.
 */
#include "webkit/WKWebView.h"

#include "dispatch/DispatchQueue.h"
#include "graphics/UIImage.h"
#include "network/NSURLError.h"
#include "graphics/CairoPtr.h"
#include "graphics/GLibPtr.h"
#include "foundation/NSString.h"
#include "dispatch/MainThread.h"
#include "uikit/UIScreen.h"
#include "webkit/BoundedJSON.h"
#include "webkit/WebKitEngine.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>

namespace {

// Names the slot in which the WebKit widget keeps a plain pointer to its WKWebView. The
// constructor fills it, fromWebKitWebView reads it, and the destructor clears it so that no
// dangling pointer is handed out.
constexpr const char* kViewKey = "qv-wkwebview";
// Script results: room for a page's whole message queue as one text.
constexpr BoundedJSON::Limits kScriptResultLimits { 64u << 20, 512 };

HTTPHeaderFields headerFieldsFrom(SoupMessageHeaders* headers)
{
    HTTPHeaderFields fields;
    // WebKit gives null headers for anything that is not HTTP; the result is then an empty set,
    // not an error.
    if (!headers)
        return fields;
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name;
    const char* value;
    while (soup_message_headers_iter_next(&iter, &name, &value))
        fields.append(name, value);
    return fields;
}

// Copies WebKit's request into an NSURLRequest, without its body. An unreadable URL gives nullopt,
// on which the callers leave a policy decision to WebKit or open no new view.
std::optional<NSURLRequest> requestFrom(WebKitURIRequest* request)
{
    auto url = NSURL::URLWithString(webkit_uri_request_get_uri(request));
    if (!url)
        return std::nullopt;
    NSURLRequest result(*url);
    if (const char* method = webkit_uri_request_get_http_method(request))
        result.setHTTPMethod(method);
    HTTPHeaderFields headers = headerFieldsFrom(webkit_uri_request_get_http_headers(request));
    for (const auto& [name, value] : headers.fields())
        result.addValue(value, name);
    return result;
}

WKNavigationType navigationTypeFrom(WebKitNavigationType type)
{
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
        return WKNavigationType::LinkActivated;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
        return WKNavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
        return WKNavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
        return WKNavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
        return WKNavigationType::FormResubmitted;
    default:
        return WKNavigationType::Other;
    }
}

// WebKit's load errors as the URL-loading and WebKit error domains name them.
std::shared_ptr<NSError> errorFromLoadError(const GError* error, const std::string& uri)
{
    // What stays when the error is null or matches no branch below: an unknown error of the
    // URL-loading domain. Only policy errors change the domain as well as the code.
    long code = NSURLErrorUnknown;
    const char* domain = NSURLErrorDomain;
    if (error && error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED:
            code = NSURLErrorCancelled;
            break;
        case WEBKIT_NETWORK_ERROR_TRANSPORT:
            code = NSURLErrorCannotConnectToHost;
            break;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
            code = NSURLErrorUnsupportedURL;
            break;
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
            code = NSURLErrorCannotOpenFile;
            break;
        default:
            break;
        }
    } else if (error && error->domain == WEBKIT_POLICY_ERROR) {
        domain = WebKitErrorDomain;
        // Any policy error other than these two counts as an interrupted load, which is also what
        // WebKit reports when a policy decision is ignored.
        code = error->code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE ? WebKitErrorCannotShowMIMEType
            : error->code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI        ? WebKitErrorCannotShowURL
                                                                        : WebKitErrorFrameLoadInterruptedByPolicyChange;
    } else if (error && error->domain == G_TLS_ERROR) {
        code = NSURLErrorServerCertificateUntrusted;
    } else if (error && error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED) {
        code = NSURLErrorCancelled;
    }
    // The failing URL is included even when it is empty, while a description is added only when
    // WebKit supplied a message.
    Value userInfo { { NSURLErrorFailingURLStringErrorKey, uri } };
    if (error && error->message)
        userInfo[NSLocalizedDescriptionKey] = error->message;
    return NSError::errorWithDomain(domain, code, std::move(userInfo));
}

// A length of the page's window: a window the display server cannot make ends the process,
// and a page sets how tall its view is.
int pagePixels(CGFloat length)
{
    // The negated comparison also catches NaN, for which length >= 1 is false; zero, negative and
    // fractional lengths below 1 become 1 too.
    if (!(length >= 1))
        return 1;
    // The cap is applied before the conversion, so a huge length cannot overflow the int. Below
    // the cap the length is rounded: 2.5 becomes 3.
    return static_cast<int>(std::lround(std::min<CGFloat>(length, WKWebView::kMaxPagePixels)));
}

// The description is written last and replaces one that extra may already hold; other entries,
// such as the JavaScript exception message, are kept.
std::shared_ptr<NSError> webKitError(long code, const std::string& description, Value extra = Value::object())
{
    extra[NSLocalizedDescriptionKey] = description;
    return NSError::errorWithDomain(WKErrorDomain, code, std::move(extra));
}

std::shared_ptr<NSError> unsupportedResultError()
{
    return webKitError(WKErrorJavaScriptResultTypeIsUnsupported, "JavaScript execution returned a result of an unsupported type");
}

std::optional<NSURL> urlOfItem(WebKitBackForwardListItem* item)
{
    const char* uri = item ? webkit_back_forward_list_item_get_uri(item) : nullptr;
    return uri ? NSURL::URLWithString(uri) : std::nullopt;
}

// The cookies of a request's Cookie header, as host cookies of its URL for this session.
std::vector<std::shared_ptr<NSHTTPCookie>> cookiesOfHeader(const NSURLRequest& request)
{
    std::vector<std::shared_ptr<NSHTTPCookie>> cookies;
    auto header = request.valueForHTTPHeaderField("Cookie");
    const auto& url = request.URL();
    // No cookies come from a request without a Cookie header, without a host, or with a scheme
    // other than http and https.
    if (!header || !url.host() || (url.scheme() != "http" && url.scheme() != "https"))
        return cookies;
    std::size_t start = 0;
    while (start < header->size()) {
        // find returns npos after the last semicolon, and the minimum turns that into the end of
        // the text. For "a=1; b=2" the first pair is "a=1" (0 to 3) and start becomes 4; the
        // second is " b=2" (4 to 8), start becomes 9 and the loop ends.
        std::size_t end = std::min(header->find(';', start), header->size());
        std::string pair = header->substr(start, end - start);
        start = end + 1;
        std::size_t equals = pair.find('=');
        std::size_t first = pair.find_first_not_of(' ');
        // Skips pieces without an equals sign, blank ones, and those whose name is empty, such as
        // "=x", where both positions are 0. The search at equals - 1 below relies on this.
        if (equals == std::string::npos || first == std::string::npos || first >= equals)
            continue;
        // Spaces around the name are dropped, while the value is everything after the first equals
        // sign: " k =a=b" gives the name "k" and the value "a=b".
        std::string name = pair.substr(first, pair.find_last_not_of(' ', equals - 1) + 1 - first);
        if (auto cookie = NSHTTPCookie::cookieWithProperties(Value { { NSHTTPCookieName, name }, { NSHTTPCookieValue, pair.substr(equals + 1) },
                { NSHTTPCookieDomain, *url.host() }, { NSHTTPCookiePath, "/" } }))
            cookies.push_back(std::move(cookie));
    }
    return cookies;
}

// A policy decision that the delegate may take later; one left untaken when its last handler
// goes is ignored, so a forgotten handler never lets a navigation through.
class PendingDecision {
public:
    // The reference keeps the decision alive after the signal handler returns, so that the
    // delegate can answer later.
    explicit PendingDecision(WebKitPolicyDecision* decision)
        : m_decision(WEBKIT_POLICY_DECISION(g_object_ref(decision)))
    {
    }
    ~PendingDecision()
    {
        decide(false);
    }
    PendingDecision(const PendingDecision&) = delete;
    PendingDecision& operator=(const PendingDecision&) = delete;

    // Only the first call counts. It drops the reference, so a handler called twice, or the
    // destructor after an answer, does nothing more.
    void decide(bool allow)
    {
        if (!m_decision)
            return;
        if (allow)
            webkit_policy_decision_use(m_decision.get());
        else
            webkit_policy_decision_ignore(m_decision.get());
        m_decision.reset();
    }

private:
    GObjectPtr<WebKitPolicyDecision> m_decision;
};

// A script dialog the page waits on until the delegate completes it.
class PendingDialog {
public:
    // Holding a reference makes WebKit keep the dialog open once the signal handler has returned;
    // close() then lets the page continue.
    explicit PendingDialog(WebKitScriptDialog* dialog)
        : m_dialog(webkit_script_dialog_ref(dialog))
    {
    }
    ~PendingDialog()
    {
        close();
    }
    PendingDialog(const PendingDialog&) = delete;
    PendingDialog& operator=(const PendingDialog&) = delete;

    void close()
    {
        if (!m_dialog)
            return;
        webkit_script_dialog_close(m_dialog.get());
        m_dialog.reset();
    }

private:
    WebKitPtr<WebKitScriptDialog> m_dialog;
};

// State of one asynchronous WebKit call, passed through it as a raw pointer and freed by its
// callback. The view is held weakly, so a call under way does not keep it alive, and callbacks
// must expect it to be gone.
template<typename Completion>
struct AsyncCall {
    std::weak_ptr<WKWebView> view;
    Completion completion;
};

} // namespace

// GTK signal handlers, each reaching the view through its user data.
struct WKWebView::Signals {
    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        auto& view = *static_cast<WKWebView*>(data);
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            view.didStartLoad();
            break;
        case WEBKIT_LOAD_COMMITTED:
            view.didCommitLoad();
            break;
        case WEBKIT_LOAD_FINISHED:
            view.didFinishLoad();
            break;
        // A redirect belongs to the navigation that is already running, so it needs no step of its
        // own.
        default:
            break;
        }
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
    {
        auto& view = *static_cast<WKWebView*>(data);
        // A load that timed out was reported then; WebKit's cancellation follows.
        if (!view.m_failed)
            view.failNavigation(errorFromLoadError(error, uri ? uri : ""));
        // TRUE keeps WebKit from putting its own error page in the view.
        return TRUE;
    }

    static gboolean loadFailedWithTLSErrors(WebKitWebView*, gchar* uri, GTlsCertificate* certificate, GTlsCertificateFlags, gpointer data)
    {
        auto& view = *static_cast<WKWebView*>(data);
        auto url = NSURL::URLWithString(uri ? uri : "");
        // FALSE passes the failure on: WebKit then emits load-failed with the TLS error, which
        // errorFromLoadError reports as an untrusted server certificate.
        if (view.m_retrying || !url || !url->host() || !WebKitEngine::shared().trustsCertificate(certificate, *url->host()))
            return FALSE;
        webkit_web_context_allow_tls_certificate_for_host(WebKitEngine::shared().context(), certificate, url->host()->c_str());
        // The failed load still finishes; the retry starts from there. It asks again for what
        // failed, which is not the load we started last when the page navigated itself.
        const bool ours = view.m_request && view.m_request->URL().absoluteString() == uri;
        // Our own request is used again whole, with its headers; for a load the page began, only
        // the URL is known here. didFinishLoad picks the request up.
        view.m_retryRequest = ours ? *view.m_request : NSURLRequest(*url);
        // While this is set, loadFailed tells the delegate nothing. didStartLoad clears it when
        // the retry begins, so the delegate sees one navigation without a failure in between.
        view.m_failed = true;
        return TRUE;
    }

    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
    {
        auto& view = *static_cast<WKWebView*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return view.decideResponsePolicy(WEBKIT_RESPONSE_POLICY_DECISION(decision));
        return view.decideActionPolicy(WEBKIT_NAVIGATION_POLICY_DECISION(decision), type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
    }

    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction* navigationAction, gpointer data)
    {
        auto& view = *static_cast<WKWebView*>(data);
        auto delegate = view.UIDelegate();
        auto request = requestFrom(webkit_navigation_action_get_request(navigationAction));
        if (!delegate || !request)
            return nullptr;
        WKNavigationAction action(*request, navigationTypeFrom(webkit_navigation_action_get_navigation_type(navigationAction)), std::nullopt,
            webkit_navigation_action_is_user_gesture(navigationAction));
        // The new view loads the request itself, and null is returned in either case, so WebKit
        // opens no window of its own and the page gets no handle to the new one.
        if (auto created = delegate->webViewCreateWebViewWithConfiguration(view, view.m_configuration, action))
            created->loadRequest(*request);
        return nullptr;
    }

    static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data)
    {
        auto& view = *static_cast<WKWebView*>(data);
        switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            if (auto delegate = view.UIDelegate()) {
                // The completion shares ownership: if the delegate drops it uncalled, the
                // destructor closes the dialog and the page's script goes on.
                auto pending = std::make_shared<PendingDialog>(dialog);
                NSURLRequest frameRequest(view.URL().value_or(*NSURL::URLWithString("about:blank")));
                // WebKit still holds the dialog while this signal runs: a completion inside the
                // delegate call closes it on the next turn.
                auto inSignal = std::make_shared<bool>(true);
                delegate->webViewRunJavaScriptAlertPanelWithMessage(view, webkit_script_dialog_get_message(dialog), WKFrameInfo(true, frameRequest),
                    [pending, inSignal] {
                        if (*inSignal)
                            dispatch_async(dispatch_get_main_queue(), [pending] { pending->close(); });
                        else
                            pending->close();
                    });
                *inSignal = false;
            }
            break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            // Leaving a page is confirmed without asking, so a beforeunload handler cannot hold up
            // a navigation.
            webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
            break;
        default:
            // No panels for confirm and prompt: they answer false and null.
            break;
        }
        // TRUE stops WebKit from showing a dialog of its own. A dialog that nobody has referenced
        // by now is closed when this handler returns.
        return TRUE;
    }

    static void webProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
    {
        auto& view = *static_cast<WKWebView*>(data);
        // The load will not go on, so its timer must not report a time-out on top of the
        // termination.
        view.disarmTimeout();
        if (auto delegate = view.navigationDelegate())
            delegate->webViewWebContentProcessDidTerminate(view);
    }

    static void backForwardListChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data)
    {
        static_cast<WKWebView*>(data)->updateCanGoBack();
    }
};

std::shared_ptr<WKWebView> WKWebView::make(const CGRect& frame, std::shared_ptr<WKWebViewConfiguration> configuration)
{
    return std::make_shared<WKWebView>(frame, std::move(configuration));
}

// A null configuration is replaced by a fresh one. The initialiser of m_navigationCookies reads
// m_configuration, and members are initialised in the order of their declaration, so
// m_configuration has to be declared first.
WKWebView::WKWebView(const CGRect& frame, std::shared_ptr<WKWebViewConfiguration> configuration)
    : UIView(frame)
    , m_configuration(configuration ? std::move(configuration) : WKWebViewConfiguration::make())
    , m_navigationCookies(m_configuration->websiteDataStore()->httpCookieStore()->journal())
    , m_scrollView(UIScrollView::make(CGRectMake(0, 0, frame.size.width, frame.size.height)))
{
    assertMainThread();
    m_scrollView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(m_scrollView);
    WebKitEngine& engine = WebKitEngine::shared();
    if (!engine.isAvailable())
        return;
    // Schemes are registered before the web view exists, so that its first load can already use
    // them.
    for (const auto& [scheme, handler] : m_configuration->urlSchemeHandlers())
        engine.registerURLScheme(scheme);
    // The context and the content manager can only be given at construction; WebKit does not allow
    // either to be changed on an existing web view.
    m_webView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,
        "web-context", engine.context(),
        "user-content-manager", m_configuration->userContentController()->manager(),
        nullptr));
    g_object_set_data(G_OBJECT(m_webView), kViewKey, this);
    WebKitSettings* settings = webkit_web_view_get_settings(m_webView);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);

    m_window.reset(gtk_offscreen_window_new());
    // The container takes over the new widget's floating reference. m_webView is a plain pointer
    // and depends on that ownership.
    gtk_container_add(GTK_CONTAINER(m_window.get()), GTK_WIDGET(m_webView));
    // Needs m_window and m_webView in place, and runs before the window is shown so that the page
    // starts at its proper size.
    resizeToBounds();
    gtk_widget_show_all(m_window.get());
    connectSignals();
}

WKWebView::~WKWebView()
{
    disarmTimeout();
    if (m_webView) {
        // The widget can outlive this view, for example while a script call holds it, and its
        // handlers carry a plain pointer to the view. The back-forward list is a GObject of its
        // own, so its handler has to be disconnected separately.
        g_signal_handlers_disconnect_by_data(m_webView, this);
        g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(m_webView), this);
        g_object_set_data(G_OBJECT(m_webView), kViewKey, nullptr);
    }
}

WKWebView* WKWebView::fromWebKitWebView(WebKitWebView* webView)
{
    return webView ? static_cast<WKWebView*>(g_object_get_data(G_OBJECT(webView), kViewKey)) : nullptr;
}

// Gives an empty pointer while the constructor or destructor runs, since no shared pointer owns
// the view then; callbacks holding it simply find no view.
std::weak_ptr<WKWebView> WKWebView::weakSelf()
{
    return std::static_pointer_cast<WKWebView>(weak_from_this().lock());
}

void WKWebView::connectSignals()
{
    g_signal_connect(m_webView, "load-changed", G_CALLBACK(Signals::loadChanged), this);
    g_signal_connect(m_webView, "load-failed", G_CALLBACK(Signals::loadFailed), this);
    g_signal_connect(m_webView, "load-failed-with-tls-errors", G_CALLBACK(Signals::loadFailedWithTLSErrors), this);
    g_signal_connect(m_webView, "decide-policy", G_CALLBACK(Signals::decidePolicy), this);
    g_signal_connect(m_webView, "create", G_CALLBACK(Signals::create), this);
    g_signal_connect(m_webView, "script-dialog", G_CALLBACK(Signals::scriptDialog), this);
    g_signal_connect(m_webView, "web-process-terminated", G_CALLBACK(Signals::webProcessTerminated), this);
    g_signal_connect(webkit_web_view_get_back_forward_list(m_webView), "changed", G_CALLBACK(Signals::backForwardListChanged), this);
}

void WKWebView::layerDidChangeValueForKey(CALayer& layer, const std::string& key, const CAValue& oldValue)
{
    UIView::layerDidChangeValueForKey(layer, key, oldValue);
    // Other keys and other layers' changes leave the page alone; only the bounds of the view's own
    // layer decide the window's size.
    if (key == "bounds" && &layer == this->layer().get())
        resizeToBounds();
}

void WKWebView::resizeToBounds()
{
    // A bounds change can arrive when there is no window, either because the engine is unavailable
    // or because the constructor has not made it yet.
    if (!m_window)
        return;
    // The page is drawn at the screen's scale: a window of the view's pixels, zoomed so that
    // the page still lays out in the view's points. GTK has no empty windows; a zero-sized
    // view keeps a one-point page.
    CGFloat scale = std::max<CGFloat>(1, UIScreen::mainScreen().scale());
    if (scale != m_pageScale) {
        m_pageScale = scale;
        webkit_web_view_set_zoom_level(m_webView, scale);
    }
    // With a scale of 2, a view of 375 by 667 points gets a window of 750 by 1334 pixels and a
    // zoom of 2, so the page still lays out 375 points wide. pagePixels keeps each side between 1
    // and kMaxPagePixels.
    int width = pagePixels(bounds().size.width * scale);
    int height = pagePixels(bounds().size.height * scale);
    gtk_widget_set_size_request(GTK_WIDGET(m_webView), width, height);
    gtk_window_resize(GTK_WINDOW(m_window.get()), width, height);
}

// --- Loading ---

std::shared_ptr<WKNavigation> WKWebView::loadRequest(const NSURLRequest& request)
{
    assertMainThread();
    if (!m_webView)
        return nullptr;
    m_request = request;
    m_retrying = false;
    // Must come before the copy of m_loadGeneration, which it raises, and before armTimeout,
    // because it disarms the running timer.
    auto navigation = beginNavigation(request.URL().absoluteString());
    std::uint64_t generation = m_loadGeneration;
    // A time-out of zero or less sets no limit.
    if (request.timeoutInterval() > 0)
        armTimeout(request.timeoutInterval());
    // WebKit's cookie jar replaces a request's Cookie header with its own cookies, so the
    // header's cookies go into the jar first.
    // The load also waits for changes under way, such as the deletion of cookies it must not carry.
    auto& store = *m_configuration->websiteDataStore()->httpCookieStore();
    for (const auto& cookie : cookiesOfHeader(request))
        store.setCookie(cookie);
    store.afterPendingChanges([weak = weakSelf(), generation, request] {
        const auto& url = request.URL();
        WebKitEngine::shared().trustServerThen(lowercaseString(url.scheme().value_or("")), lowercaseString(url.host().value_or("")), url.port().value_or(443),
            [weak, generation, request] {
                // By now the view may be gone or a newer load begun. If two calls were given
                // generations 5 and 6, the callback of 5 finds 6 in the view and does nothing, so
                // the older request cannot overtake the newer one.
                if (auto view = weak.lock(); view && view->m_loadGeneration == generation)
                    view->startLoad(request);
            });
    });
    return navigation;
}

// Last step of loadRequest, and also the retry after a certificate was accepted. The retry comes
// here directly and so keeps its navigation and generation.
void WKWebView::startLoad(const NSURLRequest& request)
{
    m_navigationCookies.loadWillStart(request.URL());
    GObjectPtr<WebKitURIRequest> uriRequest(webkit_uri_request_new(request.URL().absoluteString().c_str()));
    // The headers are null for a URI that is not HTTP; such a request goes out without any.
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(uriRequest.get())) {
        for (const auto& [name, value] : request.allHTTPHeaderFields().fields())
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
    }
    webkit_web_view_load_request(m_webView, uriRequest.get());
}

// Common start of the loads asked for by the app. Raising the generation cancels delayed steps of
// an earlier load, and its timer goes too. The URI lets decideActionPolicy recognise the load when
// WebKit asks about it, and the returned object is the one the delegate later receives.
std::shared_ptr<WKNavigation> WKWebView::beginNavigation(std::string uri)
{
    ++m_loadGeneration;
    disarmTimeout();
    m_pendingNavigation = std::make_shared<WKNavigation>();
    m_pendingURI = std::move(uri);
    return m_pendingNavigation;
}

std::shared_ptr<WKNavigation> WKWebView::loadHTMLString(const std::string& html, const std::optional<NSURL>& baseURL)
{
    assertMainThread();
    if (!m_webView)
        return nullptr;
    // loadFailedWithTLSErrors compares the failing URL with m_request, so a request from an
    // earlier load must not linger.
    m_request.reset();
    // Without a base URL WebKit is given null and uses about:blank, so the pending URI has to be
    // the same text to be recognised.
    auto navigation = beginNavigation(baseURL ? baseURL->absoluteString() : "about:blank");
    // Its document reads the jar as a request would: after the changes under way.
    m_configuration->websiteDataStore()->httpCookieStore()->afterPendingChanges(
        [weak = weakSelf(), generation = m_loadGeneration, html, base = baseURL ? baseURL->absoluteString() : std::string()] {
            if (auto view = weak.lock(); view && view->m_loadGeneration == generation)
                webkit_web_view_load_html(view->m_webView, html.c_str(), base.empty() ? nullptr : base.c_str());
        });
    return navigation;
}

std::shared_ptr<WKNavigation> WKWebView::reload()
{
    assertMainThread();
    // Before the first load the web view has no URI, and there is nothing to reload.
    if (!m_webView || !webkit_web_view_get_uri(m_webView))
        return nullptr;
    auto navigation = beginNavigation(webkit_web_view_get_uri(m_webView));
    if (auto url = NSURL::URLWithString(webkit_web_view_get_uri(m_webView)))
        m_navigationCookies.loadWillStart(*url);
    webkit_web_view_reload(m_webView);
    return navigation;
}

void WKWebView::stopLoading()
{
    assertMainThread();
    if (!m_webView)
        return;
    // A load still waiting on its cookies never starts.
    ++m_loadGeneration;
    disarmTimeout();
    webkit_web_view_stop_loading(m_webView);
}

std::shared_ptr<WKNavigation> WKWebView::goBack()
{
    assertMainThread();
    // Also covers a view without a page, for which canGoBack answers false.
    if (!canGoBack())
        return nullptr;
    // No URI is recorded, because decideActionPolicy knows a history move by its navigation type.
    // The same holds for goForward.
    auto navigation = beginNavigation({});
    if (auto url = urlOfItem(webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(m_webView))))
        m_navigationCookies.loadWillStart(*url);
    webkit_web_view_go_back(m_webView);
    return navigation;
}

std::shared_ptr<WKNavigation> WKWebView::goForward()
{
    assertMainThread();
    if (!canGoForward())
        return nullptr;
    auto navigation = beginNavigation({});
    if (auto url = urlOfItem(webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(m_webView))))
        m_navigationCookies.loadWillStart(*url);
    webkit_web_view_go_forward(m_webView);
    return navigation;
}

void WKWebView::armTimeout(double seconds)
{
    // GLib owns this heap copy and deletes it through the destroy function at the end, which runs
    // both when the timer fires and when disarmTimeout removes it. A weak pointer lets the view go
    // while the timer runs.
    auto* view = new std::weak_ptr<WKWebView>(weakSelf());
    // Seconds become milliseconds: 60 gives 60000. The cap of 1e9, about eleven and a half days,
    // keeps huge or infinite intervals within a guint.
    m_timeoutSource = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(std::min(seconds * 1000.0, 1e9)),
        [](gpointer data) -> gboolean {
            if (auto view = static_cast<std::weak_ptr<WKWebView>*>(data)->lock()) {
                // Cleared before loadTimedOut, which reaches disarmTimeout; that would otherwise
                // remove a source that is already ending by its return value.
                view->m_timeoutSource = 0;
                view->loadTimedOut();
            }
            return G_SOURCE_REMOVE;
        },
        view, [](gpointer data) { delete static_cast<std::weak_ptr<WKWebView>*>(data); });
}

// An id of 0 means no timer, so this may be called at any time and more than once.
void WKWebView::disarmTimeout()
{
    if (m_timeoutSource)
        g_source_remove(m_timeoutSource);
    m_timeoutSource = 0;
}

void WKWebView::loadTimedOut()
{
    // The limit runs only until the page is committed, so a committed page with no newer load
    // waiting has nothing to time out.
    if (m_committed && !m_pendingNavigation)
        return;
    if (m_pendingNavigation) {
        // Not started yet: waiting on a policy or on the request's cookies.
        ++m_loadGeneration;
        // The waiting load becomes the current one, so that failNavigation names it; clearing
        // m_committed below makes it a provisional failure, even if the page before it had been
        // committed.
        m_navigation = std::move(m_pendingNavigation);
        m_pendingURI.clear();
        m_committed = false;
    }
    // Has to precede stop_loading: it sets m_failed, which silences the cancellation error that
    // stopping brings. The other way round, the delegate could be told of a cancellation instead
    // of the time-out.
    failNavigation(NSURLErrorMake(NSURLErrorTimedOut, m_request ? m_request->URL().absoluteString() : ""));
    webkit_web_view_stop_loading(m_webView);
}

// --- Load events ---

void WKWebView::didStartLoad()
{
    if (m_retrying) {
        // The same navigation again, now that its server is trusted.
        m_retrying = false;
        m_failed = false;
        return;
    }
    // A load the page started itself has no pending navigation and gets a fresh one, so the
    // delegate receives an object in either case.
    m_navigation = m_pendingNavigation ? std::move(m_pendingNavigation) : std::make_shared<WKNavigation>();
    m_pendingNavigation.reset();
    m_pendingURI.clear();
    m_committed = false;
    m_failed = false;
    if (auto delegate = navigationDelegate())
        delegate->webViewDidStartProvisionalNavigation(*this, m_navigation);
}

void WKWebView::didCommitLoad()
{
    m_committed = true;
    // The time limit covers the wait for the server; once content arrives, the rest of the page
    // may take as long as it needs.
    disarmTimeout();
    if (auto delegate = navigationDelegate())
        delegate->webViewDidCommitNavigation(*this, m_navigation);
}

void WKWebView::didFinishLoad()
{
    disarmTimeout();
    // WebKit finishes failed loads as well, which makes this the point at which the retry can
    // begin. m_retrying makes the next didStartLoad keep m_navigation and not announce a second
    // start.
    if (m_retryRequest) {
        NSURLRequest request = std::move(*m_retryRequest);
        m_retryRequest.reset();
        m_retrying = true;
        startLoad(request);
        return;
    }
    updateCanGoBack();
    // The delegate already has the error of this load. Returning here also leaves the last picture
    // in place.
    if (m_failed)
        return;
    if (auto delegate = navigationDelegate())
        delegate->webViewDidFinishNavigation(*this, m_navigation);
    refreshSnapshot();
}

void WKWebView::failNavigation(const std::shared_ptr<NSError>& error)
{
    // Set before the delegate is called, so that a further load-failed signal for the same load is
    // not reported twice.
    m_failed = true;
    disarmTimeout();
    auto delegate = navigationDelegate();
    if (!delegate)
        return;
    // The commit divides the two reports: before it the failure is provisional and the old page
    // still stands, after it the new page was cut short.
    if (m_committed)
        delegate->webViewDidFailNavigation(*this, m_navigation, error);
    else
        delegate->webViewDidFailProvisionalNavigation(*this, m_navigation, error);
}

// --- Policies ---

bool WKWebView::decideActionPolicy(WebKitNavigationPolicyDecision* decision, bool newWindow)
{
    WebKitNavigationAction* navigationAction = webkit_navigation_policy_decision_get_navigation_action(decision);
    auto request = requestFrom(webkit_navigation_action_get_request(navigationAction));
    auto delegate = navigationDelegate();
    // FALSE leaves the decision to WebKit, whose default is to go ahead.
    if (!delegate || !request)
        return FALSE;
    WebKitNavigationType type = webkit_navigation_action_get_navigation_type(navigationAction);
    bool userGesture = webkit_navigation_action_is_user_gesture(navigationAction);
    std::optional<WKFrameInfo> targetFrame;
    std::shared_ptr<WKNavigation> asked;
    // An action for a new window keeps an empty target frame, which is how the delegate can tell
    // it apart.
    if (!newWindow) {
        // WebKitGTK does not say which frame a navigation is for. Loads asked for here, their
        // redirects, history moves, reloads and clicked links are the main frame's; other
        // navigations a page starts by script (an iframe's src) are taken as a subframe's.
        bool mainFrame = (m_pendingNavigation && request->URL().absoluteString() == m_pendingURI) || type == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD
            || type == WEBKIT_NAVIGATION_TYPE_RELOAD || (webkit_navigation_action_is_redirect(navigationAction) && m_navigation && !m_committed)
            || (type == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED && userGesture) || type == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED;
        targetFrame.emplace(mainFrame, *request);
        // Remembers which load is being asked about. The answer may come much later, and by then a
        // newer load can be pending that a refusal must not clear.
        if (mainFrame && m_pendingNavigation && request->URL().absoluteString() == m_pendingURI)
            asked = m_pendingNavigation;
    }
    WKNavigationAction action(*request, navigationTypeFrom(type), std::move(targetFrame), userGesture);
    auto pending = std::make_shared<PendingDecision>(WEBKIT_POLICY_DECISION(decision));
    bool decides = delegate->webViewDecidePolicyForNavigationAction(*this, action,
        [pending, asked, weak = weakSelf(), url = request->URL()](WKNavigationActionPolicy policy) {
            bool allow = policy == WKNavigationActionPolicy::Allow;
            auto view = weak.lock();
            // The cookie journal has to hear of the request before the decision lets it go. A
            // refused request, or one whose view is gone, is not recorded.
            if (allow && view)
                view->m_navigationCookies.requestWillGo(url);
            pending->decide(allow);
            // A load we were asked for and that is refused never starts: nothing is left to time out.
            if (!allow && asked && view && view->m_pendingNavigation == asked) {
                view->m_pendingNavigation.reset();
                view->m_pendingURI.clear();
                view->disarmTimeout();
            }
        });
    // A delegate that returns false leaves the choice to us, and the navigation is allowed. If it
    // has already called the handler, that first answer stands.
    if (!decides) {
        m_navigationCookies.requestWillGo(request->URL());
        pending->decide(true);
    }
    // TRUE tells WebKit that the decision is taken here, even when the answer is still to come.
    return TRUE;
}

bool WKWebView::decideResponsePolicy(WebKitResponsePolicyDecision* decision)
{
    WebKitURIResponse* uriResponse = webkit_response_policy_decision_get_response(decision);
    auto url = NSURL::URLWithString(webkit_uri_response_get_uri(uriResponse));
    auto delegate = navigationDelegate();
    if (!delegate || !url)
        return FALSE;
    // The protocol version is a fixed text, not read from the response.
    auto response = std::make_shared<NSHTTPURLResponse>(*url, static_cast<long>(webkit_uri_response_get_status_code(uriResponse)), "HTTP/1.1",
        headerFieldsFrom(webkit_uri_response_get_http_headers(uriResponse)));
    const WKNavigationResponse navigationResponse(response, webkit_response_policy_decision_is_main_frame_main_resource(decision),
        webkit_response_policy_decision_is_mime_type_supported(decision));
    // The Set-Cookie fields reach the delegate apart from the policy question, in a response that
    // carries nothing but them. View and delegate are looked up when the callback runs, as either
    // may have gone since.
    m_navigationCookies.responseDidCome(*url, [weak = weakSelf(), status = response->statusCode()](const NSURL& from, std::vector<std::string> fields) {
        auto view = weak.lock();
        auto delegate = view ? view->navigationDelegate() : nullptr;
        if (!delegate)
            return;
        HTTPHeaderFields headers;
        for (auto& field : fields)
            headers.append("Set-Cookie", std::move(field));
        delegate->webViewDidReceiveCookiesOfNavigation(*view, NSHTTPURLResponse(from, status, "HTTP/1.1", std::move(headers)));
    });
    auto pending = std::make_shared<PendingDecision>(WEBKIT_POLICY_DECISION(decision));
    bool decides = delegate->webViewDecidePolicyForNavigationResponse(*this, navigationResponse,
        [pending](WKNavigationResponsePolicy policy) { pending->decide(policy == WKNavigationResponsePolicy::Allow); });
    if (!decides)
        pending->decide(true);
    return TRUE;
}

// --- State ---

bool WKWebView::canGoBack() const
{
    return m_webView && webkit_web_view_can_go_back(m_webView);
}

bool WKWebView::canGoForward() const
{
    return m_webView && webkit_web_view_can_go_forward(m_webView);
}

std::optional<NSURL> WKWebView::URL() const
{
    const char* uri = m_webView ? webkit_web_view_get_uri(m_webView) : nullptr;
    return uri ? NSURL::URLWithString(uri) : std::nullopt;
}

std::optional<std::string> WKWebView::title() const
{
    const char* title = m_webView ? webkit_web_view_get_title(m_webView) : nullptr;
    return title ? std::optional<std::string>(title) : std::nullopt;
}

bool WKWebView::isLoading() const
{
    return m_webView && webkit_web_view_is_loading(m_webView);
}

double WKWebView::estimatedProgress() const
{
    return m_webView ? webkit_web_view_get_estimated_load_progress(m_webView) : 0;
}

// Ids count up and are not reused, so removing an old id cannot hit a later observer. The observer
// is not told the present value, only changes from here on.
WKWebView::ObserverId WKWebView::addCanGoBackObserver(std::function<void(bool)> observer)
{
    ObserverId id = m_nextObserverId++;
    m_canGoBackObservers.emplace(id, std::move(observer));
    return id;
}

void WKWebView::removeCanGoBackObserver(ObserverId observer)
{
    m_canGoBackObservers.erase(observer);
}

void WKWebView::updateCanGoBack()
{
    // Called for every change of the history list and at the end of loads; comparing with the last
    // value means observers hear only real changes.
    bool now = canGoBack();
    if (now == m_canGoBack)
        return;
    m_canGoBack = now;
    // An observer may remove itself or others while told.
    auto observers = m_canGoBackObservers;
    for (const auto& [id, observer] : observers) {
        // Looking in the live map skips an observer that was removed earlier in this round. One
        // added during the round is not in the copy and first hears of the next change.
        if (m_canGoBackObservers.contains(id))
            observer(now);
    }
}

// --- Script ---

void WKWebView::evaluateJavaScript(const std::string& script, JavaScriptCompletion completion)
{
    assertMainThread();
    if (!m_webView) {
        // Here the completion runs before this method returns; with a page it runs later, from
        // WebKit's callback.
        if (completion)
            completion(std::nullopt, webKitError(WKErrorWebViewInvalidated, "The web view cannot run scripts"));
        return;
    }
    // Ownership passes to WebKit with the raw pointer and comes back in the callback, whose
    // unique_ptr frees it on each path out.
    auto* call = new AsyncCall<JavaScriptCompletion> { weakSelf(), std::move(completion) };
    ++m_pendingCallCount;
    webkit_web_view_evaluate_javascript(m_webView, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<AsyncCall<JavaScriptCompletion>> call(static_cast<AsyncCall<JavaScriptCompletion>*>(data));
            if (auto view = call->view.lock())
                --view->m_pendingCallCount;
            GError* error = nullptr;
            // Finishing is needed even when nobody waits for the result, because it hands over the
            // value and the error, which the pointers here then free.
            GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error));
            GErrorPtr failure(error);
            if (!call->completion)
                return;
            if (!value) {
                std::string message = failure ? failure->message : "";
                bool exception = failure && failure->domain == WEBKIT_JAVASCRIPT_ERROR && failure->code == WEBKIT_JAVASCRIPT_ERROR_SCRIPT_FAILED;
                bool unsupported = failure && failure->domain == WEBKIT_JAVASCRIPT_ERROR && failure->code == WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT;
                if (unsupported)
                    call->completion(std::nullopt, unsupportedResultError());
                else if (exception)
                    call->completion(std::nullopt, webKitError(WKErrorJavaScriptExceptionOccurred, "A JavaScript exception occurred",
                                                       Value { { WKJavaScriptExceptionMessage, message } }));
                else
                    call->completion(std::nullopt, webKitError(WKErrorUnknown, message.empty() ? "The script did not run" : message));
                return;
            }
            // Undefined is a success without a value, so both arguments are empty; callers have to
            // look at the error, not the value, to detect failure. A JavaScript null goes on
            // through JSON instead.
            if (jsc_value_is_undefined(value.get())) {
                call->completion(std::nullopt, nullptr);
                return;
            }
            // A page can hand back anything, nested as deep as its engine allows.
            GMemoryPtr<char> json(jsc_value_to_json(value.get(), 0));
            // A value with no JSON form, or one beyond kScriptResultLimits, ends as an unsupported
            // result.
            auto parsed = json ? BoundedJSON::parse(json.get(), kScriptResultLimits) : std::nullopt;
            if (!parsed)
                call->completion(std::nullopt, unsupportedResultError());
            else
                call->completion(std::move(parsed), nullptr);
        },
        call);
}

// --- Pictures ---

void WKWebView::takeSnapshot(SnapshotCompletion completion)
{
    assertMainThread();
    if (!m_webView) {
        if (completion)
            completion(nullptr, webKitError(WKErrorWebViewInvalidated, "The web view has no picture"));
        return;
    }
    auto* call = new AsyncCall<SnapshotCompletion> { weakSelf(), std::move(completion) };
    ++m_pendingCallCount;
    // The visible region is the whole offscreen window, so resizeToBounds decides the picture's
    // size in pixels.
    webkit_web_view_get_snapshot(m_webView, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<AsyncCall<SnapshotCompletion>> call(static_cast<AsyncCall<SnapshotCompletion>*>(data));
            GError* error = nullptr;
            CairoSurfacePtr surface(webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error));
            GErrorPtr failure(error);
            CGImageRef image = surface ? CGImage::createCopyOfSurface(surface.get()) : nullptr;
            std::string message = failure ? failure->message : "The page has no picture";
            // The view may have gone while WebKit drew. The completion is still called then, with
            // the picture at scale 1.
            auto view = call->view.lock();
            if (view)
                --view->m_pendingCallCount;
            // A failed snapshot leaves the previous picture on display.
            if (view && image) {
                view->m_snapshot = image;
                view->setNeedsDisplay();
            }
            if (!call->completion)
                return;
            // The scale turns pixels back into points: a picture 750 pixels wide at scale 2
            // measures 375 points.
            if (image)
                call->completion(UIImage::imageWithCGImage(image, view ? view->m_pageScale : 1), nullptr);
            else
                call->completion(nullptr, webKitError(WKErrorUnknown, message));
        },
        call);
}

// With no completion, the only effect is a new m_snapshot and a redraw once WebKit delivers it.
void WKWebView::refreshSnapshot()
{
    takeSnapshot(nullptr);
}

void WKWebView::drawRect(CGContext& context, const CGRect& rect)
{
    UIView::drawRect(context, rect);
    // Until the first snapshot arrives only the base view is drawn. The picture is laid over the
    // full bounds whatever part rect asks for, so a picture from before a resize is fitted to the
    // new size.
    if (m_snapshot)
        UIImage(m_snapshot, m_pageScale).drawInContext(context, bounds());
}
