/*
 * Owns the process's one WebKit context and settles two things for it: who answers custom URL
 * schemes, and which extra server certificates are accepted. A scheme request goes to the handler
 * of the asking view's configuration first, then to the process-wide one. Before an https load,
 * trustServerThen makes a trial handshake, checks the certificate against the authority file named
 * by QV_CA_FILE, has the context allow it, and then runs the waiting callbacks. Without a display
 * there is no context, and these calls do nothing or go straight on.
 */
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

// Made on first use and never destroyed, so the raw pointer handed to WebKit with each scheme
// stays valid.
WebKitEngine& WebKitEngine::shared()
{
    assertMainThread();
    static WebKitEngine* s_engine = new WebKitEngine();
    return *s_engine;
}

WebKitEngine::WebKitEngine()
{
    // Leaves m_context null, which the registering calls and trustServerThen test for.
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
    // Each scheme is registered with the context once; "App" after "app" stops here.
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
    // A later handler for the same scheme replaces the earlier one, while the registration with
    // WebKit stays.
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
    // The process-wide handler is tried only when there is a view, because the call below needs
    // one to pass by reference.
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
    // The database is kept until the path changes. A path that failed to load is remembered as
    // well, so it is reported once and not read again on every call.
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
    // Flags are the errors found, so zero means that the chain leads to the extra authority and
    // the certificate fits the host.
    return flags == 0;
}

namespace {

struct Handshake {
    std::string server;
    std::string host;
    GObjectPtr<GTlsCertificate> certificate;
};

// GIO emits this signal only when its own check has refused the certificate, so a server the
// system already accepts leaves the handshake's certificate null. The reference taken here keeps
// the certificate until handshakeDone has used it.
gboolean acceptCertificate(GTlsConnection*, GTlsCertificate* certificate, GTlsCertificateFlags, gpointer data)
{
    auto* handshake = static_cast<Handshake*>(data);
    if (!WebKitEngine::shared().trustsCertificate(certificate, handshake->host))
        return FALSE;
    handshake->certificate.reset(G_TLS_CERTIFICATE(g_object_ref(certificate)));
    return TRUE;
}

// At this event the stream is the TLS connection and its handshake has not begun, so the handler
// is in place in time.
void clientEvent(GSocketClient*, GSocketClientEvent event, GSocketConnectable*, GIOStream* connection, gpointer data)
{
    if (event == G_SOCKET_CLIENT_TLS_HANDSHAKING)
        g_signal_connect(connection, "accept-certificate", G_CALLBACK(acceptCertificate), data);
}

// A server that takes a connection but never answers its handshake holds its loads no longer.
constexpr guint kHandshakeSeconds = 10;

} // namespace

// Runs then once the server's certificate has been dealt with: at once when there is nothing to
// check or the server was met before, otherwise later from handshakeDone. It runs after a failed
// handshake too, so a caller is not left waiting.
void WebKitEngine::trustServerThen(const std::string& scheme, const std::string& host, int port, std::function<void()> then)
{
    const char* caFile = std::getenv("QV_CA_FILE");
    if (!m_context || !caFile || scheme != "https" || host.empty()) {
        then();
        return;
    }
    // A server of another authority or port may show another certificate.
    std::string server = std::string(caFile) + '\0' + host + '\0' + std::to_string(port);
    if (m_metServers.contains(server)) {
        then();
        return;
    }
    auto& waiting = m_handshakes[server];
    waiting.push_back(std::move(then));
    // The first caller starts the handshake and later ones only queue: three loads for one server
    // make one connection and three callbacks, in the order asked.
    if (waiting.size() > 1)
        return;
    GObjectPtr<GSocketClient> client(g_socket_client_new());
    g_socket_client_set_tls(client.get(), TRUE);
    g_socket_client_set_timeout(client.get(), kHandshakeSeconds);
    // Owned by the pending connect, whose completion callback takes it into a unique_ptr and frees
    // it.
    auto* handshake = new Handshake { server, host, nullptr };
    g_signal_connect(client.get(), "event", G_CALLBACK(clientEvent), handshake);
    // An IPv6 address needs brackets to keep its colons apart from the port: "::1" with 8443
    // becomes "[::1]:8443".
    std::string address = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    g_socket_client_connect_to_host_async(client.get(), (address + ":" + std::to_string(port)).c_str(), 443, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Handshake> handshake(static_cast<Handshake*>(data));
            GObjectPtr<GSocketConnection> connection(g_socket_client_connect_to_host_finish(G_SOCKET_CLIENT(source), result, nullptr));
            // The connection served only to show the certificate; the page load opens its own.
            if (connection)
                g_io_stream_close_async(G_IO_STREAM(connection.get()), G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
            WebKitEngine::shared().handshakeDone(handshake->server, handshake->host, handshake->certificate.get(), connection != nullptr);
        },
        handshake);
}

void WebKitEngine::handshakeDone(const std::string& server, const std::string& host, GTlsCertificate* certificate, bool connected)
{
    // Must come before the callbacks, since the loads they start rely on the certificate being
    // allowed already.
    if (certificate)
        webkit_web_context_allow_tls_certificate_for_host(m_context.get(), certificate, host.c_str());
    // A server that was not there yet is asked again by the next load.
    if (connected)
        m_metServers.insert(server);
    // Taken out of the map before the callbacks run, so one that calls trustServerThen again
    // cannot change the list being walked.
    auto waiting = std::move(m_handshakes[server]);
    m_handshakes.erase(server);
    for (auto& then : waiting)
        then();
}
