/*
 * Tests of WKWebView on a running WebKit: loads, script results, policy decisions, time-outs,
 * history, alerts, page size and certificate trust. The fixture gives each of its tests a view, a
 * local page server and a RecordingNavigationDelegate. A test starts something on the view, lets
 * the main loop run through waitFor, waitForLoad or evaluate until the outcome has been noted, and
 * then checks the record. A delegate that has already seen a load end keeps counting, so the count
 * has to be read before the next load starts.
 */
#include "PageServer.h"
#include "WebViewTestSupport.h"
#include "maker-server/DataPages.h"
#include "maker-server/MakerServer.h"
#include "network/NSURLError.h"
#include "support/VirtualClock.h"
#include "uikit/UIScreen.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <limits>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class WKWebViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_view = WKWebView::make(CGRectMake(0, 0, 320, 480));
        m_view->setNavigationDelegate(m_delegate);
    }

    bool load(const NSURL& url)
    {
        // Read before the request goes out, so that earlier loads of the same delegate do not end
        // the wait. The result is true once the load has ended in any way, failure included; tests
        // that care which look at the recorded steps.
        int ends = m_delegate->finished + m_delegate->failed;
        m_view->loadRequest(NSURLRequest(url));
        return m_delegate->waitForLoad(ends);
    }

    PageServer m_server;
    std::shared_ptr<RecordingNavigationDelegate> m_delegate = std::make_shared<RecordingNavigationDelegate>();
    // Declared last and so released first, while the delegate and the server still exist.
    std::shared_ptr<WKWebView> m_view;
};

TEST_F(WKWebViewTest, LoadsADataPageOfTheMakerServer)
{
    MakerServer maker;
    std::string error;
    ASSERT_TRUE(maker.start(&error)) << error;
    const auto& page = DataPages::pages().front();
    auto url = *NSURL::URLWithString(maker.httpUrl() + "/" + std::string(page.name) + "/0.0.1/" + std::string(page.file) + "?userId=1&lang=zh-Hans");

    ASSERT_TRUE(load(url));
    EXPECT_EQ(m_delegate->steps, (std::vector<std::string> { "start", "commit", "finish" }));
    // The title reaches the view a moment after the load.
    EXPECT_TRUE(waitFor([&] { return m_view->title() == std::string(page.title); }));
    EXPECT_EQ(m_view->URL()->absoluteString(), url.absoluteString());
    EXPECT_FALSE(m_view->isLoading());
    EXPECT_DOUBLE_EQ(m_view->estimatedProgress(), 1.0);
    // This holds only if the page's script ran in the view, which the title and the progress alone
    // would not show.
    EXPECT_EQ(evaluate(*m_view, "typeof window.QVJavascriptBridgeDidSetUp").value, Value("function"));
}

TEST_F(WKWebViewTest, EvaluatesScriptsIntoValues)
{
    // The second argument becomes the page's address, which the location.href case below relies
    // on.
    m_view->loadHTMLString("<title>t</title><body>x</body>", m_server.url("/"));
    ASSERT_TRUE(m_delegate->waitForLoad());

    struct Case {
        const char* script;
        // Empty stands for JavaScript's undefined, which is an answer without a value. It is not
        // the same as null, which arrives as Value(nullptr).
        std::optional<Value> expected;
    };
    const Case cases[] = {
        { "1 + 1", Value(2) },
        { "0.5 * 3", Value(1.5) },
        { "'a' + '\\u00e9\\u4e2d'", Value("a\u00e9\u4e2d") },
        { "true", Value(true) },
        { "null", Value(nullptr) },
        { "undefined", std::nullopt },
        { "({ a: [1, 'b', null], c: { d: false } })", Value::parse(R"({"a":[1,"b",null],"c":{"d":false}})") },
        { "location.href", Value(m_server.url("/").absoluteString()) },
    };
    for (const auto& c : cases) {
        auto result = evaluate(*m_view, c.script);
        EXPECT_EQ(result.value, c.expected) << c.script;
        EXPECT_FALSE(result.error) << c.script;
    }

    // An exception gives an error and no value. The message only has to contain the thrown text,
    // so the engine may add words around it.
    auto thrown = evaluate(*m_view, "throw new Error('boom')");
    ASSERT_TRUE(thrown.error);
    EXPECT_EQ(thrown.error->domain(), WKErrorDomain);
    EXPECT_EQ(thrown.error->code(), WKErrorJavaScriptExceptionOccurred);
    EXPECT_NE(thrown.error->userInfo().value(WKJavaScriptExceptionMessage, "").find("boom"), std::string::npos);
    EXPECT_FALSE(thrown.value);

    // A function cannot be turned into a Value. It must be reported as an error and not pass for
    // undefined, which gives neither value nor error.
    auto unsupported = evaluate(*m_view, "(function() {})");
    ASSERT_TRUE(unsupported.error);
    EXPECT_EQ(unsupported.error->code(), WKErrorJavaScriptResultTypeIsUnsupported);
}

