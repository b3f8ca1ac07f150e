/*
 * Runs the native and page halves of the bridge against each other in a live web view, and in some
 * tests hands batch texts straight to flushMessageQueue. Native calls made before the page program
 * is in wait in startupMessageQueue. A page call joins the page's queue and raises a signal, a
 * navigation to a reserved address, on which native code fetches the queue as one JSON text. A
 * reply is a message with the id of a waiting callback. Traffic with the page is asynchronous, so
 * tests wait for a condition before they compare.
 */
#include "BridgePageFixture.h"

#include "foundation/NSString.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

using JavascriptBatchBridgeTest = BridgePageFixture;

TEST_F(JavascriptBatchBridgeTest, TextsSurviveTheTripToThePageAndBackUnchanged)
{
    // Holds what the native handler received, that is, the texts the page sent.
    std::vector<Value> fromNative;
    m_bridge->registerHandler("collect", [&](const std::optional<Value>& data, const QVJBResponseCallback& respond) {
        fromNative.push_back(data.value_or(Value("absent")));
        respond(data);
    });
    loadPage();

    // Each text would be damaged, or would end the literal or script around it, if it were put
    // into JavaScript or JSON without proper escaping: quotes, backslashes, control characters,
    // line separators, characters outside ASCII, a closing script tag and a piece of code.
    const std::string texts[] = {
        "it's \"quoted\"",
        "back\\slash \\' \\\" \\\\n \\u2028",
        "line\nfeed\r\ncarriage\fform\ttab",
        "separators \u2028 and \u2029 inside",
        "中文：你好，世界 🙂",
        "</script><script>alert(1)</script>",
        "'); window.injected = true; ('",
    };
    std::vector<Value> replies;
    for (const auto& text : texts) {
        m_bridge->callHandler("record", Value { { "text", text } }, [&](const std::optional<Value>& reply) { replies.push_back(reply.value_or(Value("absent"))); });
    }
    ASSERT_TRUE(waitFor([&] { return replies.size() == std::size(texts); }));
    // The first event is the set-up hook's own 'setUp', so slice(1) leaves the texts at the same
    // indexes as in the array.
    auto seen = script("JSON.stringify(events.slice(1))");
    ASSERT_TRUE(seen && seen->is_string());
    auto pageEvents = Value::parse(seen->get<std::string>());
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(pageEvents[i]["text"], texts[i]) << i;
        EXPECT_EQ(replies[i]["text"], texts[i]) << i;
    }
    // The last text closes a string and a call and then assigns window.injected; the variable
    // stays undefined only if the text was never run as code.
    EXPECT_EQ(script("window.injected === undefined"), Value(true));

    // And from the page to native code.
    for (const auto& text : texts)
        EXPECT_TRUE(script("callNative('collect', " + Value(text).dump() + "), true"));
    ASSERT_TRUE(pageReaches("replies.length == " + std::to_string(std::size(texts))));
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(fromNative[i], texts[i]) << i;
    // Joining on both sides compares all the replies at once, their order included.
    EXPECT_EQ(script("replies.join('|')"), Value(componentsJoinedByString(std::vector<std::string>(std::begin(texts), std::end(texts)), "|")));
}

TEST_F(JavascriptBatchBridgeTest, CallsMadeBeforeThePageProgramArriveInOrderAfterTheSetUpHook)
{
    std::vector<Value> replies;
    // Only this one of the three calls has a reply block, so a single reply is expected at the
    // end.
    m_bridge->callHandler("record", Value(1), [&](const std::optional<Value>& reply) { replies.push_back(*reply); });
    m_bridge->callHandler("record", Value { { "n", 2 } });
    m_bridge->callHandler("record", Value("three"));
    ASSERT_TRUE(m_bridge->base()->startupMessageQueue());
    // All three calls count, with or without a reply block or data of an object type.
    EXPECT_EQ(m_bridge->base()->startupMessageQueue()->size(), 3u);

    loadPage(false);
    // Delivered with the program, they wait in the page until init().
    m_bridge->injectJavascriptFile();
    // An absent queue, as opposed to an empty one, marks that the page program is in and calls
    // need no more holding back.
    EXPECT_FALSE(m_bridge->base()->startupMessageQueue());
    EXPECT_EQ(script("typeof events === 'object' && events.length"), Value(0));
    m_bridge->nativeDidSetUp();
    // Four events are the hook's 'setUp' and the three early calls.
    ASSERT_TRUE(pageReaches("events.length == 4"));
    EXPECT_EQ(script("JSON.stringify(events)"), Value(R"(["setUp",1,{"n":2},"three"])"));
    ASSERT_TRUE(waitFor([&] { return replies.size() == 1; }));
    EXPECT_EQ(replies[0], 1);

    // A second set-up of the same document changes nothing; a second init() throws.
    m_bridge->injectJavascriptFile();
    // The exception comes back as the evaluation's error, with the thrown text in its user info.
    auto twice = evaluate(*m_view, "QVJavascriptBridge.init()");
    ASSERT_TRUE(twice.error);
    EXPECT_NE(stringValue(valueForKey(twice.error->userInfo(), WKJavaScriptExceptionMessage)).find("QVJavascriptBridge.init called twice"), std::string::npos);
    EXPECT_EQ(script("events.length"), Value(4));
}

