#pragma once

#include "WebView/JSBridge/QVJavascriptBatchBridgeDelegate.h"
#include "foundation/NSURL.h"
#include "foundation/Value.h"
#include "runtime/NSObject.h"

class NSTimer;

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A reply of the other side; nullopt when it replied with nothing.
using QVJBResponseCallback = std::function<void(const std::optional<Value>& responseData)>;
// A native handler the page calls. responseCallback is empty when the page waits for no reply.
using QVJBHandler = std::function<void(const std::optional<Value>& data, const QVJBResponseCallback& responseCallback)>;
// A native handler the page calls synchronously: a dictionary or an array, or nullopt for no
// reply. It runs on the main thread while the page waits, so it must not wait on the page.
using QVJBSyncHandler = std::function<std::optional<Value>(const std::optional<Value>& data)>;

// The native end of one page connection: the handler tables, the replies it waits for, and
// the messages held until the page program is in the page. Scripts run through the delegate.
// Main thread, except that sends and replies may come from any thread once the program is in.
class QVJavascriptBatchBridge : public NSObject {
public:
    // A native callback is answered once: by the page's reply, or with errorReply when the page
    // has not replied within this many seconds.
    static constexpr double kReplyWaitLimit = 60;

    // What a callback gets for a call or reply that never came through (refused, or not
    // answered in time), on either side: {"code": -1, "errMessage": reason}, never empty.
    static Value errorReply(const std::string& reason);

    // init: takes a new synchronous scheme and makes it reachable from pages.
    static std::shared_ptr<QVJavascriptBatchBridge> make();
    QVJavascriptBatchBridge();
    ~QVJavascriptBatchBridge() override;

    // A flag of the process, off at start: each message sent and received is written to the
    // console.
    static void enableLogging();
    static void setLogMaxLength(int length);

    std::shared_ptr<QVJavascriptBatchBridgeDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<QVJavascriptBatchBridgeDelegate> delegate) { m_delegate = std::move(delegate); }

    std::map<std::string, QVJBHandler>& messageHandlers() { return m_messageHandlers; }
    std::map<std::string, QVJBSyncHandler>& syncMessageHandlers() { return m_syncMessageHandlers; }
    // The calls waiting for the program to be in the page; nullopt once it is.
    const std::optional<std::vector<Value>>& startupMessageQueue() const { return m_startupMessageQueue; }
    // The native callbacks waiting for a reply of the page, by callback id.
    const std::map<std::string, QVJBResponseCallback>& responseCallbacks() const { return m_responseCallbacks; }
    const std::string& syncMessageScheme() const { return m_syncMessageScheme; }

    // Back to the start-up phase with no waiting callbacks; the handlers stay.
    void reset();
    void sendData(std::optional<Value> data, QVJBResponseCallback responseCallback, std::optional<std::string> handlerName);
    // Dispatches each message of a fetched page queue (JSON text of an array), in order; a
    // refused one is answered with an error where a callback waits on it.
    void flushMessageQueue(const std::optional<std::string>& messageQueueString);
    // Puts the program in the page, then delivers the calls held for it.
    void injectJavascriptFile();
    // Runs the page's set-up hook and releases the delivered calls to the page.
    void nativeDidSetUp();
    void disableJavscriptAlertBoxSafetyTimeout();

    // The hidden frame's signal: https://__qvjb_queue_message__, in any case.
    static bool isQueueMessageURL(const NSURL& url);
    static bool isQVJavascriptBridgeURL(const NSURL& url) { return isQueueMessageURL(url); }
    static std::string QVJavascriptFetchQueyCommand() { return "QVJavascriptBridge._fetchQueue();"; }
    // The delivery script of one message: its JSON escaped into a single-quoted literal.
    static std::string messageDeliveryScript(const Value& message);

private:
    void queueMessage(Value message);
    void dispatchMessage(const Value& message);
    void dispatchReceivedMessage(const Value& message);
    QVJBResponseCallback replyBlockForCallbackId(std::optional<std::string> callbackId);
    // Runs the waiting callback of the id once, with the reply; nothing when none waits.
    void answerCallback(const std::string& callbackId, const std::optional<Value>& responseData);
    void cancelReplyDeadlines();
    std::optional<std::string> evaluateJavascript(const std::string& script);
    void log(const char* action, const Value& message) const;

    std::weak_ptr<QVJavascriptBatchBridgeDelegate> m_delegate;
    std::optional<std::vector<Value>> m_startupMessageQueue;
    std::map<std::string, QVJBResponseCallback> m_responseCallbacks;
    std::map<std::string, std::shared_ptr<NSTimer>> m_replyDeadlines;
    std::map<std::string, QVJBHandler> m_messageHandlers;
    std::map<std::string, QVJBSyncHandler> m_syncMessageHandlers;
    long m_uniqueId { 0 };
    std::string m_syncMessageScheme;
};