TEST_F(WKWebViewTest, ScriptsAndPicturesArePendingUntilThePageAnswers)
{
    m_view->loadHTMLString("<body>x</body>", m_server.url("/"));
    ASSERT_TRUE(m_delegate->waitForLoad());
    // The picture each finished load takes.
    ASSERT_TRUE(waitFor([&] { return m_view->pendingCallCount() == 0; }));

    // Four calls are made but three have a callback, so 4 are pending and 3 answers are expected.
    // The script that throws is answered as well, with its error.
    int answers = 0;
    m_view->evaluateJavaScript("1 + 1", [&](const auto&, const auto&) { ++answers; });
    m_view->evaluateJavaScript("throw new Error('refused')", [&](const auto&, const auto&) { ++answers; });
    m_view->evaluateJavaScript("document.title = 'nobody waits for this'");
    m_view->takeSnapshot([&](const auto&, const auto&) { ++answers; });
    // The main loop has not run since the calls were made, so none of them can have been answered
    // yet.
    EXPECT_EQ(m_view->pendingCallCount(), 4u);

    EXPECT_TRUE(waitFor([&] { return m_view->pendingCallCount() == 0; }));
    EXPECT_EQ(answers, 3);
}

TEST_F(WKWebViewTest, SendsTheRequestHeaderFieldsAndSeesTheResponseHeaderFields)
{
    m_server.serve("/page", PageServer::Page { "<p>page</p>", { { "X-Page", "yes" } }, 0 });
    NSURLRequest request(m_server.url("/page"));
    // Written without a space after the semicolon, but the server and document.cookie both show ";
    // ". The header's pairs have become cookies of the page instead of being sent on as raw text.
    request.setValue("userId=7;accessToken=abc", "Cookie");
    request.setValue("qv", "X-Client");
    m_view->loadRequest(request);
    ASSERT_TRUE(m_delegate->waitForLoad());

    EXPECT_EQ(m_server.headerValues("/page", "X-Client"), std::vector<std::string> { "qv" });
    EXPECT_EQ(m_server.headerValues("/page", "Cookie"), std::vector<std::string> { "userId=7; accessToken=abc" });
    EXPECT_EQ(evaluate(*m_view, "document.cookie").value, Value("userId=7; accessToken=abc"));
    ASSERT_EQ(m_delegate->responses.size(), 1u);
    const auto& response = m_delegate->responses.front();
    EXPECT_TRUE(response.isForMainFrame());
    EXPECT_EQ(response.response()->statusCode(), 200);
    // Asked for in lower case although the server sent "X-Page": header names are compared without
    // regard to case.
    EXPECT_EQ(response.response()->valueForHTTPHeaderField("x-page"), "yes");
    ASSERT_FALSE(m_delegate->actions.empty());
    const auto& action = m_delegate->actions.front();
    EXPECT_EQ(action.request().URL(), m_server.url("/page"));
    ASSERT_TRUE(action.targetFrame());
    EXPECT_TRUE(action.targetFrame()->isMainFrame());
}

