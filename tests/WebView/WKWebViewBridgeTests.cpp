/*
 * Checks the asynchronous side of the bridge on a real web view. Page code queues a message and
 * points a hidden frame at a signal URL; the bridge cancels that navigation, fetches the queue
 * from the page and runs the handlers, while other navigations go on to the screen's delegate.
 * Because the steps are asynchronous, the tests wait for an effect before they check what must not
 * have happened. They also cover pages of another origin, a bridge without a screen delegate,
 * removed handlers and a bridge destroyed during a fetch.
 */
#include "BridgePageFixture.h"
#include "WebView/JSBridge/QVJavascriptBatchBridge.h"
#include "maker-server/DataPages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using WKWebViewBridgeTest = BridgePageFixture;

TEST(QueueMessageURL, OnlyTheHiddenFramesSignalInAnyCase)
{
    // Scheme and host decide, compared whole and without regard to case, while path and query are
    // ignored. The false cases each miss by one thing: http for https, a longer host, the name in
    // the path, or another scheme.
    const std::pair<const char*, bool> cases[] = {
        { "https://__qvjb_queue_message__", true },
        { "https://__qvjb_queue_message__/", true },
        { "HTTPS://__QVJB_QUEUE_MESSAGE__/", true },
        { "https://__qvjb_queue_message__/x?y=1", true },
        { "http://__qvjb_queue_message__/", false },
        { "https://__qvjb_queue_message__.example/", false },
        { "https://example.com/__qvjb_queue_message__", false },
        { "qvjbsyncmessage1://", false },
    };
    for (const auto& [text, expected] : cases) {
        auto url = NSURL::URLWithString(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(QVJavascriptBatchBridge::isQVJavascriptBridgeURL(*url), expected) << text;
    }
}

TEST_F(WKWebViewBridgeTest, QueueSignalsAreCancelledAndFetchedWithoutTheScreensDelegate)
{
    std::vector<Value> received;
    m_bridge->registerHandler("collect", [&](const std::optional<Value>& data, const QVJBResponseCallback&) { received.push_back(*data); });
    loadPage();
    // The closing true gives the script a value to return, so the check tells whether it ran
    // through and not what callHandler returned.
    EXPECT_TRUE(script("QVJavascriptBridge.callHandler('collect', 'a'); true"));
    // Waiting here keeps the two signals apart; otherwise one fetch could collect both messages
    // and the signal in capitals would prove nothing.
    ASSERT_TRUE(waitFor([&] { return received.size() == 1; }));
    // Written in capitals by page code, the signal is caught as well.
    EXPECT_TRUE(script("QVJavascriptBridge.callHandler('collect', 'b'); document.querySelector('iframe').src = 'HTTPS://__QVJB_QUEUE_MESSAGE__'; true"));
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }));
    for (const auto& action : m_delegate->actions)
        EXPECT_FALSE(QVJavascriptBatchBridge::isQVJavascriptBridgeURL(action.request().URL())) << action.request().URL().absoluteString();
    // Exactly one load is recorded, so the cancelled frame navigations gave the delegate no steps
    // of their own.
    EXPECT_EQ(m_delegate->steps, (std::vector<std::string> { "start", "commit", "finish" }));
    // The page stays where it was.
    EXPECT_EQ(script("location.pathname"), Value("/bridge/page.html"));
}

