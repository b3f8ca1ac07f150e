/*
 * Runs URL sessions against a maker server, and against small local servers for redirects, and
 * checks replies, error codes, progress, limits and the reuse of connections. Where a reply has to
 * be late, broken or endless, a test sets a fault under the name JXDownConfigJson and requests
 * /common/qv/config.json, which meets it. The test thread blocks while handlers and delegate calls
 * run on other threads, so results pass through an Awaited, an atomic or a mutex. Locals that a
 * handler captures by reference must last until it has run, which is why tests wait for the
 * handler before they leave the scope.
 */
#include "NetworkTestServer.h"

#include "dispatch/RunLoop.h"
#include "foundation/NSPathUtilities.h"
#include "maker-server/TestCertificateAuthority.h"
#include "network/NSURLError.h"
#include "network/ReachabilityOverride.h"
#include "network/URLTransfer.h"
#include "support/LocalHttpServer.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// What a completion handler was given, and whether it ran on the main thread. fetch() also returns
// a default one, with no data, response or error, when the handler does not come in time.
struct DataReply {
    std::optional<Data> data;
    std::shared_ptr<NSHTTPURLResponse> response;
    std::shared_ptr<NSError> error;
    bool onMainThread { false };
};

// Runs a data task to its end.
DataReply fetch(const std::shared_ptr<NSURLSession>& session, const NSURLRequest& request, double seconds = 10)
{
    Awaited<DataReply> reply;
    auto task = session->dataTaskWithRequest(request, [&](std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse> response, std::shared_ptr<NSError> error) {
        // The thread has to be asked about here, inside the handler, because the code that reads
        // the reply runs on the waiting thread.
        reply.set({ std::move(data), std::move(response), std::move(error), RunLoop::isMainThread() });
    });
    // A task sends nothing until it is resumed, so the handler and the place for its result are
    // ready first.
    task->resume();
    return reply.wait(seconds).value_or(DataReply {});
}

// Without data this is a null value, in which a key looks up as null and fails the comparison. A
// body that is not JSON gives a discarded value instead of a parse exception.
nlohmann::json json(const DataReply& reply)
{
    return reply.data ? nlohmann::json::parse(reply.data->view(), nullptr, false) : nlohmann::json();
}

// 0 stands for no error, so a table of cases can hold success next to the NSURLError codes.
long errorCode(const DataReply& reply)
{
    return reply.error ? reply.error->code() : 0;
}

// Keeps what a session reports about a task. The calls come on other threads, so the mutex guards
// the lists and the file, and a test waits on the completion before it reads them.
class ProgressDelegate : public NSURLSessionDelegate {
public:
    void URLSessionTaskDidSendBodyData(NSURLSession&, NSURLSessionTask&, std::int64_t, std::int64_t total, std::int64_t expected) override
    {
        std::lock_guard lock(mutex);
        // Keeps the running total and the expected size; the size of the single step, the
        // parameter before them, is not needed.
        sent.emplace_back(total, expected);
    }
    void URLSessionDownloadTaskDidWriteData(NSURLSession&, NSURLSessionTask&, std::int64_t, std::int64_t total, std::int64_t expected) override
    {
        std::lock_guard lock(mutex);
        written.emplace_back(total, expected);
        concurrent = std::max(concurrent, ++inside);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        --inside;
    }
    void URLSessionDownloadTaskDidFinishDownloadingToURL(NSURLSession&, NSURLSessionTask&, const NSURL& location) override
    {
        std::lock_guard lock(mutex);
        // The file has to be read during this call, since it is gone afterwards. The path is kept
        // so that a test can check just that.
        finishedFile = Data::dataWithContentsOfFile(location.path());
        finishedPath = location.path();
    }
    void URLSessionTaskDidCompleteWithError(NSURLSession&, NSURLSessionTask&, const std::shared_ptr<NSError>& error) override
    {
        // Success is stored as 0. A test that compares the awaited value with 0 also fails when
        // this call never came, because an empty optional is not equal to 0.
        completed.set(error ? error->code() : 0);
    }

    std::mutex mutex;
    std::vector<std::pair<std::int64_t, std::int64_t>> sent;
    std::vector<std::pair<std::int64_t, std::int64_t>> written;
    int inside { 0 };
    int concurrent { 0 };
    std::optional<Data> finishedFile;
    std::string finishedPath;
    Awaited<long> completed;
};

// A linear congruential generator with a fixed seed, so every run gets the same bytes and a failed
// comparison can be repeated. The arithmetic wraps at 32 bits, which is defined for unsigned
// values. From 12345 the first step gives 3554416254, whose top byte, 211, becomes the first byte.
std::string pseudoRandomBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes the top eight bits, since the low bits of such a generator repeat after a short
        // period.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

} // namespace

// Gives these tests a suite name of their own. Google Test builds a new fixture for each test, so
// each has its own server, faults and recorder.
class URLSessionTest : public NetworkTestServer { };

TEST_F(URLSessionTest, HttpsWithTheTrustedTestCa)
{
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration());
    auto reply = fetch(session, NSURLRequest(url("/common/qv/config.json")));
    // The streamed text is evaluated only when the assertion fails, so a null error is not
    // dereferenced on success.
    ASSERT_FALSE(reply.error) << reply.error->description();
    ASSERT_TRUE(reply.response);
    EXPECT_EQ(reply.response->statusCode(), 200);
    EXPECT_EQ(reply.response->MIMEType(), "application/json");
    // The length announced in the header has to match the bytes that were handed over.
    EXPECT_EQ(reply.response->expectedContentLength(), static_cast<std::int64_t>(reply.data->length()));
    EXPECT_EQ(json(reply)["qvdemo"]["tenantName"], "qvdemo");
    EXPECT_FALSE(reply.onMainThread) << "completion runs on the session's own queue";
}