TEST_F(WKWebViewTest, CancelledActionsAndResponsesLoadNothing)
{
    m_server.serve("/a", "<title>A</title>");
    m_server.serve("/b", "<title>B</title>");
    ASSERT_TRUE(load(m_server.url("/a")));

    m_delegate->actionRule = [](const WKNavigationAction&) { return WKNavigationActionPolicy::Cancel; };
    // The time-out is long enough that the refusal comes first even on a slow, loaded machine;
    // the check runs once it has passed.
    const double timeout = 3;
    // The page /a has already left actions in the list, so the wait below looks for one more than
    // there are now.
    const auto asked = m_delegate->actions.size();
    const auto loaded = std::chrono::steady_clock::now();
    m_view->loadRequest(NSURLRequest(m_server.url("/b"), timeout));
    ASSERT_TRUE(waitFor([&] { return m_delegate->actions.size() > asked; }, timeout));
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - loaded;
    // The predicate is never true, so this just runs the main loop for the time left. If the
    // refusal came after 0.2 seconds, it runs 3 + 0.3 - 0.2 = 3.1 seconds and ends shortly after
    // the request's limit.
    waitFor([] { return false; }, timeout + 0.3 - spent.count());
    // An HTTP/1.1 request carries a Host header, so no recorded value means that /b was not asked
    // for at all.
    EXPECT_TRUE(m_server.headerValues("/b", "Host").empty());
    EXPECT_EQ(m_view->title(), "A");
    // Refused, it has nothing left to time out.
    EXPECT_EQ(m_delegate->failed, 0);

    m_delegate->actionRule = nullptr;
    // Now the request is sent and its response is refused. Unlike a refused action, this ends the
    // load with an error, and load returns true because failures count as ends.
    m_delegate->responseRule = [](const WKNavigationResponse&) { return WKNavigationResponsePolicy::Cancel; };
    EXPECT_TRUE(load(m_server.url("/b")));
    EXPECT_EQ(m_delegate->steps.back(), "failProvisional");
    EXPECT_EQ(m_delegate->lastError->domain(), WebKitErrorDomain);
    EXPECT_EQ(m_delegate->lastError->code(), WebKitErrorFrameLoadInterruptedByPolicyChange);
}

TEST_F(WKWebViewTest, HiddenFrameAimedAtTheQueueURLIsSeenAndCancelled)
{
    // The hidden frame is the page's way to signal native code: each call of signal aims it at the
    // queue address, which the rule below catches.
    m_server.serve("/bridge", R"(<script>
        var frame = document.createElement('iframe');
        frame.style.display = 'none';
        document.documentElement.appendChild(frame);
        function signal() { frame.src = 'https' + '://' + '__qvjb_queue_message__'; }
        </script><title>bridge</title>)");
    std::vector<std::string> signals;
    m_delegate->actionRule = [&](const WKNavigationAction& action) {
        // The page itself passes through the same rule and has to be allowed, or the script that
        // sends the signals would not load.
        if (action.request().URL().host() != "__qvjb_queue_message__")
            return WKNavigationActionPolicy::Allow;
        signals.push_back(action.request().URL().absoluteString());
        EXPECT_TRUE(action.targetFrame());
        // The pointer is tested again because the expectation above does not stop the rule when
        // there is no frame.
        EXPECT_FALSE(action.targetFrame() && action.targetFrame()->isMainFrame());
        return WKNavigationActionPolicy::Cancel;
    };
    ASSERT_TRUE(load(m_server.url("/bridge")));

    // The same URL set again is a new signal.
    evaluate(*m_view, "signal(); 1");
    // The first signal is awaited before the second is sent, so each count belongs to one call.
    ASSERT_TRUE(waitFor([&] { return signals.size() == 1; }));
    evaluate(*m_view, "signal(); 1");
    ASSERT_TRUE(waitFor([&] { return signals.size() == 2; }));
    EXPECT_TRUE(signals.front().starts_with("https://__qvjb_queue_message__"));
    // Cancelling the frame's navigation must leave the main page where it is and must not count as
    // a failed load.
    EXPECT_EQ(m_view->URL(), m_server.url("/bridge"));
    EXPECT_EQ(m_delegate->failed, 0);
    EXPECT_EQ(evaluate(*m_view, "frame.contentWindow.location.href").value, Value("about:blank"));
}

TEST_F(WKWebViewTest, ALoadWithoutAnswerTimesOut)
{
    m_server.serve("/slow", PageServer::Page { "<p>late</p>", {}, 3000 });
    // The limit of 0.3 seconds has to run out before the server answers, so that the load ends by
    // time-out.
    NSURLRequest request(m_server.url("/slow"), 0.3);
    m_view->loadRequest(request);
    ASSERT_TRUE(m_delegate->waitForLoad());
    EXPECT_EQ(m_delegate->lastError->domain(), NSURLErrorDomain);
    EXPECT_EQ(m_delegate->lastError->code(), NSURLErrorTimedOut);
    // Nothing more is told of the load that was given up.
    waitFor([] { return false; }, 0.5);
    // A late answer or a second report would add a step after this one or raise one of the counts.
    EXPECT_EQ(m_delegate->steps.back(), "failProvisional");
    EXPECT_EQ(m_delegate->failed, 1);
    EXPECT_EQ(m_delegate->finished, 0);
}

