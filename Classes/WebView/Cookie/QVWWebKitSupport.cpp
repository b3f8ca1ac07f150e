/*
 * Builds web views around one shared process pool and keeps their copies of the stored cookies in
 * step with the storage. createSharableWKWebView registers each view's content controller weakly
 * with the shared support, and forgetCookies walks that list to replace the cookie scripts once it
 * has asked WebKit's jar to drop stale copies. Separately, the navigation delegate methods lead to
 * reportFinishWithWebView, which waits, makes a detour over a blank page when the first-time flag
 * is set, and ends in callCompletion.
 */
#include "WebView/Cookie/QVWWebKitSupport.h"

#include "WebView/Cookie/QVWCookieManager.h"
#include "WebView/QVWStaticUrlManager.h"
#include "dispatch/DispatchQueue.h"
#include "network/NSHTTPCookieStorage.h"
#include "webkit/WKUserContentController.h"
#include "webkit/WKUserScript.h"
#include "webkit/WKWebViewConfiguration.h"
#include "webkit/WKWebsiteDataStore.h"

#include <algorithm>
#include <string_view>

namespace {

// Seconds. The first-time path waits twice, so its completion comes about 1 s after the load ends,
// against 0.5 s otherwise.
constexpr double kWarmUpDelay = 0.5;

std::shared_ptr<WKUserScript> cookieScript(const std::string& source)
{
    return WKUserScript::make(source, WKUserScriptInjectionTime::AtDocumentStart, false);
}

// Drops one leading dot, so that ".example.com" and "example.com" compare equal.
std::string_view bareDomain(std::string_view domain)
{
    return !domain.empty() && domain.front() == '.' ? domain.substr(1) : domain;
}

// A cookie of the jar holds a stored one's values where it has its name and sits on its
// domain: on its host, or on any host under a domain cookie's domain (as the script and the
// requests of the pages there write them).
bool isCopyOf(const NSHTTPCookie& held, const NSHTTPCookie& stored)
{
    if (held.name() != stored.name())
        return false;
    auto host = bareDomain(held.domain());
    auto domain = bareDomain(stored.domain());
    return host == domain || (stored.domain().starts_with('.') && host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.');
}

std::shared_ptr<WKWebView> sharedView(WKWebView& webView)
{
    return std::static_pointer_cast<WKWebView>(webView.shared_from_this());
}

} // namespace

const std::shared_ptr<QVWWebKitSupport>& QVWWebKitSupport::sharedSupport()
{
    static auto* s_support = new std::shared_ptr<QVWWebKitSupport>(std::make_shared<QVWWebKitSupport>());
    return *s_support;
}

QVWWebKitSupport::QVWWebKitSupport()
    : m_processPool(WKProcessPool::make())
{
}

std::shared_ptr<WKWebView> QVWWebKitSupport::createSharableWKWebView()
{
    auto contentController = WKUserContentController::make();
    if (auto script = QVWCookieManager::documentStartCookieScript(); !script.empty())
        contentController->addUserScript(cookieScript(script));
    // Also a view made before any cookie is stored: a screen makes its view before it stores
    // the account's cookies for its first load.
    auto& controllers = sharedSupport()->m_cookieScriptControllers;
    // Pruned here as well as in forgetCookies, so that the list does not grow with every view made
    // while the cookies stay unchanged.
    std::erase_if(controllers, [](const auto& controller) { return controller.expired(); });
    controllers.push_back(contentController);
    auto configuration = WKWebViewConfiguration::make();
    configuration->setProcessPool(sharedSupport()->processPool());
    configuration->setUserContentController(contentController);
    return WKWebView::make(CGRectZero, configuration);
}

// Call it once the storage has changed: the jar's test and the rebuilt scripts both read what the
// storage holds, not what the caller passes.
void QVWWebKitSupport::forgetCookies(const std::vector<std::shared_ptr<NSHTTPCookie>>& deleted)
{
    if (deleted.empty())
        return;
    // Tested once the jar has answered: a copy of what the storage holds by then stays, since a
    // cookie script may have written the new value meanwhile.
    WKWebsiteDataStore::defaultDataStore()->httpCookieStore()->deleteCookies([deleted](const NSHTTPCookie& held) {
        auto copies = [&](const std::shared_ptr<NSHTTPCookie>& cookie) { return isCopyOf(held, *cookie); };
        if (!std::ranges::any_of(deleted, copies))
            return false;
        auto stored = NSHTTPCookieStorage::sharedHTTPCookieStorage()->cookies();
        // If "sid" was 1 and is now stored as 2, a jar copy holding 1 goes and one holding 2
        // stays.
        return !std::ranges::any_of(stored, [&](const std::shared_ptr<NSHTTPCookie>& cookie) { return copies(cookie) && cookie->value() == held.value(); });
    });
    auto script = QVWCookieManager::documentStartCookieScript();
    std::erase_if(m_cookieScriptControllers, [](const auto& controller) { return controller.expired(); });
    for (const auto& weakController : m_cookieScriptControllers) {
        auto controller = weakController.lock();
        if (!controller)
            continue;
        // User scripts add up, so the old one must go first or both would run. With no cookies
        // stored the controller is left without any.
        controller->removeAllUserScripts();
        if (!script.empty())
            controller->addUserScript(cookieScript(script));
    }
}

void QVWWebKitSupport::reportFinishWithWebView(const std::shared_ptr<WKWebView>& webView)
{
    if (!m_completion)
        return;
    // Both are held weakly, so that the wait keeps neither the support nor the view alive.
    DispatchQueue::main()->after(kWarmUpDelay, [weakSelf = weakFrom(this), weakView = std::weak_ptr<WKWebView>(webView)] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (!self->m_isFirstTime) {
            self->callCompletion();
            return;
        }
        // Cleared before the blank page loads, so that the end of that load does not start another
        // warm-up.
        self->m_isFirstTime = false;
        auto url = QVWStaticUrlManager::shareInstance().emptyPageUrl();
        if (auto view = weakView.lock(); view && url) {
            NSURLRequest request(*url);
            // Set by hand, since a document-start script writes its cookies only after this
            // request has gone out.
            if (auto cookie = QVWCookieManager::readCurrentCookie(*url); !cookie.empty())
                request.setValue(cookie, "Cookie");
            view->loadRequest(request);
        }
        // Runs even when the view is gone or there is no URL, so the completion does not depend on
        // the blank page.
        DispatchQueue::main()->after(kWarmUpDelay, [weakSelf] {
            if (auto self = weakSelf.lock())
                self->callCompletion();
        });
    });
}

void QVWWebKitSupport::callCompletion()
{
    // Taken out before the call, so that it runs at most once and may itself set a new completion.
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion();
}

void QVWWebKitSupport::webViewDidFinishNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>&)
{
    reportFinishWithWebView(sharedView(webView));
}

// A failed load counts as an end too; otherwise a host waiting for the completion might never
// hear.
void QVWWebKitSupport::webViewDidFailNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>&)
{
    reportFinishWithWebView(sharedView(webView));
}

void QVWWebKitSupport::webViewDidFailProvisionalNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>&)
{
    reportFinishWithWebView(sharedView(webView));
}