TEST_F(URLSessionTest, AnUntrustedCertificateFailsWithTheTlsError)
{
    // This authority did not sign the server's certificate, so a session that is given only its
    // file has to refuse the server.
    TestCertificateAuthority otherAuthority;
    ASSERT_TRUE(otherAuthority.generate());
    auto otherCa = std::filesystem::path(NSTemporaryDirectory()) / "other-ca.pem";
    ASSERT_TRUE(otherAuthority.writeCaFile(otherCa.string()));

    auto configuration = trustingConfiguration();
    configuration.trustedCAFile = otherCa.string();
    auto reply = fetch(NSURLSession::sessionWithConfiguration(configuration), NSURLRequest(url("/common/qv/config.json")));
    EXPECT_EQ(errorCode(reply), NSURLErrorServerCertificateUntrusted);
    EXPECT_EQ(reply.error->domain(), NSURLErrorDomain);
    // The handshake failed before any HTTP was exchanged, so there is neither a body nor a
    // response to hand over.
    EXPECT_FALSE(reply.data);
    EXPECT_FALSE(reply.response);

    configuration.trustedCAFile.clear();
    reply = fetch(NSURLSession::sessionWithConfiguration(configuration), NSURLRequest(url("/common/qv/config.json")));
    EXPECT_EQ(errorCode(reply), NSURLErrorServerCertificateUntrusted) << "the system's authorities do not know the test CA";
}

TEST_F(URLSessionTest, TheSharedSessionTrustsTheCaTheEnvironmentNamesNow)
{
    // An earlier test's server had an authority of its own.
    TestCertificateAuthority earlierAuthority;
    ASSERT_TRUE(earlierAuthority.generate());
    auto earlierCa = std::filesystem::path(NSTemporaryDirectory()) / "earlier-ca.pem";
    ASSERT_TRUE(earlierAuthority.writeCaFile(earlierCa.string()));
    const char* named = std::getenv("QV_CA_FILE");
    // Copied into a string at once: the pointer from getenv may no longer be valid after the
    // setenv calls below.
    const std::optional<std::string> before = named ? std::optional<std::string>(named) : std::nullopt;
    setenv("QV_CA_FILE", earlierCa.c_str(), 1);
    EXPECT_EQ(NSURLSession::sharedSession()->configuration().trustedCAFile, earlierCa.string());

    // The shared session is asked for again after the variable changes. Holding on to the
    // configuration read above would keep the earlier CA, and the request would fail.
    setenv("QV_CA_FILE", trustingConfiguration().trustedCAFile.c_str(), 1);
    auto reply = fetch(NSURLSession::sharedSession(), NSURLRequest(url("/common/qv/config.json")));
    EXPECT_FALSE(reply.error) << reply.error->description();
    // Puts the variable back for later tests in the same process. One that was not set is removed,
    // since an empty variable is not the same as a missing one.
    if (before)
        setenv("QV_CA_FILE", before->c_str(), 1);
    else
        unsetenv("QV_CA_FILE");
}

TEST_F(URLSessionTest, SendsMethodBodyAndHeaderFields)
{
    NSMutableURLRequest request(url("/__control/echo"));
    request.setHTTPMethod("POST");
    request.setHTTPBody(Data::dataWithString(R"({"associatedId": "a", "notCreate": false})"));
    request.setValue("application/json;charset=UTF-8", "Content-Type");
    // The two names differ only in case. Header names compare without regard to case, so both
    // values belong to one field.
    request.addValue("one", "X-Extra");
    request.addValue("two", "x-extra");
    auto reply = fetch(NSURLSession::sessionWithConfiguration(trustingConfiguration()), request);
    ASSERT_FALSE(reply.error);
    auto echo = json(reply);
    EXPECT_EQ(echo["method"], "POST");
    EXPECT_EQ(echo["body"], R"({"associatedId": "a", "notCreate": false})");
    EXPECT_EQ(echo["headers"]["Content-Type"], "application/json;charset=UTF-8");
    EXPECT_EQ(echo["headers"]["X-Extra"], "one, two") << "added values join the first";
    // libcurl may add an Expect header of its own to a request with a body and then wait for the
    // server's go-ahead before it sends the body.
    EXPECT_FALSE(echo["headers"].contains("Expect"));
}

// A task shares the bytes of its request's body instead of copying them: a request given as a
// copy keeps and sends its body again, a copy keeps its body when the original's changes, and a
// request moved into a task sends the body it had.
TEST_F(URLSessionTest, ARequestCopiedOrMovedIntoATaskSendsItsBody)
{
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration());
    NSMutableURLRequest request(url("/__control/echo"));
    request.setHTTPMethod("POST");
    request.setHTTPBody(Data::dataWithString("kept"));
    // The request is passed as an lvalue, so the task gets a copy and the original must still hold
    // its body for the second send.
    EXPECT_EQ(json(fetch(session, request))["body"], "kept");
    ASSERT_TRUE(request.HTTPBody());
    EXPECT_EQ(request.HTTPBody()->view(), "kept");
    EXPECT_EQ(json(fetch(session, request))["body"], "kept") << "sent again";

    // Taken while the body is still "kept". Setting a body on the original must replace the shared
    // bytes, not write into them, or the copy would change too.
    NSMutableURLRequest copy = request;
    request.setHTTPBody(Data::dataWithString("changed"));
    ASSERT_TRUE(copy.HTTPBody());
    EXPECT_EQ(copy.HTTPBody()->view(), "kept");

    Awaited<DataReply> reply;
    // Written out instead of calling fetch(), which takes the request by const reference and so
    // could not show a move into the task.
    auto task = session->dataTaskWithRequest(std::move(request), [&](std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse>, std::shared_ptr<NSError> error) {
        reply.set({ std::move(data), nullptr, std::move(error), false });
    });
    // The moved-from request is not read again; the body is looked at through the task that took
    // it over.
    ASSERT_TRUE(task->originalRequest().HTTPBody());
    EXPECT_EQ(task->originalRequest().HTTPBody()->view(), "changed");
    task->resume();
    auto moved = reply.wait(10).value_or(DataReply {});
    ASSERT_FALSE(moved.error);
    EXPECT_EQ(json(moved)["body"], "changed");
    // The copy goes last, after the original was changed and moved away, to show that it depends
    // on neither.
    EXPECT_EQ(json(fetch(session, copy))["body"], "kept");
}