TEST_F(WKWebViewTest, AnUnreachableServerFailsTheProvisionalNavigation)
{
    // A port that was free a moment ago.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which lets the system choose a free one; getsockname then writes the
    // chosen port into this same struct.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // The socket never listened, and closing it gives the port back, so a connection to it finds
    // no server.
    close(listener);
    auto url = *NSURL::URLWithString("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/nothing");

    ASSERT_TRUE(load(url));
    // There is no "commit", because no response arrived that could have replaced the current page.
    EXPECT_EQ(m_delegate->steps, (std::vector<std::string> { "start", "failProvisional" }));
    EXPECT_EQ(m_delegate->lastError->domain(), NSURLErrorDomain);
    EXPECT_EQ(m_delegate->lastError->userInfo().value(NSURLErrorFailingURLStringErrorKey, ""), url.absoluteString());
}

TEST_F(WKWebViewTest, HistoryMovesAndTellsCanGoBackObservers)
{
    m_server.serve("/a", "<title>A</title>");
    m_server.serve("/b", "<title>B</title>");
    std::vector<bool> told;
    // The observer is told of changes, not of loads: the first page leaves the value false and
    // brings no call, the second brings true, and going back brings false.
    auto observer = m_view->addCanGoBackObserver([&](bool canGoBack) { told.push_back(canGoBack); });

    ASSERT_TRUE(load(m_server.url("/a")));
    EXPECT_FALSE(m_view->canGoBack());
    // With nothing to go back to, the call returns false and the view stays where it is.
    EXPECT_FALSE(m_view->goBack());
    ASSERT_TRUE(load(m_server.url("/b")));
    EXPECT_TRUE(m_view->canGoBack());
    EXPECT_EQ(told, std::vector<bool> { true });

    // waitForLoad compares finished plus failed. No load has failed in this test, so finished
    // alone is the same number.
    int ends = m_delegate->finished;
    ASSERT_TRUE(m_view->goBack());
    ASSERT_TRUE(m_delegate->waitForLoad(ends));
    EXPECT_TRUE(waitFor([&] { return m_view->title() == "A"; }));
    EXPECT_FALSE(m_view->canGoBack());
    EXPECT_TRUE(m_view->canGoForward());
    EXPECT_EQ(told, (std::vector<bool> { true, false }));
    EXPECT_EQ(m_delegate->actions.back().navigationType(), WKNavigationType::BackForward);

    m_view->removeCanGoBackObserver(observer);
    ends = m_delegate->finished;
    ASSERT_TRUE(m_view->goForward());
    ASSERT_TRUE(m_delegate->waitForLoad(ends));
    // Going forward makes canGoBack true again, but the observer was removed before that, so the
    // list keeps its two entries.
    EXPECT_EQ(told.size(), 2u);

    ends = m_delegate->finished;
    ASSERT_TRUE(m_view->reload());
    ASSERT_TRUE(m_delegate->waitForLoad(ends));
    EXPECT_EQ(m_delegate->actions.back().navigationType(), WKNavigationType::Reload);
}

// Records what the page asks of its user interface. An alert's completion is kept, not called, so
// the page's script stays inside alert() until the test calls pendingAlert. A request for a new
// window is noted and then refused by returning no view.
class RecordingUIDelegate : public WKUIDelegate {
public:
    std::vector<std::string> alerts;
    // Holds the completion of the latest alert; another alert would replace it.
    std::function<void()> pendingAlert;
    std::vector<WKNavigationAction> windowRequests;

    std::shared_ptr<WKWebView> webViewCreateWebViewWithConfiguration(WKWebView&, const std::shared_ptr<WKWebViewConfiguration>&,
        const WKNavigationAction& action) override
    {
        windowRequests.push_back(action);
        return nullptr;
    }
    void webViewRunJavaScriptAlertPanelWithMessage(WKWebView&, const std::string& message, const WKFrameInfo&, std::function<void()> completion) override
    {
        alerts.push_back(message);
        pendingAlert = std::move(completion);
    }
};