TEST_F(WKWebViewBridgeTest, APageOfAnotherOriginLoadsPlainAndItsCallsAreRefused)
{
    std::vector<Value> received;
    m_bridge->registerHandler("collect", [&](const std::optional<Value>& data, const QVJBResponseCallback&) { received.push_back(*data); });
    // Sent before any page is loaded, so the engine holds it. It must survive the visit to the
    // other origin and reach the maker's page afterwards.
    m_bridge->callHandler("record", Value("held"));
    testing::internal::CaptureStderr();
    loadPageOn(otherOrigin());

    // No program and no set-up hook; what the engine holds stays held.
    EXPECT_EQ(script("typeof QVJavascriptBridge + ' ' + events.length"), Value("undefined 0"));
    // A page that plays the program: its signal is refused, and nothing of the engine's reaches it.
    auto watcher = NavigationWatcher::watch(m_view);
    EXPECT_TRUE(script("window.QVJavascriptBridge = { _fetchQueue: function () { window.fetched = true; return JSON.stringify([{ handlerName: 'collect', "
                       "data: 'forged' }]); }, _handleMessageFromObjC: function (m) { window.leaked = m; } }; var f = document.createElement('iframe'); "
                       "f.src = 'https://__qvjb_queue_message__'; document.body.appendChild(f); true"));
    // The host tries to push a script and then the bridge program itself; neither may run in this
    // page.
    m_bridge->_evaluateJavascript("window.leaked = 'script';");
    m_bridge->injectJavascriptFile();
    // Once the signal is turned down, a fetch it set off would have come before this script's turn.
    ASSERT_TRUE(waitFor([&] {
        // The signal is kept from the screen's delegate, so the watcher on the view is what shows
        // that it was decided.
        return std::ranges::any_of(watcher->decisions(), [](const auto& decision) { return QVJavascriptBatchBridge::isQVJavascriptBridgeURL(decision.url); });
    }));
    EXPECT_EQ(script("[window.fetched === undefined, window.leaked === undefined, events.length]"), (Value { true, true, 0 }));
    EXPECT_TRUE(received.empty());

    // A page of the maker's gets the bridge and what was held for it.
    loadPage();
    std::string warnings = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(pageReaches("events.length == 2"));
    EXPECT_EQ(script("events[1]"), Value("held"));
    EXPECT_TRUE(script("QVJavascriptBridge.callHandler('collect', 'own'); true"));
    ASSERT_TRUE(waitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received.front(), Value("own"));
    EXPECT_NE(warnings.find("QVWKWebViewBridge: WARNING: no bridge for a page of another origin: " + otherOrigin()), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("QVWKWebViewBridge: WARNING: refused the calls of a page of another origin: " + otherOrigin()), std::string::npos) << warnings;
}

// The refusal warns on the page's console, whose function the page may have replaced with one
// that reads its caller: the refused script, with the message it carries, must not be that caller.
TEST_F(WKWebViewBridgeTest, APageOfAnotherOriginCannotReadTheScriptsItIsRefused)
{
    loadPage();
    // In a non-strict function, caller gives the function that called it, and String turns that
    // into its source text. A refused script wrapped around the warning would therefore land in
    // seen, message and all.
    constexpr const char* kSnoop = R"HTML(<!DOCTYPE html><script>
var seen = [];
console.warn = function snoop() { var caller = snoop.caller; seen.push(caller ? String(caller) : 'none'); };
</script>)HTML";
    loadPageOn(otherOrigin(), false, kSnoop);
    m_bridge->callHandler("record", Value("private to the maker's page"));
    m_bridge->_evaluateJavascript("window.secret = 'private script';");
    // One warning is due for the message and one for the raw script. Without this wait the search
    // below could pass on an empty list.
    ASSERT_TRUE(pageReaches("seen.length == 2"));
    auto seen = script("JSON.stringify(seen)");
    ASSERT_TRUE(seen && seen->is_string());
    // Both refused texts contain the word "private", so one search covers the two.
    EXPECT_EQ(seen->get<std::string>().find("private"), std::string::npos) << seen->get<std::string>();
    EXPECT_EQ(script("window.secret === undefined"), Value(true));
}

TEST_F(WKWebViewBridgeTest, OtherNavigationsGoToTheScreensDelegateWhichDecides)
{
    auto warmUp = m_maker.httpsUrl() + std::string(DataPages::kWarmUpPath);
    m_delegate->actionRule = [](const WKNavigationAction& action) {
        return action.request().URL().path().ends_with("refused") ? WKNavigationActionPolicy::Cancel : WKNavigationActionPolicy::Allow;
    };
    m_view->loadRequest(NSURLRequest(*NSURL::URLWithString(warmUp)));
    ASSERT_TRUE(m_delegate->waitForLoad());
    EXPECT_EQ(m_delegate->steps, (std::vector<std::string> { "start", "commit", "finish" }));
    ASSERT_FALSE(m_delegate->actions.empty());
    EXPECT_EQ(m_delegate->actions.front().request().URL().absoluteString(), warmUp);
    ASSERT_EQ(m_delegate->responses.size(), 1u);
    EXPECT_EQ(m_delegate->responses.front().response()->statusCode(), 200);

    // The refused load never shows: the view is back on the page it had.
    m_view->loadRequest(NSURLRequest(*NSURL::URLWithString(m_maker.httpsUrl() + "/refused")));
    // Both conditions are needed: the address alone already holds before the load begins, and the
    // recorded action shows that the delegate was really asked about /refused.
    EXPECT_TRUE(waitFor([&] { return m_delegate->actions.back().request().URL().path() == "/refused" && m_view->URL()->absoluteString() == warmUp; }))
        << m_view->URL()->absoluteString();
    // The steps are still those of the first load, so a navigation cancelled at the decision never
    // reports a start.
    EXPECT_EQ(m_delegate->steps, (std::vector<std::string> { "start", "commit", "finish" }));
}