TEST_F(URLSessionTest, DownloadOfFiveMegabytesReportsProgressAndHandsOverTheFile)
{
    auto image = pseudoRandomBytes(5 * 1024 * 1024);
    ASSERT_TRUE(server.addFirmware({ "QV657", "", "V200", "", "big.bin" }, image));
    auto delegate = std::make_shared<ProgressDelegate>();
    auto queue = NSOperationQueue::make();
    // Up to five callbacks may run at once on this queue, so the order checked below has to come
    // from the session, not from a serial queue.
    queue->setMaxConcurrentOperationCount(5);
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration(), delegate, queue);

    Awaited<bool> done;
    // Plain variables are enough here: the handler writes them before done.set() and the test
    // reads them after done.wait(), and the mutex inside Awaited orders the two.
    std::string location;
    bool sameBytes = false;
    auto task = session->downloadTaskWithURL(url("/firmware/big.bin"), [&](std::optional<NSURL> file, std::shared_ptr<NSHTTPURLResponse> response, std::shared_ptr<NSError> error) {
        EXPECT_FALSE(error);
        EXPECT_EQ(response ? response->statusCode() : 0, 200);
        if (file) {
            location = file->path();
            // Read and compared inside the handler, as the file does not outlive it.
            auto bytes = Data::dataWithContentsOfFile(location);
            sameBytes = bytes && bytes->view() == image;
        }
        done.set(true);
    });
    task->resume();
    ASSERT_TRUE(done.wait(30));
    EXPECT_TRUE(sameBytes);
    // The delegate is told of the end even though the handler took the file. Waiting for that call
    // makes sure the list of reports is complete before it is read.
    EXPECT_EQ(delegate->completed.wait(), 0);

    std::lock_guard lock(delegate->mutex);
    // An assertion rather than an expectation, so that the loop and back() below do not run on an
    // empty list.
    ASSERT_GT(delegate->written.size(), 10u);
    for (std::size_t i = 1; i < delegate->written.size(); ++i)
        EXPECT_GT(delegate->written[i].first, delegate->written[i - 1].first) << "progress arrives in order";
    // The last report shows the whole file in both numbers: 5 * 1024 * 1024 = 5242880 received of
    // 5242880 expected.
    EXPECT_EQ(delegate->written.back(), std::make_pair(std::int64_t(image.size()), std::int64_t(image.size())));
    EXPECT_EQ(delegate->concurrent, 1) << "one task's reports never overlap";
    EXPECT_FALSE(delegate->finishedFile) << "a task with a completion handler gives the file to the handler only";
    EXPECT_FALSE(std::filesystem::exists(location)) << "the temporary file goes once the handler returns";
    EXPECT_EQ(task->countOfBytesReceived(), std::int64_t(image.size()));
}

TEST_F(URLSessionTest, DownloadWithoutHandlerGoesToTheDelegate)
{
    ASSERT_TRUE(server.addFirmware({ "QV657", "", "V200", "", "small.bin" }, "firmware"));
    auto delegate = std::make_shared<ProgressDelegate>();
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration(), delegate, nullptr);
    // The task is not kept by the caller: once resumed, it has to run to its end on its own.
    session->downloadTaskWithURL(url("/firmware/small.bin"))->resume();
    EXPECT_EQ(delegate->completed.wait(), 0);
    std::lock_guard lock(delegate->mutex);
    // The delegate read the contents during its call; the path it kept must lead to nothing by
    // now.
    ASSERT_TRUE(delegate->finishedFile);
    EXPECT_EQ(delegate->finishedFile->view(), "firmware");
    EXPECT_FALSE(std::filesystem::exists(delegate->finishedPath));
}

TEST_F(URLSessionTest, UploadsReportBodyProgressFromDataAndFromFile)
{
    auto body = pseudoRandomBytes(3 * 1024 * 1024);
    auto file = std::filesystem::path(NSTemporaryDirectory()) / "upload.log";
    ASSERT_TRUE(Data::dataWithString(body).writeToFile(file.string()));
    // Both sources send the same bytes through the same handler and have to give the same reports,
    // so one loop covers them. A fresh delegate in each pass keeps the reports apart.
    for (bool fromFile : { false, true }) {
        SCOPED_TRACE(fromFile ? "from a file" : "from bytes");
        auto delegate = std::make_shared<ProgressDelegate>();
        auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration(), delegate, nullptr);
        NSMutableURLRequest request(url("/logan/upload.json"));
        request.setHTTPMethod("POST");
        request.setValue("application/octet-stream", "Content-Type");
        Awaited<DataReply> reply;
        auto completion = [&](std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse> response, std::shared_ptr<NSError> error) {
            reply.set({ std::move(data), std::move(response), std::move(error) });
        };
        auto task = fromFile ? session->uploadTaskWithRequest(request, NSURL::fileURLWithPath(file.string()), completion)
                             : session->uploadTaskWithRequest(request, Data::dataWithString(body), completion);
        task->resume();
        auto result = reply.wait(30);
        // The result is dereferenced below, so a handler that never came has to end the test here.
        ASSERT_TRUE(result);
        EXPECT_EQ(json(*result)["code"], 200);
        // Waits for the end of the task before the reports are read; the last of them must be in
        // the list by then.
        EXPECT_EQ(delegate->completed.wait(), 0);
        std::lock_guard lock(delegate->mutex);
        ASSERT_FALSE(delegate->sent.empty());
        // The final report counts the whole body, 3 * 1024 * 1024 = 3145728 bytes, as sent and as
        // expected.
        EXPECT_EQ(delegate->sent.back(), std::make_pair(std::int64_t(body.size()), std::int64_t(body.size())));
    }
    auto logs = server.store().logs();
    // Both passes talked to the one server of this test, so its store holds one log for each.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1]["size"], body.size());
}