// Stands between the view and the front, counting the queue signals the front is asked about.
class SignalCounter : public WKNavigationDelegate {
public:
    explicit SignalCounter(std::shared_ptr<QVWKWebViewBridge> front) : m_front(std::move(front)) { }
    int signals { 0 };

    // Counts the signal and still hands the decision to the front, which has to see the navigation
    // to fetch the queue.
    bool webViewDecidePolicyForNavigationAction(WKWebView& webView, const WKNavigationAction& action, ActionDecisionHandler handler) override
    {
        if (QVJavascriptBatchBridge::isQVJavascriptBridgeURL(action.request().URL()))
            ++signals;
        return m_front->webViewDecidePolicyForNavigationAction(webView, action, std::move(handler));
    }

private:
    std::shared_ptr<QVWKWebViewBridge> m_front;
};

TEST_F(JavascriptBatchBridgeTest, PageCallsOfOneTurnComeInOneBatchAndEachSignalFetchesOnce)
{
    std::vector<Value> received;
    m_bridge->registerHandler("collect", [&](const std::optional<Value>& data, const QVJBResponseCallback&) { received.push_back(*data); });
    loadPage();
    auto counter = std::make_shared<SignalCounter>(m_bridge);
    // The counter passes on policy decisions and no load events, so it takes the front's place
    // only after loadPage has finished waiting for the load.
    m_view->setNavigationDelegate(counter);
    // The page counts the fetches and the messages each took.
    ASSERT_TRUE(script(R"(
        window.batches = [];
        var fetchQueue = QVJavascriptBridge._fetchQueue;
        QVJavascriptBridge._fetchQueue = function () { var text = fetchQueue(); batches.push(JSON.parse(text).length); return text; };
        true)"));

    EXPECT_TRUE(script("QVJavascriptBridge.callHandler('collect', 1); QVJavascriptBridge.callHandler('collect', 2); "
                       "QVJavascriptBridge.callHandler('collect', 3); true"));
    ASSERT_TRUE(waitFor([&] { return received.size() == 3; }));
    EXPECT_EQ(received, (std::vector<Value> { 1, 2, 3 }));
    // The three calls were made in one script, before any fetch could run, so the first fetch
    // takes all of them.
    EXPECT_EQ(script("batches[0]"), Value(3));

    // Waiting for each call before making the next keeps them in separate turns, so they cannot
    // share a batch.
    for (int i = 4; i <= 6; ++i) {
        EXPECT_TRUE(script("QVJavascriptBridge.callHandler('collect', " + std::to_string(i) + "), true"));
        ASSERT_TRUE(waitFor([&] { return received.size() == static_cast<std::size_t>(i); }));
    }
    // The last signal's fetch may still be under way.
    ASSERT_TRUE(waitFor([&] { return script("batches.length") == Value(counter->signals); }));
    auto counts = script("[batches.length, batches.reduce(function (a, b) { return a + b; }, 0)]");
    ASSERT_TRUE(counts);
    // One signal for the first three calls and one for each of the later three make at least 4;
    // more are allowed, as the next check ties fetches to signals and not to messages.
    EXPECT_GE(counter->signals, 4);
    EXPECT_EQ((*counts)[0], counter->signals) << "one fetch per signal";
    // The batch sizes add up to 3 + 1 + 1 + 1 = 6, so no message was fetched twice or lost; a
    // further fetch would add 0.
    EXPECT_EQ((*counts)[1], 6);
    EXPECT_EQ(received.size(), 6u);
}

TEST_F(JavascriptBatchBridgeTest, RepliesWithAndWithoutData)
{
    loadPage();
    struct Case {
        const char* mode;
        // No value stands for a reply made without an argument, and a JSON null for an explicit
        // null; the two must stay apart.
        std::optional<Value> expected;
        const char* callbackType;
    };
    const Case cases[] = {
        { "none", std::nullopt, "function" },
        { "null", Value(nullptr), "function" },
        { "echo", Value("echo"), "function" },
    };
    for (const auto& c : cases) {
        bool done = false;
        // Starts with a value no case expects, so that an absent reply is seen as written and not
        // as left over.
        std::optional<Value> got = Value("unset");
        m_bridge->callHandler("reply", Value(c.mode), [&](const std::optional<Value>& reply) {
            got = reply;
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done; })) << c.mode;
        EXPECT_EQ(got, c.expected) << c.mode;
        // The page handler pushes typeof respond, so the last event tells whether it was given a
        // reply function.
        EXPECT_EQ(script("events[events.length - 1]"), Value(c.callbackType)) << c.mode;
    }
    // Without a reply block the page handler gets no reply function.
    m_bridge->callHandler("reply", Value("never"));
    ASSERT_TRUE(pageReaches("events[events.length - 1] === 'undefined'"));

    // A page handler that never replies leaves the block waiting (for the wait limit); one that
    // replies twice calls it once.
    int calls = 0;
    m_bridge->callHandler("reply", Value("never"), [&](const std::optional<Value>&) { ++calls; });
    m_bridge->callHandler("reply", Value("twice"), [&](const std::optional<Value>&) { ++calls; });
    // The block of the "never" call shares the counter, so a count of 1 comes from "twice" alone.
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    // A page message sent after the second reply arrives after it.
    bool after = false;
    m_bridge->registerHandler("after", [&](const std::optional<Value>&, const QVJBResponseCallback&) { after = true; });
    EXPECT_TRUE(script("QVJavascriptBridge.callHandler('after'); true"));
    // Messages are handled in order, so once this one has arrived a second reply would already
    // have raised the count.
    ASSERT_TRUE(waitFor([&] { return after; }));
    EXPECT_EQ(calls, 1);
    // The one callback left is that of the "never" call; the answered ones have been removed.
    EXPECT_EQ(m_bridge->base()->responseCallbacks().size(), 1u);

    // Native replies to the page: with nothing the page gets null.
    m_bridge->registerHandler("answer", [](const std::optional<Value>& data, const QVJBResponseCallback& respond) {
        if (data == Value("empty"))
            respond(std::nullopt);
        else
            respond(Value { { "got", *data } });
    });
    EXPECT_TRUE(script("callNative('answer', 'empty'), callNative('answer', '中'), true"));
    ASSERT_TRUE(pageReaches("replies.length == 2"));
    // The page's helper would have written a missing reply as the text 'undefined', so the null
    // here is a real null.
    EXPECT_EQ(script("JSON.stringify(replies)"), Value(R"([null,{"got":"中"}])"));
}

