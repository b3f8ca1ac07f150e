/*
 * Runs the client against a local server and checks what the caller hears for each kind of ending.
 * A test builds a request, may set a fault under its name, sends it by blocks or by delegate, and
 * waits for the outcome in an Awaited. In the block forms a reply that arrives counts as completed
 * even if its code tells of a failure; the failure block is for lost connections, invalid data and
 * names without a URL. The delegate form is stricter. Client, session settings, custom headers and
 * reachability override outlive a test, so TearDown puts the last three back.
 */
#include "ServerClientFixture.h"

#include "QVNetwork/QVBaseRequest.h"
#include "QVNetwork/QVJSonResponse.h"
#include "QVNetwork/QVNetwokingURLCache.h"
#include "QVNetwork/ServerCommunicationDelegate.h"
#include "QVNetwork/ServerCommunicationEventsDelegate.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/NSNotificationCenter.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSPropertyListSerialization.h"
#include "network/ReachabilityOverride.h"
#include "runtime/ClassRegistry.h"

#include <limits>
#include <set>
#include <thread>
#include <stdexcept>

namespace {

// Reply classes for the parse guard and the validity check.
class ThrowingResponse : public QVJSonResponse {
public:
    void parse() override
    {
        // Parsing comes first so that the fields are filled when the exception leaves: the client
        // has to keep them and only change ret.
        QVJSonResponse::parse();
        throw std::runtime_error("no field");
    }
};

// Parses like any other reply but fails the validity check, so a plain 200 from the server ends as
// invalid data.
class InvalidResponse : public QVJSonResponse {
public:
    bool checkParsingVadility() const override { return false; }
};

// completed tells which block or delegate method ran, not whether the server was satisfied. The
// thread is noted inside the callback, since it cannot be told afterwards.
struct Outcome {
    bool completed { false };
    std::shared_ptr<QVBaseResponse> response;
    bool onMainThread { false };
};

// Both methods are called on the main queue. A test on the main thread therefore has to pump the
// run loop until an outcome is there; waiting on the Awaited alone would block the very thread
// that must deliver it.
class RecordingDelegate : public ServerCommunicationDelegate {
public:
    void onRequestSuccess(const std::shared_ptr<QVBaseResponse>& response) override { outcome.set({ true, response, RunLoop::isMainThread() }); }
    void onRequestFail(const std::shared_ptr<QVBaseResponse>& response) override { outcome.set({ false, response, RunLoop::isMainThread() }); }

    Awaited<Outcome> outcome;
};

class RecordingEvents : public ServerCommunicationEventsDelegate {
public:
    void communicationManagerSendRequestSucceed(ServerCommunicationProtocol&, const std::shared_ptr<QVBaseRequest>&, const std::shared_ptr<QVBaseResponse>&) override { ++succeeded; }
    void communicationManagerSendRequestFailed(ServerCommunicationProtocol&, const std::shared_ptr<QVBaseRequest>&, const std::shared_ptr<QVBaseResponse>&) override { ++failed; }
    void communicationManagerDidReceiveInvalidDataResponse(ServerCommunicationProtocol&, const std::shared_ptr<QVBaseResponse>&) override { ++invalid; }

    // Atomic because the client may report from a thread other than the test's.
    std::atomic<int> succeeded { 0 };
    std::atomic<int> failed { 0 };
    std::atomic<int> invalid { 0 };
};

class ServerCommunicationManagerTest : public ServerClientFixture {
protected:
    void SetUp() override
    {
        // Has to come first: it starts the server and exports the environment that the session
        // settings read below depend on.
        ServerClientFixture::SetUp();
        ClassRegistry::registerClass<ThrowingResponse>("ThrowingResponse");
        ClassRegistry::registerClass<InvalidResponse>("InvalidResponse");
        // Names whose entries lack a response class or name the test classes.
        auto path = NSHomeDirectory() + "/test-protocols.plist";
        // The three names share one URL that the server answers with 200, so a different outcome
        // can only come from the response class.
        auto url = std::string("%@") + "/sessions-rest/user/reportTimezone";
        ASSERT_TRUE(NSPropertyListSerialization::writePropertyList(Value {
            { "TestNoClass", { { "url", url } } },
            { "TestThrowing", { { "url", url }, { "response", "ThrowingResponse" } } },
            { "TestInvalid", { { "url", url }, { "response", "InvalidResponse" } } },
        }, path));
        RequestMap::shareInstance().addProtocolWithFilePath(path);
        // The client is older than this test, so it is given the new counters here and starts
        // again from zero.
        client->setEventsDelegate(events);
        // Read once the server's CA is in the environment.
        defaultConfig = client->sessionConfig();
    }