TEST_F(URLSessionTest, CancelEndsWithMinus999)
{
    Fault slow;
    // Far longer than the one second allowed for the cancel, so a cancel that waited for the reply
    // would show.
    slow.delaySeconds = 10;
    server.faults().set("JXDownConfigJson", slow);
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration());

    Awaited<DataReply> reply;
    auto task = session->dataTaskWithURL(url("/common/qv/config.json"), [&](std::optional<Data> data, std::shared_ptr<NSHTTPURLResponse> response, std::shared_ptr<NSError> error) {
        reply.set({ std::move(data), std::move(response), std::move(error) });
    });
    task->resume();
    // Cancels only once the server has the request. Without this wait the cancel could come before
    // anything was sent, which is the separate case at the end of the test.
    ASSERT_TRUE(waitUntil([&] { return server.faults().taken("JXDownConfigJson") == 1; })) << "the request reached the server";
    auto started = std::chrono::steady_clock::now();
    task->cancel();
    auto result = reply.wait(5);
    ASSERT_TRUE(result);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(errorCode(*result), NSURLErrorCancelled);
    EXPECT_EQ(task->state(), NSURLSessionTaskState::Completed);
    task->cancel(); // a finished task ignores it

    Awaited<long> early;
    // This task is never resumed: the cancel alone has to bring the handler its error. The generic
    // parameters stand for the data and response, which are not looked at.
    auto never = session->dataTaskWithURL(url("/common/qv/config.json"), [&](auto, auto, std::shared_ptr<NSError> error) { early.set(error ? error->code() : 0); });
    never->cancel();
    EXPECT_EQ(early.wait(), NSURLErrorCancelled) << "a task cancelled before it started";
}

TEST_F(URLSessionTest, ATransferIsUnderWayUntilItEnds)
{
    Fault slow;
    // Long enough for the count to be read while the reply is held back, short enough for the
    // uncancelled pass to end by itself.
    slow.delaySeconds = 0.3;
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration());
    for (bool cancelled : { false, true }) {
        // Drops the fault of the pass before, so that each pass starts from the same state.
        server.faults().clearAll();
        server.faults().set("JXDownConfigJson", slow);
        Awaited<bool> ended;
        auto task = session->dataTaskWithURL(url("/common/qv/config.json"), [&](auto, auto, auto) { ended.set(true); });
        EXPECT_EQ(URLTransfer::underWayCount(), 0u) << "a task not yet resumed";
        // The server counts the requests it has taken since it started.
        int takenBefore = server.faults().taken("JXDownConfigJson");
        task->resume();
        ASSERT_TRUE(waitUntil([&] { return server.faults().taken("JXDownConfigJson") == takenBefore + 1; })) << "the request reached the server, " << cancelled;
        // The server has the request but is still holding its reply, so exactly this one transfer
        // is open.
        EXPECT_EQ(URLTransfer::underWayCount(), 1u) << cancelled;
        if (cancelled)
            task->cancel();
        ASSERT_TRUE(ended.wait(5)) << cancelled;
        // The handler may run shortly before the transfer leaves the count, so this polls for up
        // to two seconds instead of reading once.
        EXPECT_TRUE(waitUntil([] { return URLTransfer::underWayCount() == 0; }, 2)) << cancelled;
    }
}

TEST_F(URLSessionTest, SilenceLongerThanTheTimeOutEndsWithMinus1001)
{
    Fault slow;
    // Ten times the 0.5 seconds of silence allowed below, so the server's answer cannot come
    // first.
    slow.delaySeconds = 5;
    server.faults().set("JXDownConfigJson", slow);
    auto configuration = trustingConfiguration();
    configuration.timeoutIntervalForRequest = 0.5;
    auto started = std::chrono::steady_clock::now();
    auto reply = fetch(NSURLSession::sessionWithConfiguration(configuration), NSURLRequest(url("/common/qv/config.json")));
    auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(errorCode(reply), NSURLErrorTimedOut);
    EXPECT_EQ(reply.error->localizedDescription(), "The request timed out.");
    // The lower bound leaves 50 ms for timer inaccuracy. The upper one stays well below the
    // five-second delay, so the end can only come from the time-out.
    EXPECT_GE(elapsed, std::chrono::milliseconds(450));
    EXPECT_LT(elapsed, std::chrono::milliseconds(2000));

    // One second of silence is over the session's 0.5 but well under the 30 this request brings,
    // so it succeeds only if the request's value is used.
    NSURLRequest patient(url("/common/qv/config.json"), 30);
    server.faults().clearAll();
    slow.delaySeconds = 1;
    server.faults().set("JXDownConfigJson", slow);
    EXPECT_FALSE(fetch(NSURLSession::sessionWithConfiguration(configuration), patient).error) << "the request's own time-out wins";
}