TEST_F(WKWebViewTest, AlertsWaitForTheUIDelegateAndNewWindowsAreAskedFor)
{
    auto ui = std::make_shared<RecordingUIDelegate>();
    m_view->setUIDelegate(ui);
    m_server.serve("/page", "<title>page</title>");
    m_server.serve("/other", "<title>other</title>");
    ASSERT_TRUE(load(m_server.url("/page")));

    // This must not be evaluate, which waits for the script's answer: the alert holds the script
    // until pendingAlert is called further down.
    m_view->evaluateJavaScript("window.afterAlert = false; alert('hello \\u4e16'); window.afterAlert = true;");
    ASSERT_TRUE(waitFor([&] { return ui->alerts.size() == 1; }));
    EXPECT_EQ(ui->alerts.front(), "hello \u4e16");
    ui->pendingAlert();
    // The predicate runs a script and waits for its answer, and is asked again until the held
    // script has moved past the alert.
    ASSERT_TRUE(waitFor([&] { return evaluate(*m_view, "window.afterAlert").value == Value(true); }));

    // Without a UI delegate an alert does not stop the page.
    m_view->setUIDelegate(std::weak_ptr<WKUIDelegate>());
    EXPECT_EQ(evaluate(*m_view, "alert('x'); 'went on'").value, Value("went on"));

    m_view->setUIDelegate(ui);
    // The click should add exactly one action to those the page load has already left.
    std::size_t actions = m_delegate->actions.size();
    evaluate(*m_view, "var a = document.createElement('a'); a.href = '/other'; a.target = '_blank'; document.body.appendChild(a); a.click(); 1");
    ASSERT_TRUE(waitFor([&] { return !ui->windowRequests.empty(); }));
    EXPECT_EQ(ui->windowRequests.front().request().URL(), m_server.url("/other"));
    // An action meant for a new window has no target frame yet. The navigation delegate sees the
    // same action, also without a frame.
    EXPECT_FALSE(ui->windowRequests.front().targetFrame());
    ASSERT_EQ(m_delegate->actions.size(), actions + 1);
    EXPECT_FALSE(m_delegate->actions.back().targetFrame());
    // The refused window must not turn into a load in this view.
    EXPECT_EQ(m_view->URL(), m_server.url("/page"));
}

TEST_F(WKWebViewTest, ThePageFollowsTheViewsFrame)
{
    m_view->loadHTMLString("<body></body>", m_server.url("/"));
    ASSERT_TRUE(m_delegate->waitForLoad());
    EXPECT_EQ(evaluate(*m_view, "window.innerWidth + 'x' + window.innerHeight").value, Value("320x480"));

    // Set before the resize, so that the check below shows the new frame has not reset the scroll
    // view's own settings.
    m_view->scrollView()->setBounces(false);
    m_view->setFrame(CGRectMake(10, 10, 200, 150));
    // The scroll view fills the web view and is placed in its coordinates, so its origin is (0, 0)
    // and not (10, 10).
    EXPECT_EQ(m_view->scrollView()->frame(), CGRectMake(0, 0, 200, 150));
    EXPECT_FALSE(m_view->scrollView()->bounces());
    // The page learns its new size some time after setFrame returns, so it is asked until the size
    // matches.
    EXPECT_TRUE(waitFor([&] { return evaluate(*m_view, "window.innerWidth + 'x' + window.innerHeight").value == Value("200x150"); }, 5));
}

// A page decides where its view sits (its top padding), so a frame may be far larger than any
// screen; the host must not try to draw all of it.
TEST_F(WKWebViewTest, AFrameLargerThanAnyScreenLeavesThePageDrawnAndTheHostRunning)
{
    m_view->loadHTMLString("<body></body>", m_server.url("/"));
    ASSERT_TRUE(m_delegate->waitForLoad());
    // Without an answer this gives an empty Value, which differs from any size and lets the wait
    // go on.
    auto innerSize = [&] { return evaluate(*m_view, "[window.innerWidth, window.innerHeight]").value.value_or(Value()); };
    // The limit is in pixels while the page measures in points. At scale 2 the page may be half as
    // many points high as the limit has pixels.
    const CGFloat maxPoints = WKWebView::kMaxPagePixels / UIScreen::mainScreen().scale();
    // The heights reach the edge of what a double can hold. At scale 2, 1e308 points already
    // overflow to infinity, so the limit has to hold for values that cannot be converted to pixels
    // first.
    for (CGFloat height : { CGFloat(1e6), CGFloat(1e308), std::numeric_limits<CGFloat>::infinity() }) {
        m_view->setFrame(CGRectMake(0, 0, 320, height));
        EXPECT_TRUE(waitFor([&] { return innerSize() == Value { 320, maxPoints }; }, 5)) << height << " " << innerSize();
        bool drawn = false;
        // An answer without a picture leaves the flag false, so the wait below fails for an error
        // as well as for silence.
        m_view->takeSnapshot([&](const std::shared_ptr<UIImage>& image, const std::shared_ptr<NSError>&) { drawn = image != nullptr; });
        EXPECT_TRUE(waitFor([&] { return drawn; }, 5)) << height;
    }
    // The limit must not stick: a normal frame gives the page its full size again.
    m_view->setFrame(CGRectMake(0, 0, 320, 480));
    EXPECT_TRUE(waitFor([&] { return innerSize() == Value { 320, 480 }; }, 5)) << innerSize();
}