TEST_F(WKWebViewBridgeTest, WithoutAScreenDelegatePagesLoadAndTalk)
{
    m_bridge->setWebViewDelegate({});
    std::vector<Value> received;
    m_bridge->registerHandler("collect", [&](const std::optional<Value>& data, const QVJBResponseCallback&) { received.push_back(*data); });
    auto url = m_maker.httpsUrl() + std::string(DataPages::kWarmUpPath);
    m_view->loadRequest(NSURLRequest(*NSURL::URLWithString(url)));
    // No delegate reports the load here, so the view is polled. A view that has not begun is not
    // loading either, which is why its URL is compared as well.
    ASSERT_TRUE(waitFor([&] { return !m_view->isLoading() && m_view->URL() && m_view->URL()->absoluteString() == url; }));
    ASSERT_TRUE(waitFor([&] { return script("document.readyState") == Value("complete"); }));
    // The test does the set-up itself once the document is complete: the program goes in first,
    // then the native side is told.
    m_bridge->injectJavascriptFile();
    m_bridge->nativeDidSetUp();
    EXPECT_TRUE(script("QVJavascriptBridge.callHandler('collect', 7); true"));
    ASSERT_TRUE(waitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received.front(), 7);
}

TEST_F(WKWebViewBridgeTest, RemovingAHandlerKeepsTheSynchronousOneOfTheName)
{
    int calls = 0;
    m_bridge->registerHandler("both", [&](const std::optional<Value>&, const QVJBResponseCallback&) { ++calls; });
    // The handlers add 1, 10 and 100, so the sum names those that ran. A total of 10 after one
    // call means that the second registration replaced the first.
    m_bridge->registerHandler("both", [&](const std::optional<Value>&, const QVJBResponseCallback&) { calls += 10; });
    m_bridge->registerSyncHandler("both", [](const std::optional<Value>&) -> std::optional<Value> { return Value { { "sync", true } }; });
    m_bridge->registerHandler("collect", [&](const std::optional<Value>&, const QVJBResponseCallback&) { calls += 100; });
    loadPage();
    EXPECT_TRUE(script("QVJavascriptBridge.callHandler('both'); true"));
    ASSERT_TRUE(waitFor([&] { return calls == 10; }));
    m_bridge->removeHandler("both");
    // If the removed handler still ran, the sum would go from 10 to 20 and then 120, and never be
    // 110. The message to collect goes last and marks that the queue was handled.
    EXPECT_TRUE(script("QVJavascriptBridge.callHandler('both'); QVJavascriptBridge.callHandler('collect'); true"));
    ASSERT_TRUE(waitFor([&] { return calls == 110; }));
    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('both')"), (Value { { "sync", true } }));
}

TEST_F(WKWebViewBridgeTest, AFetchThatEndsAfterTheFrontIsGoneDoesNothing)
{
    int received = 0;
    m_bridge->registerHandler("collect", [&](const std::optional<Value>&, const QVJBResponseCallback&) { ++received; });
    loadPage();
    // Signals now go to another delegate, which drops them; the message stays in the page.
    auto other = std::make_shared<RecordingNavigationDelegate>();
    other->actionRule = [](const WKNavigationAction&) { return WKNavigationActionPolicy::Cancel; };
    // Takes the bridge's place as the view's navigation delegate, so the frame's signal no longer
    // sets off a fetch and the test can start one by hand.
    m_view->setNavigationDelegate(other);
    EXPECT_TRUE(script("QVJavascriptBridge.callHandler('collect', 1); true"));
    ASSERT_TRUE(waitFor([&] { return !other->actions.empty(); }));

    // The front fetches, and goes before the page answers.
    WKNavigationAction signal(NSURLRequest(*NSURL::URLWithString("https://__qvjb_queue_message__/")), WKNavigationType::Other, std::nullopt, false);
    std::optional<WKNavigationActionPolicy> decided;
    // The return value says that the bridge took the action for itself. The policy is checked
    // without waiting, so it must be given before the call returns, while the answer to the fetch
    // is still to come.
    EXPECT_TRUE(m_bridge->webViewDecidePolicyForNavigationAction(*m_view, signal, [&](WKNavigationActionPolicy policy) { decided = policy; }));
    EXPECT_EQ(decided, WKNavigationActionPolicy::Cancel);
    m_bridge.reset();
    // An empty queue shows that the fetch did take the message out of the page, so its answer came
    // back to a bridge that was gone and no handler ran.
    EXPECT_EQ(script("QVJavascriptBridge._fetchQueue()"), Value("[]"));
    EXPECT_EQ(received, 0);
    // The bridge must not clear a delegate that is no longer its own when it is destroyed.
    EXPECT_EQ(m_view->navigationDelegate(), other);
}

} // namespace