    void TearDown() override
    {
        // What is left set here would act on the next test, which works with the same client.
        ReachabilityOverride::clear();
        client->setSessionConfig(defaultConfig);
        client->clearCustomRequestHeader();
    }

    // A request the server answers with code 200 (the time-zone report, open to anyone).
    static std::shared_ptr<QVBaseRequest> request(const std::string& name = "QVReportTimezoneRequest")
    {
        auto made = QVBaseRequest::make();
        made->setRequestName(name);
        made->setRequestHttpPost();
        // The value comes before the key: the body becomes {"zone":"Asia/Shanghai"}.
        made->addStringValue("Asia/Shanghai", "zone");
        return made;
    }

    // Sends by the form with two response blocks and holds the test thread until one of them has
    // run. This works because these blocks do not need the main queue, which is not pumped
    // meanwhile. When nothing comes within the time, the result has no response, so callers check
    // that before they read it.
    Outcome send(const std::shared_ptr<QVBaseRequest>& sent)
    {
        Awaited<Outcome> outcome;
        client->sendRequestCompleteWithResponseFailureWithResponse(sent,
            [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) { outcome.set({ true, response, RunLoop::isMainThread() }); },
            [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) { outcome.set({ false, response, RunLoop::isMainThread() }); });
        auto result = outcome.wait();
        EXPECT_TRUE(result) << "no outcome";
        // One request must end in one of the two blocks and not in both.
        EXPECT_EQ(outcome.count(), 1u);
        return result.value_or(Outcome {});
    }

    std::shared_ptr<ServerCommunicationManager> client = ServerCommunicationManager::GetServerCommunication();
    std::shared_ptr<RecordingEvents> events = std::make_shared<RecordingEvents>();
    // Filled in SetUp and not here, because members are initialised before the server has been
    // started.
    NSURLSessionConfiguration defaultConfig;
};

// Gives 0 when there is no response or no error record, so that one column of the tables covers
// both kinds of row.
QVServerErrorType typeOf(const Outcome& outcome)
{
    return outcome.response && outcome.response->error() ? outcome.response->error()->serverErrorType() : QVServerErrorType { 0 };
}

} // namespace

