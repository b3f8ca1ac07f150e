/*
 * Tests that a page's requests to a custom URL scheme are answered by native code. The fixture
 * sets one EchoSchemeHandler on a configuration, makes the view from it and loads a page from the
 * local server. Its call method then runs the page's syncCall, a synchronous XMLHttpRequest whose
 * outcome comes back as a single string. The host of the requested URL selects whether the handler
 * answers at once, answers later, fails or drops the task.
 */
#include "PageServer.h"
#include "WebViewTestSupport.h"
#include "webkit/WKURLSchemeTask.h"

#include <gtest/gtest.h>

namespace {

// Answers from native code: echoes the "message" header as JSON, answers later when asked,
// fails, or drops the task.
class EchoSchemeHandler : public WKURLSchemeHandler {
public:
    // Every request that reached the handler, including those it then fails or drops.
    std::vector<NSURLRequest> requests;

    void webViewStartURLSchemeTask(WKWebView&, const std::shared_ptr<WKURLSchemeTask>& task) override
    {
        EXPECT_TRUE(RunLoop::isMainThread());
        requests.push_back(task->request());
        const auto& url = task->request().URL();
        std::string path = url.host().value_or("");
        // The handler keeps no reference to the task, so it goes unanswered. The page must then
        // get an error rather than wait.
        if (path == "drop")
            return;
        if (path == "fail") {
            task->didFailWithError(NSError::errorWithDomain("test", 1));
            return;
        }
        if (path == "later") {
            // The lambda holds its own shared pointer, which keeps the task alive until the later
            // turn runs.
            RunLoop::main().post([task] { answer(*task); });
            return;
        }
        answer(*task);
    }

    static void answer(WKURLSchemeTask& task)
    {
        Value body { { "answeredBy", "native" }, { "method", task.request().HTTPMethod() },
            { "message", task.request().valueForHTTPHeaderField("message").value_or("") } };
        if (const auto& data = task.request().HTTPBody())
            body["body"] = std::string(data->view());
        HTTPHeaderFields headers;
        headers.set("Content-Type", "application/json");
        task.didReceiveResponse(std::make_shared<NSHTTPURLResponse>(task.request().URL(), 200, "HTTP/1.1", headers));
        task.didReceiveData(Data::dataWithString(body.dump()));
        task.didFinish();
        // A second finish must change nothing: every answered request passes here, and the tests
        // still expect one whole reply.
        task.didFinish();
    }
};

// The false given to open makes the request synchronous, so send holds the script until the answer
// is there. The result reads like "200 {...}" or "error NetworkError"; the tests cut the first
// four characters, the status and its space, to reach the JSON.
constexpr const char* kSyncPage = R"(<script>
function syncCall(url, message, body) {
    var xhr = new XMLHttpRequest();
    xhr.open(body === undefined ? 'GET' : 'POST', url, false);
    xhr.setRequestHeader('message', message);
    try { xhr.send(body === undefined ? null : body); } catch (e) { return 'error ' + e.name; }
    return xhr.status + ' ' + xhr.responseText;
}
</script><title>sync</title>)";

class URLSchemeHandlerTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto configuration = WKWebViewConfiguration::make();
        // Set in mixed case and looked up in lower case: the case of a scheme must not matter.
        configuration->setURLSchemeHandler(m_handler, "QVJBSyncMessage1");
        EXPECT_EQ(configuration->urlSchemeHandlerForURLScheme("qvjbsyncmessage1"), m_handler);
        m_view = WKWebView::make(CGRectMake(0, 0, 100, 100), configuration);
        m_view->setNavigationDelegate(m_delegate);
        m_server.serve("/sync", kSyncPage);
        m_view->loadRequest(NSURLRequest(m_server.url("/sync")));
        ASSERT_TRUE(m_delegate->waitForLoad());
    }

    // The arguments are JavaScript source, so strings bring their own quotes and must not contain
    // the same quote inside. A script without a value gives "".
    std::string call(const std::string& arguments) { return evaluate(*m_view, "syncCall(" + arguments + ")").value.value_or("").get<std::string>(); }

    PageServer m_server;
    std::shared_ptr<EchoSchemeHandler> m_handler = std::make_shared<EchoSchemeHandler>();
    std::shared_ptr<RecordingNavigationDelegate> m_delegate = std::make_shared<RecordingNavigationDelegate>();
    // Declared last, so the fixture lets go of the view before its delegate, the handler and the
    // server.
    std::shared_ptr<WKWebView> m_view;
};

TEST_F(URLSchemeHandlerTest, ASynchronousRequestOfThePageIsAnsweredByNativeCode)
{
    std::string message = R"({"handlerName":"ping","data":{"n":1}})";
    std::string reply = call("'qvjbsyncmessage1://now', '" + message + "'");
    ASSERT_TRUE(reply.starts_with("200 ")) << reply;
    auto body = Value::parse(reply.substr(4));
    EXPECT_EQ(body["answeredBy"], "native");
    EXPECT_EQ(body["method"], "GET");
    EXPECT_EQ(body["message"], message);
    ASSERT_EQ(m_handler->requests.size(), 1u);
    EXPECT_EQ(m_handler->requests.front().URL().scheme(), "qvjbsyncmessage1");

    // A body of 100000 characters must reach the handler whole, not just its first part.
    auto posted = Value::parse(call("'qvjbsyncmessage1://now', 'm', 'x'.repeat(100000)").substr(4));
    EXPECT_EQ(posted["method"], "POST");
    EXPECT_EQ(posted["body"].get<std::string>().size(), 100000u);
}

TEST_F(URLSchemeHandlerTest, AnAnswerMayComeOnALaterTurnOfTheMainLoop)
{
    // The page's script is blocked during this call, yet the main loop has to keep turning or the
    // posted answer would never be sent.
    std::string reply = call("'qvjbsyncmessage1://later', 'deferred'");
    ASSERT_TRUE(reply.starts_with("200 ")) << reply;
    EXPECT_EQ(Value::parse(reply.substr(4))["message"], "deferred");
}

TEST_F(URLSchemeHandlerTest, FailedDroppedAndUnhandledRequestsFailInThePageWithoutHanging)
{
    EXPECT_EQ(call("'qvjbsyncmessage1://fail', 'm'"), "error NetworkError");
    EXPECT_EQ(call("'qvjbsyncmessage1://drop', 'm'"), "error NetworkError");
    // Registered with the context by another view, but this view has no handler for it.
    auto other = WKWebViewConfiguration::make();
    other->setURLSchemeHandler(m_handler, "qvjbsyncmessage2");
    auto otherView = WKWebView::make(CGRectZero, other);
    EXPECT_EQ(call("'qvjbsyncmessage2://now', 'm'"), "error NetworkError");
    // The two are "fail" and "drop". The request to the second scheme must not arrive, although
    // the other configuration names this same handler object.
    EXPECT_EQ(m_handler->requests.size(), 2u);
    EXPECT_EQ(evaluate(*m_view, "'still alive'").value, Value("still alive"));
}

} // namespace