TEST_F(URLSessionTest, TransportFailuresHaveTheirPlatformCodes)
{
    Fault drop;
    drop.kind = Fault::Kind::Drop;
    server.faults().set("JXDownConfigJson", drop);
    // Started and stopped again to get a port that was free a moment ago and has no listener now,
    // so that a connection to it is refused.
    MakerServer stopped;
    ASSERT_TRUE(stopped.start());
    auto closedPort = stopped.httpUrl();
    stopped.stop();

    struct Case {
        std::string url;
        long code;
    };
    // Each case fails at another stage: after the request was sent, while connecting, while
    // looking up the name, and for a scheme that is not supported. The .invalid domain is reserved
    // and does not resolve.
    const Case cases[] = {
        { server.httpsUrl() + "/common/qv/config.json", NSURLErrorNetworkConnectionLost },
        { closedPort + "/common/qv/config.json", NSURLErrorCannotConnectToHost },
        { "http://qv-maker-server.invalid/", NSURLErrorCannotFindHost },
        { "ftp://127.0.0.1/file", NSURLErrorUnsupportedURL },
    };
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration());
    for (auto& c : cases) {
        auto reply = fetch(session, NSURLRequest(*NSURL::URLWithString(c.url)));
        EXPECT_EQ(errorCode(reply), c.code) << c.url;
        // A missing error has already failed the check above; the guard keeps it from being
        // dereferenced, so the other cases still run.
        if (reply.error) {
            EXPECT_EQ(reply.error->userInfo()[NSURLErrorFailingURLStringErrorKey], c.url);
        }
    }
}

TEST_F(URLSessionTest, TheOfflineOverrideFailsRequestsUntilCleared)
{
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration());
    // No flags means offline. The server on loopback is still up, so the failure can come only
    // from the override.
    ReachabilityOverride::set(0);
    EXPECT_EQ(errorCode(fetch(session, NSURLRequest(url("/common/qv/config.json")))), NSURLErrorNotConnectedToInternet);
    ReachabilityOverride::set(kSCNetworkReachabilityFlagsReachable);
    EXPECT_EQ(errorCode(fetch(session, NSURLRequest(url("/common/qv/config.json")))), 0);
    // This fixture has no TearDown that clears the override, so the test does it; otherwise later
    // tests in the process would still see it.
    ReachabilityOverride::clear();
    // Of the two requests only the second, made with the reachable flag, is recorded by the
    // server.
    EXPECT_TRUE(server.recorder().entries().size() == 1u) << "the offline request never left";
}

TEST_F(URLSessionTest, InvalidatedSessionsCancelAndRefuseTasks)
{
    Fault slow;
    slow.delaySeconds = 10;
    server.faults().set("JXDownConfigJson", slow);
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration());
    Awaited<long> running;
    // The task is not kept, so only the session can reach it when everything is cancelled.
    session->dataTaskWithURL(url("/common/qv/config.json"), [&](auto, auto, std::shared_ptr<NSError> error) { running.set(error ? error->code() : 0); })->resume();
    // Makes sure that a running transfer is what gets cancelled, not a task that has yet to start.
    ASSERT_TRUE(waitUntil([&] { return server.faults().taken("JXDownConfigJson") == 1; })) << "the request reached the server";
    session->invalidateAndCancel();
    EXPECT_EQ(running.wait(), NSURLErrorCancelled);
    // A task made after the invalidation still calls its handler, with the same code as a
    // cancelled one, so a caller is not left waiting.
    EXPECT_EQ(errorCode(fetch(session, NSURLRequest(url("/common/qv/config.json")))), NSURLErrorCancelled);
}

TEST_F(URLSessionTest, ManyConcurrentRequestsShareTheEngine)
{
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration());
    constexpr int kCount = 40;
    // Handlers may run at the same time on the session's queue, so both counts are atomic.
    std::atomic<int> succeeded { 0 };
    std::atomic<int> finished { 0 };
    Awaited<bool> all;
    for (int i = 0; i < kCount; ++i) {
        session->dataTaskWithURL(plainUrl("/common/qv/config.json"), [&](std::optional<Data> data, auto response, auto error) {
            if (!error && data && response && response->statusCode() == 200)
                ++succeeded;
            // Failures count here as well, so a failed request shows up as a wrong total below and
            // not as a wait that runs out. Each increment returns a different number, so exactly
            // one handler sees 40 and ends the wait.
            if (++finished == kCount)
                all.set(true);
        })->resume();
    }
    ASSERT_TRUE(all.wait(30));
    EXPECT_EQ(succeeded, kCount);
}