TEST_F(ServerCommunicationManagerTest, EnvelopeAndFailureClassification)
{
    struct Case {
        const char* name;
        // A function and not a finished request: faults, time-outs and the override must take
        // effect when the row has its turn, not while the table is built.
        std::function<std::shared_ptr<QVBaseRequest>()> setUp;
        bool completed;
        int ret;
        int statusCode; // kTransportCode: whichever negative code the transport gives
        QVServerErrorType type; // 0: no error record
        const char* msg;
    };
    // A marker that no real code is expected to equal; the loop below then asks only for a
    // negative code.
    constexpr int kTransportCode = std::numeric_limits<int>::min();
    // The outer call runs while the table is built and only keeps the fault; the inner one sets it
    // when its row is reached. Set at once, the faults would replace one another, since they share
    // a request name.
    auto withFault = [this](Fault made) {
        return [this, made] {
            server.faults().set("QVReportTimezoneRequest", made);
            return request();
        };
    };
    Fault slow = fault(Fault::Kind::Delay);
    // Longer than the one-second limit of the time-out row, so the client gives up before the
    // reply comes.
    slow.delaySeconds = 3;

    // A body that is not JSON leaves the response without data, hence "no message", while an array
    // is data without an envelope and leaves msg empty. When parse throws, ret becomes 5 but code
    // and message stay. Failed validation gives ret 10 and statusCode -1 in place of the server's
    // 200.
    const Case cases[] = {
        { "200", [] { return request(); }, true, 200, 200, QVServerErrorType { 0 }, "success" },
        { "code 500", withFault(fault(Fault::Kind::Code, 500, "boom")), true, -1, 500, QVServerErrorType { 0 }, "boom" },
        { "HTTP 500 with a text body", withFault(fault(Fault::Kind::Http500)), true, -1, 0, QVServerErrorType { 0 }, "no message" },
        { "not JSON", withFault(fault(Fault::Kind::MalformedJson)), true, -1, 0, QVServerErrorType { 0 }, "no message" },
        { "array", withFault(fault(Fault::Kind::JsonArray)), true, -1, 0, QVServerErrorType { 0 }, "" },
        { "no response class", [] { return request("TestNoClass"); }, true, -1, 0, QVServerErrorType::NoResponseClass, "" },
        { "parse throws", [] { return request("TestThrowing"); }, true, 5, 200, QVServerErrorType { 0 }, "success" },
        { "invalid data", [] { return request("TestInvalid"); }, false, 10, -1, QVServerErrorType { 0 }, "数据异常" },
        { "no URL for the name", [] { return request("TestNoSuchName"); }, false, -1, 0, QVServerErrorType::NoResponseClass, "" },
        { "dropped connection", withFault(fault(Fault::Kind::Drop)), false, -1, kTransportCode, QVServerErrorType::Transport, "网络异常,请稍后再试" },
        { "time-out", [&] {
             // Changes a copy, so that defaultConfig can be put back after the row.
             auto config = defaultConfig;
             config.timeoutIntervalForRequest = 1;
             client->setSessionConfig(config);
             return withFault(slow)();
         }, false, -1, -1001, QVServerErrorType::TimedOut, "网络链接超时" },
        { "a reply over the size cap", withFault(fault(Fault::Kind::HugeBody)), false, -1, -1103, QVServerErrorType::Transport, "网络异常,请稍后再试" },
        { "a reply that never ends", [&] {
             auto config = defaultConfig;
             config.timeoutIntervalForRequest = 1;
             // The request limit starts again whenever data arrives, so a body that keeps
             // trickling may never reach it; the resource limit bounds the whole transfer.
             config.timeoutIntervalForResource = 1;
             client->setSessionConfig(config);
             return withFault(fault(Fault::Kind::SlowBody))();
         }, false, -1, -1001, QVServerErrorType::TimedOut, "网络链接超时" },
        { "unreachable", [] {
             ReachabilityOverride::set(0);
             return request();
         }, false, -1, -1009, QVServerErrorType::Transport, "网络异常,请稍后再试" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = send(c.setUp());
        // The row's settings are undone before the checks, because a failed ASSERT leaves the test
        // at once.
        server.faults().clearAll();
        ReachabilityOverride::clear();
        client->setSessionConfig(defaultConfig);
        ASSERT_TRUE(outcome.response);
        EXPECT_EQ(outcome.completed, c.completed);
        EXPECT_EQ(outcome.response->ret(), c.ret);
        if (c.statusCode == kTransportCode)
            EXPECT_LT(outcome.response->statusCode(), 0);
        else
            EXPECT_EQ(outcome.response->statusCode(), c.statusCode);
        EXPECT_EQ(typeOf(outcome), c.type);
        EXPECT_EQ(outcome.response->msg(), c.msg);
        EXPECT_FALSE(outcome.onMainThread) << "block forms run off the main queue";
        // An NSError is there exactly when the failure block ran, also for endings without a
        // transport error such as invalid data.
        EXPECT_EQ(outcome.completed, outcome.response->nsError() == nullptr);
    }
    EXPECT_TRUE(recorded("TestNoSuchName").empty());
    // Waited for and not read at once, because a task may leave the table only after its block has
    // run.
    EXPECT_TRUE(waitFor([&] { return client->sendedTaskCount() == 0; }, 5)) << "ended tasks leave the table";
}

// A bind, an unbind or an upload lost with its connection may have been done already: the
// caller hears of the failure and decides, the request never goes a second time on its own.
TEST_F(ServerCommunicationManagerTest, ARequestLostOnAReusedConnectionArrivesOnce)
{
    ASSERT_TRUE(send(request()).completed) << "a connection to reuse";
    Fault drop = fault(Fault::Kind::DropReused);
    // The fault works once, so a second try by the client would succeed and show up as a completed
    // outcome and an extra record.
    drop.times = 1;
    server.faults().set("QVReportTimezoneRequest", drop);
    // The first request is already on record, so the check compares with this count and not with
    // zero.
    auto before = recorded("QVReportTimezoneRequest").size();
    auto outcome = send(request());
    EXPECT_FALSE(outcome.completed);
    // -1005 is the URL loading system's code for a lost connection.
    EXPECT_EQ(outcome.response->nsError()->code(), -1005);
    EXPECT_EQ(recorded("QVReportTimezoneRequest").size(), before + 1);
    EXPECT_EQ(server.faults().taken("QVReportTimezoneRequest"), 1) << "the drop met the reused connection";
}

TEST_F(ServerCommunicationManagerTest, EventsFollowEachOutcome)
{
    send(request());
    send(request("TestInvalid"));
    ReachabilityOverride::set(0);
    send(request());
    // The first request counts as succeeded. The invalid one counts twice, as invalid and as
    // failed, and the unreachable one brings failed to 2. The counters are read as soon as send()
    // returns, so the events have to be told before the blocks.
    EXPECT_EQ(events->succeeded, 1);
    EXPECT_EQ(events->invalid, 1);
    EXPECT_EQ(events->failed, 2);
}

// Requests one after another have their replies handled on the same few threads, not on a
// thread of their own each.
TEST_F(ServerCommunicationManagerTest, RequestsOneAfterAnotherKeepTheThreadsFew)
{
    std::set<std::thread::id> threads;
    for (int i = 0; i < 100; ++i) {
        Awaited<bool> replied;
        client->sendRequestCompleteWithResponseFailureWithResponse(request(),
            [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>&) {
                // Noted before the value is set. The test waits for that value before it sends the
                // next request, so no two blocks use the set at the same time and it needs no
                // lock.
                threads.insert(std::this_thread::get_id());
                replied.set(true);
            },
            [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>&) { replied.set(false); });
        // Tells a reply apart from both a failure, which gives false, and no outcome, which gives
        // an empty optional.
        EXPECT_EQ(replied.wait(), true);
    }
    // A busy machine may start a few before the first ones are free again; not one a request.
    EXPECT_LE(threads.size(), 10u);
}

TEST_F(ServerCommunicationManagerTest, CancelEndsTheRequestAsATransportFailure)
{
    Fault slow = fault(Fault::Kind::Delay);
    // Longer than the four seconds waited below, so a response within that time can only come from
    // the cancel and not from the server.
    slow.delaySeconds = 5;
    server.faults().set("QVReportTimezoneRequest", slow);
    Awaited<std::shared_ptr<QVBaseResponse>> failed;
    auto requestId = client->sendRequestCompleteWithResponseFailureWithResponse(request(), nullptr,
        [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) { failed.set(response); });
    EXPECT_EQ(requestId.size(), 36u);
    client->cancelRequestWithRequestId(requestId);
    auto response = failed.wait(4);
    ASSERT_TRUE(response);
    // A cancelled request is not dropped in silence: the failure block hears of it with the code
    // -999.
    EXPECT_EQ((*response)->statusCode(), -999);
    EXPECT_EQ((*response)->error()->serverErrorType(), QVServerErrorType::Transport);
    client->cancelRequestWithRequestId(requestId); // ended: nothing happens
    client->cancelRequestWithRequestId("unknown");
}

TEST_F(ServerCommunicationManagerTest, SignedJsonBodyAndSingleBlockForms)
{
    auto sent = request();
    // Given as a bool and not as text, so it has to arrive as a JSON false.
    sent->addStringValue(false, "notCreate");
    Awaited<Value> whole;
    client->sendRequestSuccessFailure(sent, [&](const std::shared_ptr<NSURLSessionTask>&, const Value& data) { whole.set(data); }, nullptr);
    ASSERT_TRUE(whole.wait());
    // This form hands over the whole envelope, not just its data. Awaited keeps its values, so a
    // second wait() gives the same one again.
    EXPECT_EQ(*whole.wait(), (Value { { "code", 200 }, { "msg", "success" }, { "data", nullptr } }));

    auto entries = recorded("QVReportTimezoneRequest");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["method"], "POST");
    EXPECT_EQ(entries[0]["headers"]["Content-Type"], "application/json;charset=UTF-8");
    // Compared as values, because the order of the keys in the text does not matter.
    EXPECT_EQ(*parseJSON(entries[0]["body"].get<std::string>()), (Value { { "zone", "Asia/Shanghai" }, { "notCreate", false } }));
    EXPECT_EQ(entries[0]["body"].get<std::string>().find('\n'), std::string::npos) << "the body is compact";
    EXPECT_EQ(entries[0]["status"], 200) << "the server accepted the signature";

    // What the three-argument block receives, taken out of the envelope.
    struct Triple {
        long code;
        std::string msg;
        Value data;
    };
    // Both replies reach the complete block although neither is a success. The array has no
    // envelope to take the fields from, so the block gets 0, an empty text and null.
    const std::pair<Fault, Triple> cases[] = {
        { fault(Fault::Kind::Code, 1002, "not bound"), { 1002, "not bound", nullptr } },
        { fault(Fault::Kind::JsonArray), { 0, "", nullptr } },
    };
    for (auto& [made, expected] : cases) {
        server.faults().set("QVReportTimezoneRequest", made);
        Awaited<Triple> triple;
        client->sendRequestCompleteFailure(request(), [&](long code, const std::string& msg, const Value& data) { triple.set({ code, msg, data }); }, nullptr);
        auto got = triple.wait();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->code, expected.code);
        EXPECT_EQ(got->msg, expected.msg);
        EXPECT_EQ(got->data, expected.data);
    }

    // Without a network the request ends before the server is asked, so the fault left by the last
    // row plays no part.
    ReachabilityOverride::set(0);
    Awaited<std::shared_ptr<NSError>> error;
    client->sendRequestCompleteFailure(request(), nullptr, [&](const std::shared_ptr<NSError>& got) { error.set(got); });
    ASSERT_TRUE(error.wait());
    // The error handed over already carries the message for the user.
    EXPECT_EQ((*error.wait())->localizedDescription(), "网络异常,请稍后再试");
}

