#include "WebView/Cookie/QVWWebKitSupport.h"

#include "WebView/Cookie/QVWCookieManager.h"
#include "WebView/QVWStaticUrlManager.h"
#include "dispatch/DispatchQueue.h"
#include "webkit/WKUserContentController.h"
#include "webkit/WKUserScript.h"
#include "webkit/WKWebViewConfiguration.h"

namespace {

constexpr double kWarmUpDelay = 0.5;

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
        contentController->addUserScript(WKUserScript::make(script, WKUserScriptInjectionTime::AtDocumentStart, false));
    auto configuration = WKWebViewConfiguration::make();
    configuration->setProcessPool(sharedSupport()->processPool());
    configuration->setUserContentController(contentController);
    return WKWebView::make(CGRectZero, configuration);
}

void QVWWebKitSupport::reportFinishWithWebView(const std::shared_ptr<WKWebView>& webView)
{
    if (!m_completion)
        return;
    DispatchQueue::main()->after(kWarmUpDelay, [weakSelf = weakFrom(this), weakView = std::weak_ptr<WKWebView>(webView)] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (!self->m_isFirstTime) {
            self->callCompletion();
            return;
        }
        self->m_isFirstTime = false;
        auto url = QVWStaticUrlManager::shareInstance().emptyPageUrl();
        if (auto view = weakView.lock(); view && url) {
            NSURLRequest request(*url);
            if (auto cookie = QVWCookieManager::readCurrentCookie(*url); !cookie.empty())
                request.setValue(cookie, "Cookie");
            view->loadRequest(request);
        }
        DispatchQueue::main()->after(kWarmUpDelay, [weakSelf] {
            if (auto self = weakSelf.lock())
                self->callCompletion();
        });
    });
}

void QVWWebKitSupport::callCompletion()
{
    auto completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion();
}

void QVWWebKitSupport::webViewDidFinishNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>&)
{
    reportFinishWithWebView(sharedView(webView));
}

void QVWWebKitSupport::webViewDidFailNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>&)
{
    reportFinishWithWebView(sharedView(webView));
}

void QVWWebKitSupport::webViewDidFailProvisionalNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>&, const std::shared_ptr<NSError>&)
{
    reportFinishWithWebView(sharedView(webView));
}
