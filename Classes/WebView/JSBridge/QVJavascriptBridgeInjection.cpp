#include "WebView/JSBridge/QVJavascriptBridgeInjection.h"

#include "foundation/NSString.h"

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

    // The header carries the message percent-encoded, since a header holds Latin-1 only; the
    // reply is JSON text. Any failure gives null.
    function callSyncHandler(handlerName, data) {
        var message = { handlerName: handlerName, data: data };
        var request = new XMLHttpRequest();
        try {
            request.open('GET', SYNC_MESSAGE_SCHEME + '://', false);
            request.setRequestHeader('message', encodeURIComponent(JSON.stringify(message)));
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

    function _fetchQueue() {
        var messageQueueString = JSON.stringify(sendMessageQueue);
        sendMessageQueue = [];
        return messageQueueString;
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

} // namespace

std::string QVJavascriptBridgeInjection_js(const std::string& syncMessageScheme)
{
    return stringByReplacingOccurrencesOfString(kPageProgram, "%@", syncMessageScheme);
}

std::string QVNativeDidSetUpJS()
{
    return ";(function() { if (window.QVJavascriptBridgeDidSetUp) { window.QVJavascriptBridgeDidSetUp(QVJavascriptBridge); } QVJavascriptBridge.init(); })();";
}