TEST_F(ServerCommunicationManagerTest, GetSendsNoBody)
{
    // No method is set, so this also shows that GET is the default.
    auto sent = QVBaseRequest::make();
    sent->setRequestName("QVGetDeviceInfoBySN");
    sent->addStringValue("SN1", "sn");
    // The outcome is ignored on purpose: only what the server recorded matters here.
    send(sent);
    auto entries = recorded("QVGetDeviceInfoBySN");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["method"], "GET");
    EXPECT_EQ(entries[0]["body"], "");
}

TEST_F(ServerCommunicationManagerTest, HeadersOfARequestStayForLaterOnes)
{
    auto first = request();
    // addStrValue sets a header, whereas addStringValue puts a value in the body; both take the
    // value before the name.
    first->addStrValue("tenant-a", "X-Tenant");
    send(first);
    EXPECT_EQ(first->baseRequestType(), 1);
    // This request sets no header itself, so the X-Tenant recorded for it comes from what the
    // client kept of the first one.
    send(request());
    // Kept headers go out with later requests until they are cleared here.
    client->clearCustomRequestHeader();
    send(request());

    auto entries = recorded("QVReportTimezoneRequest");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]["headers"]["X-Tenant"], "tenant-a");
    EXPECT_EQ(entries[1]["headers"]["X-Tenant"], "tenant-a");
    EXPECT_FALSE(entries[2]["headers"].contains("X-Tenant"));
}