TEST_F(JavascriptBatchBridgeTest, BadBatchesWarnAndTheRestOfTheBatchStillRuns)
{
    std::vector<Value> received;
    m_bridge->registerHandler("collect", [&](const std::optional<Value>& data, const QVJBResponseCallback&) { received.push_back(data.value_or("absent")); });
    loadPage();
    int replies = 0;
    m_bridge->callHandler("reply", Value("never"), [&](const std::optional<Value>&) { ++replies; });
    // The second event shows that the page handler has run and kept silent, which leaves one
    // callback waiting during the bad batches.
    ASSERT_TRUE(pageReaches("events.length == 2"));

    testing::internal::CaptureStderr();
    auto& base = *m_bridge->base();
    base.flushMessageQueue(std::nullopt);
    base.flushMessageQueue(std::string());
    base.flushMessageQueue(std::string("not json"));
    // In turn: a message that is no object, a reply to an id nobody waits for, a good call, a call
    // without a handler and a call without data. The two for "collect" must still arrive, as
    // "after" and "absent".
    base.flushMessageQueue(std::string(R"([5, {"responseId":"objc_cb_99","responseData":1}, {"handlerName":"collect","data":"after"},
        {"handlerName":"nobody","data":1}, {"handlerName":"collect"}])"));
    std::string warnings = testing::internal::GetCapturedStderr();

    EXPECT_EQ(received, (std::vector<Value> { "after", "absent" }));
    EXPECT_EQ(replies, 0);
    // The reply to objc_cb_99 must neither run nor remove the callback that is really waiting.
    EXPECT_EQ(base.responseCallbacks().size(), 1u);
    const char* expected[] = {
        "QVJavascriptBridge: WARNING: ObjC got nil while fetching the message queue JSON from webview.",
        "QVJavascriptBridge: WARNING: Invalid number received: 5",
        "QVJBNoHandlerException, No handler for message from JS: {\"data\":1,\"handlerName\":\"nobody\"}",
    };
    for (const char* line : expected)
        EXPECT_NE(warnings.find(line), std::string::npos) << line << "\n" << warnings;
}

