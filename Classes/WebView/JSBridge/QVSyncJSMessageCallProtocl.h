#pragma once

#include "foundation/NSError.h"
#include "foundation/Value.h"
#include "network/NSMutableURLRequest.h"
#include "webkit/WKURLSchemeHandler.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

// Answers a page's synchronous calls: a request to an engine's own scheme carries the
// message {handlerName, data} as percent-encoded JSON in its "message" header, and gets the
// JSON that the engine's synchronous handler returns. Only pages of the maker's origins are
// answered, as their Origin header says (which a page cannot set), and the reply allows that
// origin alone. One handler serves the whole process; it
// is registered with the web engine at first use, by the first engine made (no page can reach
// a scheme before its engine exists). Runs on the main thread, where the web engine asks.
class QVSyncJSMessageCallProtocl : public WKURLSchemeHandler {
public:
    static constexpr const char* kErrorDomain = "com.QVJavascriptBatchBridge";

    // Makes an engine's scheme reachable from every web view of the process.
    static void listenOnScheme(const std::string& scheme);

    // True for a request to the scheme of an engine of the process.
    static bool canInitWithRequest(const NSURLRequest& request);
    // The reply body (pretty-printed JSON), or the error the page's request fails with: a page
    // of another origin, no engine on the scheme, no handler of the name, or a handler that
    // returned nothing. A message that is too long, too deep or not JSON is answered with the
    // engine's error reply.
    static std::variant<std::string, std::shared_ptr<NSError>> replyForRequest(const NSURLRequest& request);
    // The request's Origin when it is one of the maker's.
    static std::optional<std::string> makerOriginOfRequest(const NSURLRequest& request);

    void webViewStartURLSchemeTask(WKWebView& webView, const std::shared_ptr<WKURLSchemeTask>& task) override;

private:
    static std::shared_ptr<QVSyncJSMessageCallProtocl> shared();
};