TEST_F(ServerCommunicationManagerTest, TokenInvalidReplyPostsOnceAndStillCompletes)
{
    std::atomic<int> posted { 0 };
    auto token = NSNotificationCenter::defaultCenter().addObserverForName("AppTokenInvalidKey", nullptr, nullptr,
        [&](const NSNotification&) { ++posted; });
    // A device request without a logged-in account.
    auto outcome = send(request("QVGetProductInfoList"));
    // A 401 is still a reply that arrived, so the block form completes and the notification comes
    // on top.
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.response->statusCode(), 401);
    // Read as soon as send() returns, so the notification has to be posted before the block runs.
    EXPECT_EQ(posted, 1);
    NSNotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST_F(ServerCommunicationManagerTest, DelegateFormTellsTheRequestDelegateOnTheMainQueue)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* requestName;
        bool succeeded;
        int ret;
        QVServerErrorType type;
        const char* msg;
    };
    // Here a reply with code 500 or without a response class is a failure, although the block form
    // completes both. Such rows get the type ServerFailure, while a name without a URL keeps
    // NoResponseClass and a missing network keeps Transport.
    const Case cases[] = {
        { "200", [] { }, "QVReportTimezoneRequest", true, 200, QVServerErrorType { 0 }, "success" },
        { "code 500", [this] { server.faults().set("QVReportTimezoneRequest", fault(Fault::Kind::Code, 500, "boom")); },
            "QVReportTimezoneRequest", false, -1, QVServerErrorType::ServerFailure, "boom" },
        { "invalid data", [] { }, "TestInvalid", false, 10, QVServerErrorType::ServerFailure, "数据异常" },
        { "no response class", [] { }, "TestNoClass", false, -1, QVServerErrorType::ServerFailure, "" },
        { "unreachable", [] { ReachabilityOverride::set(0); }, "QVReportTimezoneRequest", false, -1, QVServerErrorType::Transport, "网络异常,请稍后再试" },
        { "no URL for the name", [] { }, "TestNoSuchName", false, -1, QVServerErrorType::NoResponseClass, "" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // A new delegate for each row, since Awaited returns the first value it ever got and would
        // repeat the outcome of an earlier row.
        auto delegate = std::make_shared<RecordingDelegate>();
        auto sent = request(c.requestName);
        sent->setDelegate(delegate);
        client->sendRequest(sent);
        ASSERT_TRUE(waitFor([&] { return delegate->outcome.count() > 0; }));
        server.faults().clearAll();
        ReachabilityOverride::clear();
        // Returns at once, because the loop above has already seen a value.
        auto outcome = *delegate->outcome.wait();
        EXPECT_EQ(outcome.completed, c.succeeded);
        EXPECT_TRUE(outcome.onMainThread);
        EXPECT_EQ(outcome.response->ret(), c.ret);
        EXPECT_EQ(typeOf(outcome), c.type);
        EXPECT_EQ(outcome.response->msg(), c.msg);
    }
    // A null request is not sent and gives an empty request id.
    EXPECT_EQ(client->sendRequest(nullptr), "");
}