TEST_F(JavascriptBatchBridgeTest, OneBadMessageCostsOnlyItselfAndNothingAPageFetchesCanBringTheHostDown)
{
    std::vector<Value> received;
    m_bridge->registerHandler("collect", [&](const std::optional<Value>& data, const QVJBResponseCallback&) { received.push_back(data.value_or("absent")); });
    loadPage();
    testing::internal::CaptureStderr();

    // Half an emoji between two calls of one batch.
    EXPECT_TRUE(script("['before', '\\ud83d', 'after'].forEach(function (d) { QVJavascriptBridge.callHandler('collect', d); }); true"));
    // Three calls were made but two are awaited: the lone surrogate makes its message unreadable
    // as JSON, and that message alone is dropped.
    bool batchArrived = waitFor([&] { return received.size() == 2; });

    // A queue the page replaced: a batch text nested 100000 deep beside a good call, then the
    // nesting as a value of its own, which the page's engine cannot even write as JSON.
    auto signal = [&](const std::string& fetch) {
        // Replaces the page's fetch function and then raises a signal by hand, by pointing the
        // iframe at the queue address, so native code calls the replacement.
        EXPECT_TRUE(script("QVJavascriptBridge._fetchQueue = " + fetch + "; document.querySelector('iframe').src = 'https://__qvjb_queue_message__'; true"));
    };
    // Keeps the real function, which is put back for the last call.
    EXPECT_TRUE(script("window.pageFetch = QVJavascriptBridge._fetchQueue; true"));
    // The depth is judged for each message and not for the batch, so the nested first element is
    // refused while the call after the comma is still delivered.
    signal("function () { return '[' + '['.repeat(100000) + ']'.repeat(100000) + ', {\"handlerName\":\"collect\",\"data\":\"beside\"}]'; }");
    bool besideArrived = waitFor([&] { return received.size() == 3; });
    signal("function () { window.deepFetched = true; var d = []; for (var i = 0; i < 100000; i++) d = [d]; return d; }");
    // The flag is set before the function returns its value, so it shows that the fetch took place
    // although its result never arrives as a message.
    bool deepFetched = pageReaches("window.deepFetched === true");
    // The page's own queue again: calls go on.
    signal("window.pageFetch");
    EXPECT_TRUE(script("QVJavascriptBridge.callHandler('collect', 'last'); true"));
    bool lastArrived = waitFor([&] { return received.size() == 4; });
    // The capture ends before the assertion, which would otherwise leave the test with stderr
    // still captured; the waits above only note their results for the same reason.
    std::string warnings = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(batchArrived && besideArrived && deepFetched && lastArrived) << warnings;
    EXPECT_EQ(received, (std::vector<Value> { "before", "after", "beside", "last" }));
    EXPECT_NE(warnings.find("QVJavascriptBridge: WARNING: Invalid text (not JSON) received: {\"handlerName\":\"collect\""), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("QVJavascriptBridge: WARNING: Invalid text (nested deeper than 128 levels) received: [[[["), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("QVWKWebViewBridge: WARNING: Error when trying to fetch data from WKWebView"), std::string::npos) << warnings;
}

