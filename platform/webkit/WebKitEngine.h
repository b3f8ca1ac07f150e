#pragma once

#include "graphics/GLibPtr.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <set>
#include <string>

class WKURLSchemeHandler;
typedef struct _GTlsCertificate GTlsCertificate;
typedef struct _GTlsDatabase GTlsDatabase;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;
typedef struct _WebKitWebContext WebKitWebContext;

// The process's one WebKit context, made on first use on the main thread together with the
// GLib pump of the main run loop. Custom schemes are registered on it once and answered by the
// configuration of the web view that asked. Servers whose certificate chains to the CA file
// that QV_CA_FILE names (the test server's) are trusted besides the system's.
class WebKitEngine {
public:
    static WebKitEngine& shared();

    // False when GTK cannot start (no display); web views then load and run nothing.
    bool isAvailable() const { return m_context != nullptr; }
    WebKitWebContext* context() const { return m_context.get(); }

    // Idempotent; the scheme is lower-cased.
    void registerURLScheme(const std::string& scheme);
    // Answers the scheme in every view of the process, as a URL protocol registered for the
    // whole process would; a handler of the view's own configuration comes first. Also for
    // views made before.
    void registerURLSchemeHandler(const std::string& scheme, std::shared_ptr<WKURLSchemeHandler> handler);
    bool trustsCertificate(GTlsCertificate* certificate, const std::string& host);
    // Calls `then` once WebKit trusts the server of an HTTPS URL whose certificate only
    // QV_CA_FILE vouches for: a handshake of our own fetches the certificate, which is then
    // allowed for its host. Given a load to a server it does not trust, WebKit fails it, and
    // fails it as cancelled when the load meets the connection WebKit opened ahead of it. At
    // once without QV_CA_FILE, for other URLs and for hosts met before.
    void trustServerThen(const std::string& scheme, const std::string& host, int port, std::function<void()> then);

private:
    WebKitEngine();
    static void handleSchemeRequest(WebKitURISchemeRequest* request, void* engine);
    void handshakeDone(const std::string& server, const std::string& host, GTlsCertificate* certificate, bool connected);

    GObjectPtr<WebKitWebContext> m_context;
    std::string m_extraAuthorityFile;
    GObjectPtr<GTlsDatabase> m_extraAuthority;
    std::set<std::string> m_schemes;
    std::map<std::string, std::shared_ptr<WKURLSchemeHandler>> m_processHandlers;
    // Servers (authority file, host, port) whose handshake was made.
    std::set<std::string> m_metServers;
    // The loads waiting on a server's handshake.
    std::map<std::string, std::vector<std::function<void()>>> m_handshakes;
};