namespace {

// Tests that want the fault to meet a single request pass 1; the others leave 0 and clear or
// replace it themselves. The interval of 0.1 seconds is shorter than the 0.5-second request
// time-out those tests set, so it does not count as silence.
Fault faultOf(Fault::Kind kind, int times = 0)
{
    Fault fault;
    fault.kind = kind;
    fault.intervalSeconds = 0.1;
    fault.times = times;
    return fault;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    // The steady clock is not moved by changes to the system time, which matters for limits
    // checked to a fraction of a second.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Replies that keep the connection busy without ever ending: the idle limit never fires, the
// total one does.
TEST_F(URLSessionTest, EveryRequestEndsWithinItsTotalLimit)
{
    struct Case {
        Fault::Kind kind;
        NSURLSessionTask::Kind task;
    };
    const Case cases[] = {
        { Fault::Kind::SlowBody, NSURLSessionTask::Kind::Data },
        { Fault::Kind::SlowHeaders, NSURLSessionTask::Kind::Data },
        { Fault::Kind::StalledHandshake, NSURLSessionTask::Kind::Data },
        { Fault::Kind::SlowBody, NSURLSessionTask::Kind::Download },
        { Fault::Kind::SlowHeaders, NSURLSessionTask::Kind::Upload },
    };
    auto configuration = trustingConfiguration();
    configuration.timeoutIntervalForRequest = 0.5;
    configuration.timeoutIntervalForResource = 1;
    // With these numbers a download may take its base second plus the cap at the minimum rate: 1 +
    // 1048576 / 1048576 = 2 seconds. Data and upload tasks get the base second only.
    configuration.minimumTransferRate = 1024 * 1024;
    configuration.maximumDownloadBytes = 1024 * 1024;
    auto session = NSURLSession::sessionWithConfiguration(configuration);
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(Fault::kindName(c.kind)) + (c.task == NSURLSessionTask::Kind::Download ? " download" : c.task == NSURLSessionTask::Kind::Upload ? " upload" : " data"));
        server.faults().clearAll();
        // The server's count runs on across the cases, so each case looks at the difference from
        // this value.
        int takenBefore = server.faults().taken("JXDownConfigJson");
        server.faults().set("JXDownConfigJson", faultOf(c.kind));
        // A download is allowed its size: the cap at the minimum rate.
        double limit = c.task == NSURLSessionTask::Kind::Download ? 2 : 1;
        auto started = std::chrono::steady_clock::now();
        Awaited<long> ended;
        // Generic parameters let one lambda serve as the handler of all three kinds of task, whose
        // first argument is data for some and a file URL for others.
        auto record = [&](auto, auto, std::shared_ptr<NSError> error) { ended.set(error ? error->code() : 0); };
        std::shared_ptr<NSURLSessionTask> task;
        if (c.task == NSURLSessionTask::Kind::Download) {
            task = session->downloadTaskWithURL(url("/common/qv/config.json"), record);
        } else if (c.task == NSURLSessionTask::Kind::Upload) {
            NSMutableURLRequest request(url("/common/qv/config.json"));
            // The upload goes to the same path as the other cases, so that it meets the fault set
            // above.
            request.setHTTPMethod("POST");
            task = session->uploadTaskWithRequest(request, Data::dataWithString("a log"), record);
        } else {
            task = session->dataTaskWithURL(url("/common/qv/config.json"), record);
        }
        task->resume();
        // Waits well past the limit so that a late end is still measured below. A handler that
        // never came turns into 0, which is not the time-out code.
        EXPECT_EQ(ended.wait(limit + 5).value_or(0), NSURLErrorTimedOut);
        auto seconds = secondsSince(started);
        // In a stalled handshake nothing arrives, so the idle limit of 0.5 seconds may end it
        // first, hence the lower floor. The others trickle on and must last nearly their whole
        // limit, 0.95 or 1.95 seconds.
        EXPECT_GE(seconds, c.kind == Fault::Kind::StalledHandshake ? 0.45 : limit - 0.05);
        EXPECT_LT(seconds, limit + 1.5);
        EXPECT_EQ(server.faults().taken("JXDownConfigJson") - takenBefore, 1) << "the fault met the request";
        server.faults().clearAll();
        EXPECT_FALSE(fetch(session, NSURLRequest(url("/common/qv/config.json"))).error) << "the session still serves";
    }
}

// A download whose size nobody announced is not held for as long as its cap would take at the
// minimum rate: a trickle ends it after the few megabytes' time a file of unknown size is allowed.
TEST_F(URLSessionTest, ATrickledDownloadOfUnannouncedSizeEndsLongBeforeItsCapWouldAllow)
{
    auto configuration = trustingConfiguration();
    configuration.timeoutIntervalForRequest = 0.5;
    configuration.timeoutIntervalForResource = 0.5;
    // A high rate keeps the test short, since the allowed size is divided by it: every 4 MiB
    // allowed adds one second to the base of 0.5.
    configuration.minimumTransferRate = 4 * 1024 * 1024;
    // The limit worked out below holds for a cap that is larger than the allowance for an unknown
    // size, so the test insists on the default one.
    ASSERT_EQ(configuration.maximumDownloadBytes, NSURLSessionConfiguration::kDefaultMaximumDownloadBytes);
    auto session = NSURLSession::sessionWithConfiguration(configuration);
    server.faults().set("JXDownConfigJson", faultOf(Fault::Kind::SlowBody));
    // Derived from the constant instead of written out, so the test follows when the allowance is
    // changed.
    double limit = configuration.timeoutIntervalForResource
        + static_cast<double>(NSURLSessionConfiguration::kUnannouncedDownloadBytes) / static_cast<double>(configuration.minimumTransferRate);
    Awaited<long> ended;
    auto started = std::chrono::steady_clock::now();
    session->downloadTaskWithURL(url("/common/qv/config.json"), [&](auto, auto, std::shared_ptr<NSError> error) { ended.set(error ? error->code() : 0); })->resume();
    EXPECT_EQ(ended.wait(limit + 3).value_or(0), NSURLErrorTimedOut);
    // An end before this point would mean that the idle limit or the bare base limit had fired,
    // not the one for unannounced sizes.
    EXPECT_GE(secondsSince(started), limit - 0.05);
    EXPECT_LT(secondsSince(started), limit + 1.5);
}

