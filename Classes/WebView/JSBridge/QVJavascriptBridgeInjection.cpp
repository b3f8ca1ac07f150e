#include "WebView/JSBridge/QVJavascriptBridgeInjection.h"

#include "foundation/NSString.h"
#include "webkit/BoundedJSON.h"

namespace {

// One "%@" takes the engine's synchronous scheme.
constexpr const char* kPageProgram = R"JS(;(function() {
    if (window.QVJavascriptBridge) {
        return;
    }
    if (!window.onerror) {
        window.onerror = function(msg, url, line) {
            console.log("QVJavascriptBridge: ERROR:" + msg + "@" + url + ":" + line);
        };
    }

    var SIGNAL_SCHEME = 'https';
    var QUEUE_SIGNAL_HOST = '__qvjb_queue_message__';
    var SYNC_MESSAGE_SCHEME = '%@';
    var HTTP_OK = 200;
    // The longest message text the native side reads, in bytes, which a text of more UTF-16
    // units surely exceeds; a fetched batch of more units than that would be refused whole.
    var MAX_TEXT_LENGTH = 16777216;
    // A percent-encoded synchronous message may be thrice as long.
    var MAX_HEADER_LENGTH = 3 * MAX_TEXT_LENGTH;

    var messagingIframe;
    var sendMessageQueue = [];
    var receiveMessageQueue = [];
    var messageHandlers = {};
    var responseCallbacks = {};
    var uniqueId = 1;
    var dispatchMessagesWithTimeoutSafety = true;

    function registerHandler(handlerName, handler) {
        messageHandlers[handlerName] = handler;
    }

    function callHandler(handlerName, data, responseCallback) {
        if (arguments.length == 2 && typeof data == 'function') {
            responseCallback = data;
            data = null;
        }
        _doSend({ handlerName: handlerName, data: data }, responseCallback);
    }

    function errorReply(reason) {
        return { code: -1, errMessage: reason };
    }

    // The header carries the message percent-encoded, since a header holds Latin-1 only; the
    // reply is JSON text. A message too long to send gives the error reply at once; any other
    // failure gives null.
    function callSyncHandler(handlerName, data) {
        var message = { handlerName: handlerName, data: data };
        var request = new XMLHttpRequest();
        try {
            var text = JSON.stringify(message);
            if (text.length > MAX_TEXT_LENGTH) {
                return errorReply('message refused: longer than ' + MAX_TEXT_LENGTH + ' bytes');
            }
            var header = encodeURIComponent(text);
            if (header.length > MAX_HEADER_LENGTH) {
                return errorReply('message refused: longer than ' + MAX_HEADER_LENGTH + ' bytes encoded');
            }
            request.open('GET', SYNC_MESSAGE_SCHEME + '://', false);
            request.setRequestHeader('message', header);
            request.send(null);
        } catch (e) {
            return null;
        }
        if (request.status != HTTP_OK || !request.responseText) {
            return null;
        }
        try {
            return JSON.parse(request.responseText);
        } catch (e) {
            return null;
        }
    }

    function init() {
        if (receiveMessageQueue === null) {
            throw new Error("QVJavascriptBridge.init called twice");
        }
        var queued = receiveMessageQueue;
        receiveMessageQueue = null;
        for (var i = 0; i < queued.length; i++) {
            _dispatchMessageFromObjC(queued[i]);
        }
    }

    function disableJavscriptAlertBoxSafetyTimeout() {
        dispatchMessagesWithTimeoutSafety = false;
    }

    // A message that cannot go is sent as its ids and the reason, so that the callback waiting
    // on it is answered.
    function refusedMessageText(message, reason) {
        var refused = { refused: reason };
        if (typeof message.callbackId == 'string') {
            refused.callbackId = message.callbackId;
        }
        if (typeof message.responseId == 'string') {
            refused.responseId = message.responseId;
        }
        return JSON.stringify(refused);
    }

    // The queue's messages as a JSON array, as many as one batch holds; the rest signal again.
    // Each message is measured before the native side converts anything.
    function _fetchQueue() {
        var texts = [];
        var length = 2;
        var taken = 0;
        for (; taken < sendMessageQueue.length; taken++) {
            var message = sendMessageQueue[taken];
            var text;
            try {
                text = JSON.stringify(message);
            } catch (e) {
                text = refusedMessageText(message, 'not JSON (' + e.name + ')');
            }
            if (text.length > MAX_TEXT_LENGTH) {
                text = refusedMessageText(message, 'longer than ' + MAX_TEXT_LENGTH + ' bytes');
            }
            if (texts.length > 0 && length + text.length + 1 > MAX_TEXT_LENGTH) {
                break;
            }
            texts.push(text);
            length += text.length + 1;
        }
        sendMessageQueue = sendMessageQueue.slice(taken);
        if (sendMessageQueue.length > 0) {
            messagingIframe.src = SIGNAL_SCHEME + '://' + QUEUE_SIGNAL_HOST;
        }
        return '[' + texts.join(',') + ']';
    }