TEST_F(WKWebViewTest, AViewThatGoesTakesItsWindowWithIt)
{
    m_view->loadHTMLString("<body></body>", m_server.url("/"));
    ASSERT_TRUE(m_delegate->waitForLoad());
    auto windowCount = [] {
        GList* windows = gtk_window_list_toplevels();
        guint count = g_list_length(windows);
        // Frees the list alone; the windows in it belong to GTK.
        g_list_free(windows);
        return count;
    };
    guint withView = windowCount();
    // The fixture's pointer is let go and the count read without a turn of the main loop between,
    // so the window has to disappear together with the view.
    m_view.reset();
    EXPECT_EQ(windowCount(), withView - 1);
}

TEST_F(WKWebViewTest, WebKitRunsWhileTheMainLoopIsOnAVirtualClock)
{
    // Made before the timer is scheduled, so that the timer's 30 seconds pass on this clock.
    VirtualClock clock;
    bool fired = false;
    RunLoop::main().schedule(30, [&] { fired = true; });
    m_server.serve("/page", "<title>virtual</title>");
    ASSERT_TRUE(load(m_server.url("/page")));
    EXPECT_EQ(evaluate(*m_view, "document.title").value, Value("virtual"));
    // The load and the script took real time, but the virtual clock has not moved, so the timer
    // must still be waiting.
    EXPECT_FALSE(fired);
    clock.advance(30);
    EXPECT_TRUE(fired);
}

TEST(WebViewTrust, PagesOfAServerWhoseCAIsTrustedLoadOverHTTPS)
{
    MakerServer maker;
    std::string error;
    ASSERT_TRUE(maker.start(&error)) << error;
    auto url = *NSURL::URLWithString(maker.httpsUrl() + std::string(DataPages::kWarmUpPath));
    auto delegate = std::make_shared<RecordingNavigationDelegate>();
    auto view = WKWebView::make(CGRectMake(0, 0, 100, 100));
    view->setNavigationDelegate(delegate);

    // Clears a value the test may have inherited from its environment, which could otherwise name
    // a CA and change the first result.
    unsetenv("QV_CA_FILE");
    view->loadRequest(NSURLRequest(url));
    ASSERT_TRUE(delegate->waitForLoad());
    // The connection is refused before any response, so the page is not committed.
    EXPECT_EQ(delegate->steps, (std::vector<std::string> { "start", "failProvisional" }));
    EXPECT_EQ(delegate->lastError->code(), NSURLErrorServerCertificateUntrusted);

    // The last argument lets setenv replace an existing value. The second view is made after this,
    // and both views load the same address.
    setenv("QV_CA_FILE", maker.caFile().c_str(), 1);
    // A new delegate starts with no steps and no ended loads, so the first view's failure does not
    // mix with this record.
    auto trusting = std::make_shared<RecordingNavigationDelegate>();
    auto secondView = WKWebView::make(CGRectMake(0, 0, 100, 100));
    secondView->setNavigationDelegate(trusting);
    secondView->loadRequest(NSURLRequest(url));
    ASSERT_TRUE(trusting->waitForLoad());
    EXPECT_EQ(trusting->steps, (std::vector<std::string> { "start", "commit", "finish" }))
        << (trusting->lastError ? trusting->lastError->domain() + " " + std::to_string(trusting->lastError->code()) + ": " + trusting->lastError->localizedDescription() : "");
    EXPECT_EQ(evaluate(*secondView, "location.protocol").value, Value("https:"));
}

} // namespace
