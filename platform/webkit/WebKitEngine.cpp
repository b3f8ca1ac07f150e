#include "webkit/WebKitEngine.h"

#include "dispatch/MainThread.h"
#include "webkit/GLibRunLoopSource.h"
#include "webkit/WKURLSchemeTask.h"
#include "webkit/WKWebView.h"
#include "webkit/WKWebViewConfiguration.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

WebKitEngine& WebKitEngine::shared()
{
    assertMainThread();
    static WebKitEngine* s_engine = new WebKitEngine();
    return *s_engine;
}

WebKitEngine::WebKitEngine()
{
    if (!GLibRunLoopSource::installOnMainRunLoop()) {
        std::fprintf(stderr, "WebKit: no display to open; web views stay empty\n");
        return;
    }
    // Cookies and caches live for the process only; the system sets its cookies on each load.
    m_context.reset(webkit_web_context_new_ephemeral());
    webkit_web_context_set_cache_model(m_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

void WebKitEngine::registerURLScheme(const std::string& scheme)
{
    if (!m_context || scheme.empty())
        return;
    std::string lower = scheme;
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!m_schemes.insert(lower).second)
        return;
    webkit_web_context_register_uri_scheme(m_context.get(), lower.c_str(), &WebKitEngine::handleSchemeRequest, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(m_context.get());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, lower.c_str());
    webkit_security_manager_register_uri_scheme_as_secure(security, lower.c_str());
}

void WebKitEngine::registerURLSchemeHandler(const std::string& scheme, std::shared_ptr<WKURLSchemeHandler> handler)
{
    if (!m_context || scheme.empty() || !handler)
        return;
    registerURLScheme(scheme);
    std::string lower = scheme;
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    m_processHandlers[lower] = std::move(handler);
}

void WebKitEngine::handleSchemeRequest(WebKitURISchemeRequest* request, void* data)
{
    auto& engine = *static_cast<WebKitEngine*>(data);
    auto task = WKURLSchemeTask::make(request);
    if (!task)
        return;
    WKWebView* view = WKWebView::fromWebKitWebView(webkit_uri_scheme_request_get_web_view(request));
    const char* scheme = webkit_uri_scheme_request_get_scheme(request);
    auto handler = view ? view->configuration()->urlSchemeHandlerForURLScheme(scheme) : nullptr;
    if (!handler && view) {
        auto found = engine.m_processHandlers.find(scheme ? scheme : "");
        if (found != engine.m_processHandlers.end())
            handler = found->second;
    }
    if (!handler) {
        task->didFailWithError(NSError::errorWithDomain(WKErrorDomain, WKErrorUnknown,
            Value { { NSLocalizedDescriptionKey, "No handler for the URL scheme" } }));
        return;
    }
    handler->webViewStartURLSchemeTask(*view, task);
}

bool WebKitEngine::trustsCertificate(GTlsCertificate* certificate, const std::string& host)
{
    // Read when asked, so that a test server started after the first web view counts too.
    const char* caFile = std::getenv("QV_CA_FILE");
    if (!caFile || !certificate)
        return false;
    if (caFile != m_extraAuthorityFile) {
        m_extraAuthorityFile = caFile;
        GError* error = nullptr;
        m_extraAuthority.reset(g_tls_file_database_new(caFile, &error));
        GErrorPtr failure(error);
        if (!m_extraAuthority)
            std::fprintf(stderr, "WebKit: cannot read QV_CA_FILE %s: %s\n", caFile, failure ? failure->message : "");
    }
    if (!m_extraAuthority)
        return false;
    GObjectPtr<GSocketConnectable> identity(g_network_address_new(host.c_str(), 0));
    GTlsCertificateFlags flags = g_tls_database_verify_chain(m_extraAuthority.get(), certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER,
        identity.get(), nullptr, G_TLS_DATABASE_VERIFY_NONE, nullptr, nullptr);
    return flags == 0;
}
