/*
 * Turns a page's synchronous XMLHttpRequest into a call of a native handler and sends the result
 * back as the response. The scheme task's start method takes its outcome from replyForRequest: a
 * string becomes a JSON body, an error fails the task. The origin, the engine, the message and the
 * handler name are checked in that order, and the handler runs only when all four pass. Everything
 * happens before the start method returns, so the page waits as long as the handler runs.
 */
#include "WebView/JSBridge/QVSyncJSMessageCallProtocl.h"

#include "WebView/JSBridge/QVJBBridgeInstanceCache.h"
#include "WebView/JSBridge/QVJBMessageReader.h"
#include "WebView/JSBridge/QVJBPageOrigins.h"
#include "WebView/JSBridge/QVJavascriptBatchBridge.h"
#include "dispatch/MainThread.h"
#include "dispatch/RunLoop.h"
#include "foundation/NSString.h"
#include "network/NSHTTPURLResponse.h"
#include "webkit/WKURLSchemeTask.h"
#include "webkit/WebKitEngine.h"

#include <algorithm>
#include <cstdio>

namespace {

std::shared_ptr<NSError> noReplyError()
{
    return NSError::errorWithDomain(QVSyncJSMessageCallProtocl::kErrorDomain, -1, Value { { "msg", "无返回数据" } });
}

} // namespace

std::shared_ptr<QVSyncJSMessageCallProtocl> QVSyncJSMessageCallProtocl::shared()
{
    // The pointer is never deleted, so the handler is not destroyed at process exit, when other
    // static objects may still refer to it.
    static auto* s_protocol = new std::shared_ptr<QVSyncJSMessageCallProtocl>(std::make_shared<QVSyncJSMessageCallProtocl>());
    return *s_protocol;
}

void QVSyncJSMessageCallProtocl::listenOnScheme(const std::string& scheme)
{
    assertMainThread();
    WebKitEngine::shared().registerURLSchemeHandler(scheme, shared());
}

bool QVSyncJSMessageCallProtocl::canInitWithRequest(const NSURLRequest& request)
{
    // The request's scheme is lowercased before the comparison, so the listed schemes have to be
    // lower case to match.
    auto scheme = lowercaseString(request.URL().scheme().value_or(""));
    auto schemes = QVJBBridgeInstanceCache::shareInstance().allSyncMessageSchemes();
    return !scheme.empty() && std::ranges::find(schemes, scheme) != schemes.end();
}

std::optional<std::string> QVSyncJSMessageCallProtocl::makerOriginOfRequest(const NSURLRequest& request)
{
    auto origin = request.valueForHTTPHeaderField("Origin");
    if (origin && QVJBPageOrigins::isMakerOrigin(*origin))
        return origin;
    return std::nullopt;
}

std::variant<std::string, std::shared_ptr<NSError>> QVSyncJSMessageCallProtocl::replyForRequest(const NSURLRequest& request)
{
    // Tested before the message is read. The page gets the same error as for a missing engine or
    // handler; only the console tells them apart.
    if (!makerOriginOfRequest(request)) {
        std::fprintf(stderr, "QVJavascriptBridge: WARNING: refused a synchronous call of a page of another origin: %s\n",
            request.valueForHTTPHeaderField("Origin").value_or("(none)").c_str());
        return noReplyError();
    }
    auto bridge = QVJBBridgeInstanceCache::shareInstance().bridgeForSyncMessageScheme(request.URL().scheme().value_or(""));
    if (!bridge)
        return noReplyError();
    std::string why;
    auto message = QVJBMessageReader::messageOfSyncHeader(request.valueForHTTPHeaderField("message"), &why);
    if (!message) {
        std::fprintf(stderr, "QVJavascriptBridge: WARNING: Invalid synchronous message (%s)\n", why.c_str());
        // The page's call gets the reason, which no empty reply looks like.
        return toJSONString(QVJavascriptBatchBridge::errorReply("message refused: " + why), true);
    }
    auto handlerName = stringForKey(*message, "handlerName");
    auto& handlers = bridge->syncMessageHandlers();
    auto handler = handlerName ? handlers.find(*handlerName) : handlers.end();
    if (handler == handlers.end())
        return noReplyError();
    std::optional<Value> data;
    // JSON.stringify drops an undefined data, which reaches the handler as nullopt.
    if (message->contains("data"))
        data = std::move((*message)["data"]);
    // A copy: the handler may replace or remove itself.
    QVJBSyncHandler run = handler->second;
    auto reply = run(data);
    if (!reply)
        return noReplyError();
    return toJSONString(*reply, true);
}

void QVSyncJSMessageCallProtocl::webViewStartURLSchemeTask(WKWebView&, const std::shared_ptr<WKURLSchemeTask>& task)
{
    auto reply = replyForRequest(task->request());
    if (auto* error = std::get_if<std::shared_ptr<NSError>>(&reply)) {
        task->didFailWithError(*error);
        return;
    }
    const auto& body = std::get<std::string>(reply);
    HTTPHeaderFields headers;
    headers.set("Content-Type", "application/json");
    // Calls to one engine share the URL and differ only in their header, so a stored reply could
    // answer the wrong call.
    headers.set("Cache-Control", "no-store");
    // The calling page's origin alone, which is one of the maker's.
    headers.set("Access-Control-Allow-Origin", makerOriginOfRequest(task->request()));
    headers.set("Vary", "Origin");
    // WKURLSchemeTask requires this order: response, data, finish. callSyncHandler gives null for
    // any status but 200.
    task->didReceiveResponse(std::make_shared<NSHTTPURLResponse>(task->request().URL(), 200, "HTTP/1.1", headers));
    task->didReceiveData(Data::dataWithString(body));
    task->didFinish();
}