// The error a refused message's callback gets, as the page sees it.
Value refusal(const std::string& reason)
{
    return QVJavascriptBatchBridge::errorReply("message refused: " + reason);
}

TEST_F(JavascriptBatchBridgeTest, ARefusedMessageIsAnsweredWithAnErrorAndCostsOnlyItself)
{
    std::vector<Value> received;
    m_bridge->registerHandler("collect", [&](const std::optional<Value>& data, const QVJBResponseCallback& respond) {
        // Strings over 100 bytes are noted by their size, so megabytes are neither kept nor
        // printed when a comparison fails.
        received.push_back(data ? (data->is_string() && data->get<std::string>().size() > 100 ? Value(data->get<std::string>().size()) : *data) : Value("absent"));
        if (respond)
            respond(Value("ok"));
    });
    loadPage();
    // The page notes the length of each text a fetch hands over.
    ASSERT_TRUE(script(R"(
        window.fetched = [];
        var fetchQueue = QVJavascriptBridge._fetchQueue;
        QVJavascriptBridge._fetchQueue = function () { var text = fetchQueue(); fetched.push(text.length); return text; };
        window.deep = []; for (var i = 0; i < 200; i++) deep = [deep];
        true)"));
    testing::internal::CaptureStderr();
    // Of the four calls the middle two break a bound: 201 nested arrays against 128 levels, and
    // 20971520 characters against 16777216 bytes.
    EXPECT_TRUE(script("callNative('collect', 'before'); callNative('collect', deep); callNative('collect', 'x'.repeat(20 * 1024 * 1024));"
                       " callNative('collect', 'after'); true"));
    bool answered = pageReaches("replies.length == 4");
    std::string warnings = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(answered) << warnings;
    EXPECT_EQ(received, (std::vector<Value> { "before", "after" }));
    auto replies = script("replies");
    ASSERT_TRUE(replies);
    // Replies keep the order of the calls, with the refusals standing where the handler's "ok"
    // would have been.
    EXPECT_EQ(*replies, Value::array({ "ok", refusal("nested deeper than 128 levels"), refusal("longer than 16777216 bytes"), "ok" }));
    // The long one was refused by the page, before anything was converted.
    EXPECT_EQ(script("Math.max.apply(null, fetched) < 1000"), Value(true)) << toJSONString(script("fetched").value_or(nullptr));

    // Messages within the bound whose batch would not be: the queue goes over more fetches.
    received.clear();
    // A single message has 9437184 characters of data and is within 16777216, but the two together
    // have 18874368 and cannot go in one batch.
    EXPECT_TRUE(script("window.fetched = []; for (var i = 0; i < 2; i++) QVJavascriptBridge.callHandler('collect', 'y'.repeat(9 * 1024 * 1024)); true"));
    // Megabytes through the page's engine and ours: a machine under load takes its time.
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }, 4 * kWebKitWait));
    EXPECT_EQ(received, (std::vector<Value> { 9u << 20, 9u << 20 }));
    // An empty queue is fetched as the two characters [], so the filter counts only fetches that
    // carried messages.
    EXPECT_EQ(script("fetched.filter(function (length) { return length > 2; }).length"), Value(2)) << toJSONString(script("fetched").value_or(nullptr));

    // A reply of the page that is refused answers our callback with an error, not with nothing.
    Value deep = Value::array();
    for (int i = 0; i < 200; ++i)
        deep = Value::array({ deep });
    std::optional<Value> answer;
    bool done = false;
    // The page's handler sends its data back, so the deep value reaches the page and it is the
    // reply that gets refused.
    m_bridge->callHandler("record", deep, [&](const std::optional<Value>& reply) {
        answer = reply;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(answer, QVJavascriptBatchBridge::errorReply("reply refused: nested deeper than 128 levels"));
}

TEST_F(JavascriptBatchBridgeTest, ABatchOverTheBoundLosesOnlyItsLongMessage)
{
    std::vector<Value> received;
    m_bridge->registerHandler("collect", [&](const std::optional<Value>& data, const QVJBResponseCallback&) { received.push_back(data.value_or("absent")); });
    auto& base = *m_bridge->base();
    // The data is 17825792 characters, above the bound of 16777216, and the callback id makes the
    // refusal something that has to be answered.
    std::string longCall = R"({"handlerName":"collect","callbackId":"cb_long","data":")" + std::string(17u << 20, 'x') + R"("})";
    testing::internal::CaptureStderr();
    // The batch is handed over directly, without a page, and its handlers have run when the call
    // returns, so nothing is waited for.
    base.flushMessageQueue(R"([{"handlerName":"collect","data":"before"},)" + longCall + R"(,{"handlerName":"collect","data":"after"}])");
    std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(received, (std::vector<Value> { "before", "after" }));
    // The page's callback of the long call is answered (the page program is not in yet).
    ASSERT_TRUE(base.startupMessageQueue());
    // The answer carries the id of the refused message, so the id has to be found even though the
    // message is not delivered.
    EXPECT_EQ(*base.startupMessageQueue(),
        (std::vector<Value> { Value { { "responseId", "cb_long" }, { "responseData", refusal("longer than 16777216 bytes") } } }));
    EXPECT_NE(warnings.find("QVJavascriptBridge: WARNING: Invalid text (longer than 16777216 bytes) received: {\"handlerName\":\"collect\""), std::string::npos);
}

TEST_F(JavascriptBatchBridgeTest, APageCallOfAnUnknownNativeHandlerIsLoggedAndGetsNoReply)
{
    std::vector<Value> received;
    m_bridge->registerHandler("collect", [&](const std::optional<Value>& data, const QVJBResponseCallback&) { received.push_back(*data); });
    loadPage();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(script("callNative('missing', {'a': '中'}); QVJavascriptBridge.callHandler('collect', 1); true"));
    // Both calls are made in one script, and the known handler comes second, so its arrival shows
    // that the unknown one has been dealt with.
    bool arrived = waitFor([&] { return received.size() == 1; });
    std::string warnings = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(arrived);
    const std::string prefix = "QVJBNoHandlerException, No handler for message from JS: ";
    auto at = warnings.find(prefix);
    ASSERT_NE(at, std::string::npos) << warnings;
    auto start = at + prefix.size();
    // The logged message runs from the end of the prefix to the line break and is parsed, so the
    // check does not depend on key order.
    auto logged = Value::parse(warnings.substr(start, warnings.find('\n', start) - start));
    EXPECT_EQ(logged["handlerName"], "missing");
    EXPECT_EQ(logged["data"]["a"], "中");
    // The page numbers its callbacks from 1 as well, with a prefix that differs from the native
    // objc_cb_.
    EXPECT_TRUE(logged["callbackId"].get<std::string>().starts_with("cb_1_"));
    EXPECT_EQ(script("replies.length"), Value(0));
}

TEST_F(JavascriptBatchBridgeTest, CallbackIdsCountFromOneAgainAfterReset)
{
    auto& base = *m_bridge->base();
    auto ids = [&] {
        std::vector<std::string> keys;
        for (const auto& [id, callback] : base.responseCallbacks())
            keys.push_back(id);
        return keys;
    };
    m_bridge->callHandler("a", std::nullopt, [](const std::optional<Value>&) { });
    m_bridge->callHandler("b", std::nullopt, [](const std::optional<Value>&) { });
    EXPECT_EQ(ids(), (std::vector<std::string> { "objc_cb_1", "objc_cb_2" }));
    // Absent data leaves the key out of the message altogether, where a null would have been kept.
    EXPECT_EQ(base.startupMessageQueue()->at(1), (Value { { "callbackId", "objc_cb_2" }, { "handlerName", "b" } }));
    m_bridge->reset();
    EXPECT_TRUE(ids().empty());
    // Reset empties the queue but keeps it, so the calls that follow are still held for a page
    // program.
    EXPECT_TRUE(base.startupMessageQueue()->empty());
    m_bridge->send(Value(1), [](const std::optional<Value>&) { });
    EXPECT_EQ(ids(), (std::vector<std::string> { "objc_cb_1" }));
    // A plain send differs from a call in having no handlerName.
    EXPECT_EQ(base.startupMessageQueue()->at(0), (Value { { "data", 1 }, { "callbackId", "objc_cb_1" } }));
}

TEST_F(JavascriptBatchBridgeTest, ACallbackIsAnsweredOnceByItsReplyOrWithAnErrorWhenThePageNeverReplies)
{
    // Reply deadlines follow this clock, so the test passes the wait limit by advancing it and not
    // by waiting.
    VirtualClock clock;
    auto& base = *m_bridge->base();
    std::map<std::string, std::vector<std::optional<Value>>> answers;
    // The tag is copied into the callback, as the parameter is gone by the time a reply comes;
    // answers is shared by reference and outlives the calls.
    auto recordAs = [&](const std::string& tag) { return [&answers, tag](const std::optional<Value>& reply) { answers[tag].push_back(reply); }; };
    m_bridge->callHandler("silent", std::nullopt, recordAs("silent"));
    m_bridge->callHandler("prompt", std::nullopt, recordAs("prompt"));
    const double limit = QVJavascriptBatchBridge::kReplyWaitLimit;

    clock.advance(limit / 2);
    // objc_cb_2 is the second call, "prompt"; answering it at half the limit must not affect the
    // deadline of "silent".
    base.flushMessageQueue(std::string(R"([{"responseId":"objc_cb_2","responseData":"yes"}])"));
    // Brings the wait to 0.1 s short of the limit, where "silent" must still be unanswered; the
    // next step reaches the limit exactly.
    clock.advance(limit / 2 - 0.1);
    EXPECT_TRUE(answers["silent"].empty());
    clock.advance(0.1);
    EXPECT_EQ(answers["silent"], (std::vector<std::optional<Value>> { QVJavascriptBatchBridge::errorReply("no reply within 60 s") }));
    EXPECT_EQ(answers["prompt"], (std::vector<std::optional<Value>> { Value("yes") }));
    // A callback is removed whether it was answered by a reply or by its deadline.
    EXPECT_TRUE(base.responseCallbacks().empty());

    // Replies after the answer, and more time, find no one waiting.
    base.flushMessageQueue(std::string(R"([{"responseId":"objc_cb_1","responseData":1}, {"responseId":"objc_cb_2","responseData":2}])"));
    clock.advance(limit * 2);
    EXPECT_EQ(answers["silent"].size(), 1u);
    EXPECT_EQ(answers["prompt"].size(), 1u);

    // After a reset no deadline of the callbacks before it reaches the new ones of the same id.
    m_bridge->callHandler("old", std::nullopt, recordAs("old"));
    clock.advance(limit - 1);
    m_bridge->reset();
    m_bridge->callHandler("new", std::nullopt, recordAs("new"));
    // The limit counted from "old" ends here, while "new" has waited 1 s; neither is answered,
    // since reset drops callbacks without calling them.
    clock.advance(1);
    EXPECT_TRUE(answers["old"].empty());
    EXPECT_TRUE(answers["new"].empty());
    // "new" has now waited past its own limit and gets its one answer.
    clock.advance(limit);
    EXPECT_EQ(answers["new"].size(), 1u);
}

TEST_F(JavascriptBatchBridgeTest, SendsAndRepliesFromOtherThreadsReachThePageInOrder)
{
    // Declared outside the handler so that the test can join the thread after the handler has
    // returned.
    std::thread replier;
    m_bridge->registerHandler("later", [&](const std::optional<Value>& data, const QVJBResponseCallback& respond) {
        // The thread takes copies of the reply function and the data, because the handler's
        // parameters are references that may end before it runs.
        replier = std::thread([respond, data] { respond(Value { { "late", *data } }); });
    });
    loadPage();
    EXPECT_TRUE(script("callNative('later', 5), true"));
    bool replied = pageReaches("replies.length == 1");
    // Joined before the assertion: leaving the test with a joinable thread would end the whole
    // program.
    if (replier.joinable())
        replier.join();
    ASSERT_TRUE(replied);
    EXPECT_EQ(script("replies[0]"), (Value { { "late", 5 } }));

    std::thread worker([&] {
        for (int i = 0; i < 20; ++i)
            m_bridge->callHandler("record", Value(i));
    });
    worker.join();
    // The 20 values and the hook's 'setUp' make 21 events.
    ASSERT_TRUE(pageReaches("events.length == 21"));
    // Value i must stand at index i, which proves the order and that none is missing or doubled.
    EXPECT_EQ(script("events.slice(1).every(function (value, index) { return value === index; })"), Value(true));
}

} // namespace