    function _handleMessageFromObjC(messageJSON) {
        if (receiveMessageQueue) {
            receiveMessageQueue.push(messageJSON);
        } else {
            _dispatchMessageFromObjC(messageJSON);
        }
    }

    function _doSend(message, responseCallback) {
        if (responseCallback) {
            var callbackId = 'cb_' + (uniqueId++) + '_' + new Date().getTime();
            responseCallbacks[callbackId] = responseCallback;
            message['callbackId'] = callbackId;
        }
        sendMessageQueue.push(message);
        messagingIframe.src = SIGNAL_SCHEME + '://' + QUEUE_SIGNAL_HOST;
    }

    function _dispatchMessageFromObjC(messageJSON) {
        if (dispatchMessagesWithTimeoutSafety) {
            setTimeout(_doDispatchMessageFromObjC);
        } else {
            _doDispatchMessageFromObjC();
        }

        function _doDispatchMessageFromObjC() {
            var message = JSON.parse(messageJSON);
            if (message.responseId) {
                var responseCallback = responseCallbacks[message.responseId];
                if (!responseCallback) {
                    return;
                }
                delete responseCallbacks[message.responseId];
                responseCallback(message.responseData);
                return;
            }
            var reply;
            if (message.callbackId) {
                var callbackResponseId = message.callbackId;
                reply = function(responseData) {
                    _doSend({ handlerName: message.handlerName, responseId: callbackResponseId, responseData: responseData });
                };
            }
            var handler = messageHandlers[message.handlerName];
            if (!handler) {
                console.log("QVJavascriptBridge: WARNING: no handler for message from ObjC:", message);
            } else {
                handler(message.data, reply);
            }
        }
    }

    window.QVJavascriptBridge = {
        registerHandler: registerHandler,
        callHandler: callHandler,
        callSyncHandler: callSyncHandler,
        init: init,
        disableJavscriptAlertBoxSafetyTimeout: disableJavscriptAlertBoxSafetyTimeout,
        _fetchQueue: _fetchQueue,
        _handleMessageFromObjC: _handleMessageFromObjC
    };

    messagingIframe = document.createElement('iframe');
    messagingIframe.style.display = 'none';
    messagingIframe.src = SIGNAL_SCHEME + '://' + QUEUE_SIGNAL_HOST;
    document.documentElement.appendChild(messagingIframe);

    registerHandler("_disableJavascriptAlertBoxSafetyTimeout", disableJavscriptAlertBoxSafetyTimeout);
})();
)JS";

// The script text cannot read the C++ constant, so it repeats the number, and a change of the
// native limit stops the build until both agree. The page counts UTF-16 units, each of which takes
// at least one byte: more than 16777216 units is surely too long, while 6,000,000 characters of
// three bytes each pass the page's check at 18,000,000 bytes. _fetchQueue counts 2 for the
// brackets and 1 per comma: after a text of 10,000,000 units the length is 10,000,003, so one of
// 8,000,000 would make 18,000,004 and stays queued for the next signal.
static_assert(BoundedJSON::kPageLimits.maxBytes == 16777216, "the page program's MAX_TEXT_LENGTH");

} // namespace

// A second evaluation returns at the first check, so the handlers and queues of the running
// program survive. The program sets window.QVJavascriptBridge before it attaches the iframe, so
// _fetchQueue exists when the first signal is answered. Callback ids join a counter and the time,
// as in "cb_1_" plus milliseconds; the counter starts at 1 again in each document, and the time
// helps to keep old and new ids apart. A message that JSON.stringify throws on, such as a cyclic
// one, is sent as its ids and a "refused" reason.
std::string QVJavascriptBridgeInjection_js(const std::string& syncMessageScheme)
{
    return stringByReplacingOccurrencesOfString(kPageProgram, "%@", syncMessageScheme);
}

// Meant to run once per document: init() throws when receiveMessageQueue is already null. The
// page's hook comes before init(), so handlers it registers are in place when the held messages
// are dispatched, in the order they arrived.
std::string QVNativeDidSetUpJS()
{
    // The hook and init() share one function, so a hook that throws keeps init() from running and
    // the native messages stay held in the page.
    return ";(function() { if (window.QVJavascriptBridgeDidSetUp) { window.QVJavascriptBridgeDidSetUp(QVJavascriptBridge); } QVJavascriptBridge.init(); })();";
}
