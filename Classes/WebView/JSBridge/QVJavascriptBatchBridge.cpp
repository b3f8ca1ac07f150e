/*
 * Carries messages between native handlers and a page. Outgoing ones go through queueMessage to
 * dispatchMessage, which has the delegate evaluate a script; until injectJavascriptFile has run
 * they wait in the startup queue. Incoming batches enter by flushMessageQueue and go on to a
 * registered handler or, for replies, to answerCallback. The callback and deadline tables share
 * their keys: a reply and a timeout both end in answerCallback, and the first to arrive wins.
 */
#include "WebView/JSBridge/QVJavascriptBatchBridge.h"

#include "WebView/JSBridge/QVJBBridgeInstanceCache.h"
#include "WebView/JSBridge/QVJBMessageReader.h"
#include "WebView/JSBridge/QVJBSyncMessageSchemeGenerator.h"
#include "WebView/JSBridge/QVJavascriptBridgeInjection.h"
#include "WebView/JSBridge/QVSyncJSMessageCallProtocl.h"
#include "dispatch/DispatchQueue.h"
#include "dispatch/NSTimer.h"
#include "dispatch/RunLoop.h"
#include "foundation/NSString.h"

#include <atomic>
#include <cstdio>

namespace {

// One switch for all bridges of the process, atomic so that any thread may set it.
std::atomic<bool> s_logging { false };

void consoleLog(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Into a single-quoted script literal; the two line separators would end the literal too.
std::string escapedForScriptLiteral(std::string text)
{
    // The backslash must come first, or those added by the later rows would be doubled. An escaped
    // quote in the JSON, \", becomes \\\" here, and the script literal turns it back into \" for
    // the page.
    static const std::pair<const char*, const char*> kReplacements[] = {
        { "\\", "\\\\" },
        { "\"", "\\\"" },
        { "'", "\\'" },
        { "\n", "\\n" },
        { "\r", "\\r" },
        { "\f", "\\f" },
        { "\u2028", "\\u2028" },
        { "\u2029", "\\u2029" },
    };
    for (const auto& [from, to] : kReplacements)
        text = stringByReplacingOccurrencesOfString(text, from, to);
    return text;
}

} // namespace

// Registers the bridge here rather than in the constructor, since a weak pointer to it can be had
// only once it is owned by a shared one. A bridge constructed directly is not found by its scheme.
std::shared_ptr<QVJavascriptBatchBridge> QVJavascriptBatchBridge::make()
{
    auto bridge = std::make_shared<QVJavascriptBatchBridge>();
    QVJBBridgeInstanceCache::shareInstance().cacheBridge(bridge, bridge->m_syncMessageScheme);
    QVSyncJSMessageCallProtocl::listenOnScheme(bridge->m_syncMessageScheme);
    return bridge;
}

// The queue starts empty but present: its presence means that the page's script is not in yet and
// messages must wait.
QVJavascriptBatchBridge::QVJavascriptBatchBridge()
    : m_startupMessageQueue(std::vector<Value> {})
    , m_syncMessageScheme(QVJBSyncMessageSchemeGenerator::shareInstance().generateScheme())
{
}

QVJavascriptBatchBridge::~QVJavascriptBatchBridge()
{
    cancelReplyDeadlines();
}

void QVJavascriptBatchBridge::enableLogging()
{
    s_logging = true;
}

void QVJavascriptBatchBridge::setLogMaxLength(int)
{
}

// Starts over for a new page: messages wait again until the next injection. Pending callbacks are
// dropped without an answer, while the message handlers stay.
void QVJavascriptBatchBridge::reset()
{
    m_startupMessageQueue = std::vector<Value> {};
    // Needed because the ids start again at 1: an old timer for "objc_cb_1" would otherwise answer
    // a new call with that id.
    cancelReplyDeadlines();
    m_responseCallbacks.clear();
    m_uniqueId = 0;
}

void QVJavascriptBatchBridge::sendData(std::optional<Value> data, QVJBResponseCallback responseCallback, std::optional<std::string> handlerName)
{
    // The tables belong to the main thread; a send from elsewhere is made there, in order.
    if (!RunLoop::isMainThread()) {
        // If the bridge is gone by then, the message is dropped and its callback is not called.
        DispatchQueue::main()->async([weak = weakFrom(this), data = std::move(data), responseCallback = std::move(responseCallback),
                                         handlerName = std::move(handlerName)]() mutable {
            if (auto bridge = weak.lock())
                bridge->sendData(std::move(data), std::move(responseCallback), std::move(handlerName));
        });
        return;
    }
    Value message = Value::object();
    if (data)
        message["data"] = std::move(*data);
    if (responseCallback) {
        std::string callbackId = "objc_cb_" + std::to_string(++m_uniqueId);
        m_responseCallbacks[callbackId] = std::move(responseCallback);
        // Stands in for a page that stays silent. Callback and deadline are both in place before
        // the message is queued, so that a reply finds them however soon it comes.
        m_replyDeadlines[callbackId] = NSTimer::scheduledTimerWithTimeInterval(kReplyWaitLimit, false, [weak = weakFrom(this), callbackId](NSTimer&) {
            if (auto bridge = weak.lock())
                bridge->answerCallback(callbackId, errorReply("no reply within " + std::to_string(static_cast<int>(kReplyWaitLimit)) + " s"));
        });
        message["callbackId"] = callbackId;
    }
    if (handlerName)
        message["handlerName"] = std::move(*handlerName);
    queueMessage(std::move(message));
}

// Native calls, replies and refusals all pass here, so none overtakes the startup queue. It
// changes threads itself because a handler may run its reply block from anywhere.
void QVJavascriptBatchBridge::queueMessage(Value message)
{
    if (!RunLoop::isMainThread()) {
        DispatchQueue::main()->async([weak = weakFrom(this), message = std::move(message)]() mutable {
            if (auto bridge = weak.lock())
                bridge->queueMessage(std::move(message));
        });
        return;
    }
    if (m_startupMessageQueue)
        m_startupMessageQueue->push_back(std::move(message));
    else
        dispatchMessage(message);
}

Value QVJavascriptBatchBridge::errorReply(const std::string& reason)
{
    return Value { { "code", -1 }, { "errMessage", reason } };
}

std::string QVJavascriptBatchBridge::messageDeliveryScript(const Value& message)
{
    // Encoded twice, as JSON and then as a script literal, so that the page's function receives
    // one string.
    return "QVJavascriptBridge._handleMessageFromObjC('" + escapedForScriptLiteral(toJSONString(message)) + "');";
}

void QVJavascriptBatchBridge::dispatchMessage(const Value& message)
{
    log("SEND", message);
    evaluateJavascript(messageDeliveryScript(message));
}

void QVJavascriptBatchBridge::flushMessageQueue(const std::optional<std::string>& messageQueueString)
{
    if (!messageQueueString || messageQueueString->empty()) {
        consoleLog("QVJavascriptBridge: WARNING: ObjC got nil while fetching the message queue JSON from webview. This can happen if the "
                   "QVJavascriptBridge JS is not currently present in the webview, e.g if the webview just loaded a new page.");
        return;
    }
    for (auto& entry : QVJBMessageReader::messagesOfBatch(*messageQueueString)) {
        if (!entry.message) {
            consoleLog("QVJavascriptBridge: WARNING: Invalid " + entry.invalid);
            // The page's callbackId goes back as responseId, which ends the wait on its side.
            if (entry.callbackId)
                queueMessage(Value { { "responseId", *entry.callbackId }, { "responseData", errorReply("message refused: " + entry.reason) } });
            // Here the unreadable text was a reply to one of our calls; its callback gets the
            // error now instead of at the deadline.
            if (entry.responseId)
                answerCallback(*entry.responseId, errorReply("reply refused: " + entry.reason));
            continue;
        }
        log("RCVD", *entry.message);
        dispatchReceivedMessage(*entry.message);
    }
}

void QVJavascriptBatchBridge::dispatchReceivedMessage(const Value& message)
{
    // The key's presence alone makes a message a reply, even if a handlerName stands beside it.
    if (message.contains("responseId")) {
        auto responseId = stringForKey(message, "responseId");
        if (!responseId)
            return;
        // Stays nullopt when the reply has no such member, which the callback can tell from a JSON
        // null.
        std::optional<Value> responseData;
        if (message.contains("responseData"))
            responseData = message["responseData"];
        answerCallback(*responseId, responseData);
        return;
    }
    QVJBResponseCallback reply = replyBlockForCallbackId(stringForKey(message, "callbackId"));
    auto handlerName = stringForKey(message, "handlerName");
    auto handler = handlerName ? m_messageHandlers.find(*handlerName) : m_messageHandlers.end();
    if (handler == m_messageHandlers.end()) {
        consoleLog("QVJBNoHandlerException, No handler for message from JS: " + toJSONString(message));
        return;
    }
    std::optional<Value> data;
    if (message.contains("data"))
        data = message["data"];
    // A copy: the handler may replace or remove itself.
    QVJBHandler run = handler->second;
    run(data, reply);
}

void QVJavascriptBatchBridge::answerCallback(const std::string& callbackId, const std::optional<Value>& responseData)
{
    // The deadline may be missing already, in which case the extracted node is empty. When the
    // timer itself brought us here, this removes its entry.
    if (auto deadline = m_replyDeadlines.extract(callbackId))
        deadline.mapped()->invalidate();
    auto found = m_responseCallbacks.find(callbackId);
    if (found == m_responseCallbacks.end())
        return;
    // Taken out of the table before it runs, so that it is called once and may send messages or
    // reset the bridge. A second answer to the same id finds nothing and is ignored.
    auto callback = std::move(found->second);
    m_responseCallbacks.erase(found);
    callback(responseData);
}

// Leaves the callbacks themselves in place; reset clears those separately.
void QVJavascriptBatchBridge::cancelReplyDeadlines()
{
    for (auto& [callbackId, deadline] : m_replyDeadlines)
        deadline->invalidate();
    m_replyDeadlines.clear();
}

// Gives the handler a function it can call in either case: without a callbackId it does nothing.
// The bridge is held weakly, so a reply made after its end is ignored.
QVJBResponseCallback QVJavascriptBatchBridge::replyBlockForCallbackId(std::optional<std::string> callbackId)
{
    if (!callbackId)
        return [](const std::optional<Value>&) { };
    return [weak = weakFrom(this), responseId = std::move(*callbackId)](const std::optional<Value>& responseData) {
        auto bridge = weak.lock();
        if (!bridge)
            return;
        // Missing data is sent as JSON null, so the reply has a responseData member either way.
        bridge->queueMessage(Value { { "responseId", responseId }, { "responseData", responseData.value_or(Value(nullptr)) } });
    };
}

void QVJavascriptBatchBridge::injectJavascriptFile()
{
    // Must come before the queued messages, whose scripts call into the page's bridge object.
    evaluateJavascript(QVJavascriptBridgeInjection_js(m_syncMessageScheme));
    if (!m_startupMessageQueue)
        return;
    // The queue is emptied and closed before the loop, so that a message queued during delivery
    // goes straight out instead of into the list being walked. A second injection without a reset
    // finds no queue and stops above.
    auto queued = std::move(*m_startupMessageQueue);
    m_startupMessageQueue.reset();
    for (const Value& message : queued)
        dispatchMessage(message);
}

void QVJavascriptBatchBridge::nativeDidSetUp()
{
    evaluateJavascript(QVNativeDidSetUpJS());
}

void QVJavascriptBatchBridge::disableJavscriptAlertBoxSafetyTimeout()
{
    // Sent as an ordinary handler call without a callback, so no reply deadline starts.
    sendData(std::nullopt, nullptr, "_disableJavascriptAlertBoxSafetyTimeout");
}

bool QVJavascriptBatchBridge::isQueueMessageURL(const NSURL& url)
{
    // Only the scheme and host count, in any case of letters; the path and query are not looked
    // at.
    return lowercaseString(url.scheme().value_or("")) == "https" && lowercaseString(url.host().value_or("")) == "__qvjb_queue_message__";
}

// Without a delegate the script is not run and the result is nullopt.
std::optional<std::string> QVJavascriptBatchBridge::evaluateJavascript(const std::string& script)
{
    auto delegate = m_delegate.lock();
    return delegate ? delegate->_evaluateJavascript(script) : std::nullopt;
}

void QVJavascriptBatchBridge::log(const char* action, const Value& message) const
{
    // The switch is tested first, so that no text is built while logging is off.
    if (s_logging)
        consoleLog(std::string("QVJavascriptBridge ") + action + ": " + (message.is_string() ? message.get<std::string>() : toJSONString(message, true)));
}