// An endless body at full speed, and a huge one whose length is announced: each fails as soon
// as it would pass its cap, the huge one before a byte of its body. A task may hold its reply
// below the session's cap.
TEST_F(URLSessionTest, RepliesOverTheirCapFailAsSoonAsTheyPassIt)
{
    auto configuration = trustingConfiguration();
    configuration.maximumReplyBytes = 256 * 1024;
    configuration.maximumDownloadBytes = 512 * 1024;
    auto session = NSURLSession::sessionWithConfiguration(configuration);
    struct Case {
        const char* name;
        bool download;
        // The size the client expects; with -1 the session's own cap applies.
        std::int64_t expects;
        std::int64_t cap;
    };
    // The lower of the expected size and the session's cap counts. A download that expects 102400
    // bytes stops there and not at 524288, while a data task that expects 1048576 is still held to
    // 262144: an expectation can lower the cap but not raise it.
    const Case cases[] = {
        { "data", false, -1, configuration.maximumReplyBytes },
        { "download", true, -1, configuration.maximumDownloadBytes },
        { "download expecting less", true, 100 * 1024, 100 * 1024 },
        { "data expecting more", false, 1024 * 1024, configuration.maximumReplyBytes },
    };
    for (auto kind : { Fault::Kind::FastBody, Fault::Kind::HugeBody }) {
        for (auto& c : cases) {
            bool download = c.download;
            SCOPED_TRACE(std::string(Fault::kindName(kind)) + " " + c.name);
            server.faults().set("JXDownConfigJson", faultOf(kind));
            Awaited<long> ended;
            std::string location;
            std::shared_ptr<NSURLSessionTask> task;
            if (download) {
                task = session->downloadTaskWithURL(url("/common/qv/config.json"), [&](std::optional<NSURL> file, auto, std::shared_ptr<NSError> error) {
                    // Written before the Awaited is set, so the test thread can read it once the
                    // wait returns.
                    location = file ? file->path() : "";
                    ended.set(error ? error->code() : 0);
                });
            } else {
                task = session->dataTaskWithURL(url("/common/qv/config.json"), [&](std::optional<Data> data, auto, std::shared_ptr<NSError> error) {
                    // A reply that was cut off must not be handed over as if it were whole.
                    EXPECT_FALSE(data);
                    ended.set(error ? error->code() : 0);
                });
            }
            // Has to be in place before the task is resumed, since a fast reply could pass the
            // lower cap right away.
            task->setCountOfBytesClientExpectsToReceive(c.expects);
            auto started = std::chrono::steady_clock::now();
            task->resume();
            EXPECT_EQ(ended.wait(10).value_or(0), NSURLErrorDataLengthExceedsMaximum);
            EXPECT_LT(secondsSince(started), 3);
            // The count may reach the cap but not pass it, even when the piece that would cross it
            // has arrived.
            EXPECT_LE(task->countOfBytesReceived(), c.cap);
            if (kind == Fault::Kind::FastBody) {
                // For the download without an expectation this asks for more than 262144 bytes,
                // which is the cap for data replies, so applying the wrong one of the two caps
                // would fail here.
                EXPECT_GT(task->countOfBytesReceived(), c.cap / 2) << "the cap, not a lower one, stopped it";
            }
            if (kind == Fault::Kind::HugeBody) {
                EXPECT_EQ(task->countOfBytesReceived(), 0) << "refused by its announced length";
            }
            EXPECT_TRUE(location.empty()) << "no file of a download that failed";
            EXPECT_EQ(task->error()->localizedDescription(), "The resource exceeds the maximum size.");
        }
    }
    server.faults().clearAll();
    EXPECT_FALSE(fetch(session, NSURLRequest(url("/common/qv/config.json"))).error) << "the session still serves";
}

// libcurl sends a request again on a new connection when the reused one turns out dead before
// any answer. That is harmless for a GET; a POST may have done its work already.
TEST_F(URLSessionTest, ARequestLostOnAReusedConnectionGoesAgainOnlyWhenItMayArriveTwice)
{
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration());
    struct Case {
        const char* method;
        long code;
        std::size_t arrivals;
    };
    // PUT is idempotent in HTTP as GET is, so both may arrive twice and end well. The POST has to
    // arrive once and report the lost connection to the caller, who alone can tell whether to
    // repeat it.
    const Case cases[] = {
        { "POST", NSURLErrorNetworkConnectionLost, 1 },
        { "PUT", 0, 2 },
        { "GET", 0, 2 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.method);
        // A first request leaves a connection to reuse.
        ASSERT_FALSE(fetch(session, NSURLRequest(url("/common/qv/config.json"))).error);
        // Forgets the first request, so that the arrivals counted below belong to the request
        // under test.
        server.recorder().clear();
        // Limited to one use: the repeat on the new connection has to get through.
        server.faults().set("JXDownConfigJson", faultOf(Fault::Kind::DropReused, 1));
        NSMutableURLRequest request(url("/common/qv/config.json"));
        request.setHTTPMethod(c.method);
        if (std::string(c.method) != "GET")
            request.setHTTPBody(Data::dataWithString(R"({"once": true})"));
        auto reply = fetch(session, request);
        EXPECT_EQ(errorCode(reply), c.code);
        // For PUT and GET the two entries are the request on the dropped connection and its
        // repeat; for POST only the first exists.
        EXPECT_EQ(server.recorder().entries("JXDownConfigJson").size(), c.arrivals);
        // A fault leaves the list once its uses are spent. One still listed would mean that the
        // request went out on a fresh connection and the case tested nothing.
        EXPECT_EQ(server.faults().toJson().size(), 0u) << "the drop met a reused connection";
    }
}