TEST_F(ServerCommunicationManagerTest, CachedReplyCompletesBeforeTheNetworkOne)
{
    // Makes a new request each time with the same name and body, so that the calls meet the same
    // cache entry.
    auto cached = [] {
        auto made = request();
        made->setNeedsCacheResponse(true);
        return made;
    };
    send(cached());
    // The entry has to be written before the next request, which then shows that a reply stored in
    // this run is not handed out: send() expects exactly one completion.
    QVNetwokingURLCache::shareInstance().flush();
    // Stored in this run: not handed back.
    send(cached());
    // The memory table is cleared next, so the entry must be on disk by now or nothing would be
    // left to answer first.
    QVNetwokingURLCache::shareInstance().flush();

    // As in a later run: the disk entry answers first, then the network.
    QVNetwokingURLCache::shareInstance().clearMemory();
    // Each completion notes whether it ran within the call, on the calling thread.
    Awaited<bool> completions;
    auto caller = std::this_thread::get_id();
    client->sendRequestCompleteWithResponseFailureWithResponse(cached(),
        [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) {
            EXPECT_EQ(response->ret(), 200);
            // True for the stored reply, which comes on the calling thread, and false for the
            // network's, which comes on another.
            completions.set(std::this_thread::get_id() == caller);
        },
        nullptr);
    // At least one and not exactly one, because the network's reply may already have arrived by
    // now.
    ASSERT_GE(completions.count(), 1u) << "the stored reply answers within the call";
    EXPECT_TRUE(waitFor([&] { return completions.count() == 2; }));
    EXPECT_EQ(completions.values(), (std::vector<bool> { true, false })) << "the stored reply first, then the network's";
}