TEST_F(URLSessionTest, APostAfterTheServerClosedTheIdleConnectionGoesOnANewOne)
{
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration());
    ASSERT_FALSE(fetch(session, NSURLRequest(url("/common/qv/config.json"))).error);
    // Unlike the drop in the test above, this closes the connection before the POST is sent. The
    // server cannot have acted on it yet, so sending it on a new connection does not make it
    // arrive twice.
    server.closeIdleConnections();
    server.recorder().clear();
    NSMutableURLRequest request(url("/__control/echo"));
    request.setHTTPMethod("POST");
    request.setHTTPBody(Data::dataWithString("once"));
    auto reply = fetch(session, request);
    EXPECT_FALSE(reply.error) << reply.error->description();
    EXPECT_EQ(json(reply)["body"], "once");
}

// A server may send, after its answer on a kept-alive connection, a second one that nobody
// asked for. The next request must not take it for its own: a connection that has bytes
// waiting while it is idle is not used again, and the request goes on a new one.
TEST_F(URLSessionTest, AnAnswerNobodyAskedForIsNotTakenForTheNextRequests)
{
    auto session = NSURLSession::sessionWithConfiguration(trustingConfiguration());
    for (std::string method : { "GET", "POST" }) {
      for (bool tls : { true, false }) {
        SCOPED_TRACE(method + (tls ? " https" : " http"));
        // Picks the scheme for both requests of a pass, so that the second one could reuse the
        // connection of the first.
        auto at = [&](const std::string& path) { return tls ? url(path) : plainUrl(path); };
        auto trailing = faultOf(Fault::Kind::TrailingReply, 1);
        trailing.intervalSeconds = 0.05;
        // Set before the fault is handed over, so that the server's side and this test share one
        // gate.
        trailing.trailed = std::make_shared<FaultGate>();
        server.faults().set("JXDownConfigJson", trailing);
        auto first = fetch(session, NSURLRequest(at("/common/qv/config.json")));
        ASSERT_FALSE(first.error);
        EXPECT_TRUE(json(first).contains("qvdemo"));
        // Without this wait the next request could leave before the stray answer was on its way,
        // and the test would pass without meeting the situation.
        ASSERT_TRUE(trailing.trailed->waitFor(5)) << "the second answer went out";

        NSMutableURLRequest request(at("/__control/echo"));
        request.setHTTPMethod(method);
        if (method == "POST")
            request.setHTTPBody(Data::dataWithString("once"));
        auto next = fetch(session, request);
        ASSERT_FALSE(next.error) << next.error->description();
        // The echo repeats this request's own method and body, which tells it from an answer to
        // something else.
        EXPECT_EQ(json(next)["method"], method);
        EXPECT_EQ(json(next)["body"], method == "POST" ? "once" : "");
      }
    }
}

// A redirect may lead on to another host, never from HTTPS down to plain HTTP: that would send
// the request again, a POST's body with it, where anyone on the way can read it.
TEST(URLSessionRedirect, AnHttpsRequestIsNeverFollowedToPlainHttp)
{
    TestCertificateAuthority authority;
    ASSERT_TRUE(authority.generate());
    auto caFile = std::filesystem::path(NSTemporaryDirectory()) / "redirect-ca.pem";
    ASSERT_TRUE(authority.writeCaFile(caFile.string()));
    LocalHttpServer plain;
    LocalHttpServer secure(authority.serverCertificate(), authority.serverKey());
    // Counts what lands on the plain server, so a request that was wrongly sent down shows even if
    // its reply is discarded.
    std::atomic<int> plainArrivals { 0 };
    auto answer = [](const httplib::Request& request, httplib::Response& response) { response.set_content(request.body, "application/json"); };
    plain.routes().Post("/landing", [&](const httplib::Request& request, httplib::Response& response) {
        ++plainArrivals;
        answer(request, response);
    });
    // Status 307 keeps the method and the body, whereas clients commonly turn a POST into a GET on
    // a 302, and the landing routes answer POST only. The target is built when the request
    // arrives, because the port is not known until the server has started.
    plain.routes().Post("/hop", [&](const httplib::Request&, httplib::Response& response) { response.set_redirect(plain.url("/landing", "localhost"), 307); });
    secure.routes().Post("/landing", answer);
    secure.routes().Post("/down", [&](const httplib::Request&, httplib::Response& response) { response.set_redirect(plain.url("/landing"), 307); });
    secure.routes().Post("/across", [&](const httplib::Request&, httplib::Response& response) { response.set_redirect(secure.url("/landing", "localhost"), 307); });
    ASSERT_TRUE(plain.start());
    ASSERT_TRUE(secure.start());

    struct Case {
        const char* name;
        std::string url;
        long code;
        int plainArrivals;
    };
    const Case cases[] = {
        { "https to http", secure.url("/down"), NSURLErrorUnsupportedURL, 0 },
        { "https to https on another host", secure.url("/across"), 0, 0 },
        { "http to http on another host", plain.url("/hop"), 0, 1 },
    };
    auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    configuration.trustedCAFile = caFile.string();
    auto session = NSURLSession::sessionWithConfiguration(configuration);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, as the servers and the counter serve all of them.
        plainArrivals = 0;
        NSMutableURLRequest request(*NSURL::URLWithString(c.url));
        request.setHTTPMethod("POST");
        request.setHTTPBody(Data::dataWithString(R"({"user":"data"})"));
        auto reply = fetch(session, request);
        EXPECT_EQ(errorCode(reply), c.code);
        // A count of 0 in the first case shows that the request itself was held back, not merely
        // its answer.
        EXPECT_EQ(plainArrivals, c.plainArrivals);
        // The landing routes return the body they were sent, so only the cases that arrive have
        // one to compare.
        if (!c.code) {
            EXPECT_EQ(json(reply)["user"], "data") << "the body went along";
        }
    }
}
