/*
 * Runs downloads and uploads through ServerCommunicationManager against the fixture's test server.
 * Each test starts a transfer whose blocks store the outcome in an Awaited, blocks on wait(), and
 * then checks the file on disk, the reply, or what the server recorded of the request. Faults set
 * on the server under a request name replace its normal answer, and ReachabilityOverride makes the
 * network look down. Overrides, log sinks and faults outlive the call that set them, so a test has
 * to undo them before a later step relies on normal behaviour.
 */
#include "ServerClientFixture.h"

#include "Manager/QVDownloadManager.h"
#include "NSBundle+QVBluetoothUI.h"
#include "QVNetwork/QVBaseRequest.h"
#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/QVNetworkLog.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"
#include "network/ReachabilityOverride.h"

#include <atomic>

namespace {

// The outcome of one download: file on success, error on failure. Both stay empty when no block
// answered before the wait ended.
struct Download {
    std::optional<NSURL> file;
    std::shared_ptr<NSError> error;
};

class TransferTest : public ServerClientFixture {
protected:
    void SetUp() override
    {
        // The fixture goes first, because the firmware below is registered with its server.
        ServerClientFixture::SetUp();
        // 614400 bytes of the repeating alphabet, the last one being 't' (614399 % 26 = 19). Plain
        // letters are valid UTF-8, so contents() can read the file back for a direct comparison.
        for (std::size_t i = 0; i < 600 * 1024; ++i)
            firmware.push_back(static_cast<char>('a' + i % 26));
        MakerFirmware made;
        made.fileName = "band.bin";
        made.model = "QV-Band";
        made.softwareVersion = "2.0.0";
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its firmware.
        ASSERT_TRUE(server.addFirmware(made, firmware));
    }
    // Runs even when an ASSERT ended the test early, so a simulated outage cannot reach the next
    // test. One upload test leaves its override in place for this.
    void TearDown() override { ReachabilityOverride::clear(); }

    // The default name is the one registered in SetUp; any other name gives an address the server
    // has no firmware for.
    std::string firmwareUrl(const std::string& name = "band.bin") const { return server.httpsUrl() + "/firmware/" + name; }

    // Turns the block-based download into a blocking call. Exactly one of the two result blocks is
    // expected to set done; percentages are collected if progress is given and dropped if it is
    // null.
    Download download(const std::string& url, const std::optional<std::string>& path, std::vector<double>* progress = nullptr)
    {
        Awaited<Download> done;
        std::mutex mutex;
        client->downloadWithUrl(url, path,
            [&](double percent) {
                // Progress may arrive on another thread while the test thread is waiting, so the
                // vector is only touched under the lock.
                std::lock_guard lock(mutex);
                if (progress)
                    progress->push_back(percent);
            },
            [&](const NSURL& file) { done.set({ file, nullptr }); },
            [&](const std::shared_ptr<NSError>& error) { done.set({ std::nullopt, error }); });
        auto result = done.wait();
        // EXPECT and not ASSERT, since ASSERT can only be used in functions returning void. A
        // timeout is recorded as a failure and the caller gets an empty Download.
        EXPECT_TRUE(result);
        // Taking the lock once more lets a progress block that is still writing finish before the
        // caller reads the vector.
        std::lock_guard lock(mutex);
        return result.value_or(Download {});
    }

    // A file that cannot be read and bytes that are not UTF-8 both come back as an empty string,
    // so a comparison with known text fails in either case.
    static std::string contents(const std::string& path) { return Data::dataWithContentsOfFile(path).value_or(Data()).utf8String().value_or(""); }

    // Obtained while the test object is being built, which is before SetUp runs.
    std::shared_ptr<ServerCommunicationManager> client = ServerCommunicationManager::GetServerCommunication();
    std::string firmware;
};

} // namespace

TEST_F(TransferTest, DownloadReportsProgressAndReplacesAnExistingFile)
{
    auto path = NSHomeDirectory() + "/Documents/firmware/band.bin";
    NSFileManager::defaultManager().createDirectoryAtPath(NSHomeDirectory() + "/Documents/firmware", true);
    // Old content of a different length and text makes a download that left the file alone visible
    // below.
    Data::dataWithString("stale").writeToFile(path);

    std::vector<double> progress;
    auto result = download(firmwareUrl(), path, &progress);
    ASSERT_TRUE(result.file) << (result.error ? result.error->description() : "");
    EXPECT_EQ(result.file->path(), path);
    EXPECT_EQ(contents(path), firmware) << "the old file is replaced, not reported as the new one";
    // Must be fatal: back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    // Percentages may repeat but never fall, and the last one has to be the full 100.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 100.0);
    // Nothing waits between the success block and this check, so the client must have dropped the
    // finished task from its count by then.
    EXPECT_EQ(client->sendedTaskCount(), 0u);
}

TEST_F(TransferTest, DownloadWithoutPathGoesToANewCachesFile)
{
    // A missing path and an empty one mean the same: the client picks the file itself. Fetching
    // the same address twice shows that the second download gets its own name and does not
    // overwrite the first.
    auto first = download(firmwareUrl(), std::nullopt);
    auto second = download(firmwareUrl(), "");
    ASSERT_TRUE(first.file && second.file);
    EXPECT_NE(first.file->path(), second.file->path());
    auto caches = NSSearchPathForDirectoriesInDomains(NSCachesDirectory).front();
    EXPECT_TRUE(first.file->path().starts_with(caches + "/"));
    // The chosen name keeps the extension of the downloaded file, here that of band.bin.
    EXPECT_TRUE(first.file->path().ends_with(".bin"));
    EXPECT_EQ(contents(first.file->path()), firmware);
}

TEST_F(TransferTest, DownloadFailures)
{
    auto folder = NSHomeDirectory() + "/Documents/blocked";
    NSFileManager::defaultManager().createDirectoryAtPath(folder + "/target/inner", true);
    struct Case {
        const char* name;
        std::string url;
        std::optional<std::string> path;
        // Simulates a lost network for this case alone.
        bool unreachable;
    };
    // The cases fail at different stages, yet all must give the same user message. The last one
    // names a folder under /proc, where Linux lets nobody create one, so the destination fails and
    // not the server.
    const Case cases[] = {
        { "no such file on the server", firmwareUrl("missing.bin"), NSHomeDirectory() + "/missing.bin", false },
        { "not a URL", "not a url", std::nullopt, false },
        { "unreachable", firmwareUrl(), NSHomeDirectory() + "/x.bin", true },
        { "destination cannot be written", firmwareUrl(), std::string("/proc/qv-no-such-folder/band.bin"), false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unreachable)
            ReachabilityOverride::set(0);
        auto result = download(c.url, c.path);
        // Cleared before the checks, because a failing ASSERT would leave the loop and the next
        // case must start with the network up.
        ReachabilityOverride::clear();
        EXPECT_FALSE(result.file);
        // Fatal, since the next line dereferences the error.
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->localizedDescription(), "网络异常,请稍后再试");
        // A failed download may not leave a partial or empty file at the requested path. The case
        // without a path has no known place to look.
        if (c.path) {
            EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(*c.path));
        }
    }
}

// A JSON reply in place of the file (an error envelope, or any other answer) is no firmware:
// the download fails and the file already at the path stays as it was.
TEST_F(TransferTest, ADownloadAnsweredInPlaceOfTheFileFailsAndKeepsTheFileThere)
{
    auto path = NSHomeDirectory() + "/Documents/kept.bin";
    NSFileManager::defaultManager().createDirectoryAtPath(NSHomeDirectory() + "/Documents", true);
    for (const Fault& answer : { fault(Fault::Kind::Code, 500), fault(Fault::Kind::Code, 401), fault(Fault::Kind::MalformedJson),
             fault(Fault::Kind::JsonArray), fault(Fault::Kind::EmptyObject), fault(Fault::Kind::Unusable), fault(Fault::Kind::Http500) }) {
        // The code is part of the label because two rounds share the kind Code and differ only in
        // 500 and 401.
        SCOPED_TRACE(Fault::kindName(answer.kind) + std::string(" ") + std::to_string(answer.code));
        // Written anew in each round, so damage done by one answer cannot make the following
        // rounds fail too.
        Data::dataWithString("the firmware kept").writeToFile(path);
        server.faults().set("FirmwareDownload", answer);
        auto result = download(firmwareUrl(), path);
        EXPECT_FALSE(result.file);
        EXPECT_TRUE(result.error);
        EXPECT_EQ(contents(path), "the firmware kept");
    }
    // With the faults gone, the same address and path must work. This shows that the answers
    // caused the failures and that the kept file can still be replaced.
    server.faults().clearAll();
    auto result = download(firmwareUrl(), path);
    ASSERT_TRUE(result.file);
    EXPECT_EQ(contents(path), firmware);
}

TEST_F(TransferTest, DownloadManagerEscapesAndPassesResultsOn)
{
    std::vector<std::string> lines;
    std::mutex mutex;
    QVNetworkLog::setSink([&](const std::string& line) {
        // The sink may be called from a thread other than the test's, so the lines are collected
        // under a lock.
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    auto manager = std::make_shared<QVDownloadManager>();
    Awaited<std::string> saved;
    auto path = NSHomeDirectory() + "/via-manager.bin";
    manager->DownloadUrl(firmwareUrl(), path, [&](const NSURL& file) { saved.set(file.path()); }, nullptr);
    ASSERT_TRUE(saved.wait());
    // The test relies on wait() handing out the same value again on a second call.
    EXPECT_EQ(*saved.wait(), path);
    // A missing completion block is safe.
    manager->downloadUrl(firmwareUrl(), NSHomeDirectory() + "/quiet.bin", nullptr, nullptr, nullptr);
    // Without blocks there is nothing to wait on, so the file appearing on disk is the only sign
    // that the download worked.
    EXPECT_TRUE(waitFor([&] { return NSFileManager::defaultManager().fileExistsAtPath(NSHomeDirectory() + "/quiet.bin"); }));
    // The sink refers to the local lines and mutex, so it has to be removed before the test
    // returns.
    QVNetworkLog::setSink(nullptr);
    EXPECT_EQ(lines.front(), "start download file with fileurl: " + firmwareUrl());
}

TEST_F(TransferTest, DownloadWithRequestGivesTheSavedPathOrDownloadFailed)
{
    // Success is expected as 200 in both ret and statusCode; either failure gives ret 10 with
    // statusCode -1, so the two causes look alike to the caller.
    struct Case {
        const char* name;
        const char* requestName;
        bool reachable;
        int ret;
        int statusCode;
        const char* msg;
    };
    const Case cases[] = {
        { "tenant configuration", "JXDownConfigJson", true, 200, 200, "下载成功" },
        { "unreachable", "JXDownConfigJson", false, 10, -1, "下载失败" },
        { "no URL for the name", "TestNoSuchName", true, 10, -1, "下载失败" },
    };
    // Loads the table that turns request names into addresses. Without it JXDownConfigJson would
    // fail in the same way as the name that has no entry.
    RequestMap::shareInstance().addProtocolWithFilePath(qv_bluetoothPlistPathWihtName("QVBluetoothUIApi"));
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.reachable)
            ReachabilityOverride::set(0);
        auto request = QVBaseRequest::make();
        request->setRequestName(c.requestName);
        auto path = NSHomeDirectory() + "/Documents/config.json";
        Awaited<std::shared_ptr<QVBaseResponse>> done;
        // Success and failure both arrive through this one block, told apart only by the
        // response's fields.
        client->downloadWithRequest(request, path, nullptr,
            [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) { done.set(response); });
        auto response = done.wait();
        ReachabilityOverride::clear();
        ASSERT_TRUE(response);
        EXPECT_EQ((*response)->ret(), c.ret);
        EXPECT_EQ((*response)->statusCode(), c.statusCode);
        EXPECT_EQ((*response)->msg(), c.msg);
        EXPECT_FALSE((*response)->error()) << "a failed download carries no error record";
        if (c.ret == 200) {
            // The response carries the path of the saved file as bytes, not the downloaded
            // content; the content is read from the file on the next line.
            EXPECT_EQ(Data((*response)->data().get_binary()), Data::dataWithString(path));
            EXPECT_TRUE(parseJSON(contents(path))->contains("qvdemo"));
        }
    }
    // Entry 0 belongs to the first case, the one that reaches the server. Its empty query
    // contrasts with the requestToken that uploadFileWithRequest adds.
    EXPECT_TRUE(recorded("JXDownConfigJson")[0]["query"].get<std::string>().empty()) << "downloads are not signed";
}

// The tenant configuration is a JSON document like any reply: one larger than a reply may be,
// announced or not, fails with a line in the log and leaves the configuration saved before.
TEST_F(TransferTest, AnOversizedConfigurationDownloadFailsAndKeepsTheOneBefore)
{
    std::vector<std::string> lines;
    std::mutex mutex;
    QVNetworkLog::setSink([&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    RequestMap::shareInstance().addProtocolWithFilePath(qv_bluetoothPlistPathWihtName("QVBluetoothUIApi"));
    auto path = NSHomeDirectory() + "/Documents/jxConfing.json";
    NSFileManager::defaultManager().createDirectoryAtPath(NSHomeDirectory() + "/Documents", true);
    auto huge = fault(Fault::Kind::HugeBody);
    // One byte over the limit: with the 4194304 bytes named in the log line below, the body has
    // 4194305, the smallest size that must be refused.
    huge.bodyBytes = NSURLSessionConfiguration::kDefaultMaximumReplyBytes + 1;
    for (const Fault& oversized : { huge, fault(Fault::Kind::FastBody) }) {
        SCOPED_TRACE(Fault::kindName(oversized.kind));
        // Restored in each round, so both oversized answers are tested against an intact earlier
        // configuration.
        Data::dataWithString(R"({"qvdemo": {"kept": true}})").writeToFile(path);
        server.faults().set("JXDownConfigJson", oversized);
        auto request = QVBaseRequest::make();
        request->setRequestName("JXDownConfigJson");
        Awaited<std::shared_ptr<QVBaseResponse>> done;
        client->downloadWithRequest(request, path, nullptr,
            [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) { done.set(response); });
        auto response = done.wait();
        ASSERT_TRUE(response);
        EXPECT_EQ((*response)->ret(), 10);
        EXPECT_EQ((*response)->msg(), "下载失败");
        EXPECT_TRUE(contents(path) == R"({"qvdemo": {"kept": true}})") << "the configuration before was replaced";
        // Held only to the end of the round. If it were kept during the next download, the sink
        // would block on it.
        std::lock_guard lock(mutex);
        ASSERT_FALSE(lines.empty());
        // Looking at the last line right after the response requires the client to log the refusal
        // before it calls the completion block.
        EXPECT_NE(lines.back().find("JXDownConfigJson"), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find("larger than the 4194304 bytes"), std::string::npos) << lines.back();
    }
    QVNetworkLog::setSink(nullptr);
}

TEST_F(TransferTest, UploadWithRequestSendsTheFirstPartOrLogs)
{
    std::vector<std::string> lines;
    QVNetworkLog::setSink([&](const std::string& line) { lines.push_back(line); });
    // Atomic because a completion may come from a thread other than the test's.
    std::atomic<int> completions { 0 };
    auto counted = [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>&) { ++completions; };

    // Three requests under one name: the first has no part, the second has a string where a part
    // is expected, and the third is well formed. The first two must each log a line and stop.
    auto empty = QVBaseRequest::make();
    empty->setRequestName("QVReportTimezoneRequest");
    client->uploadWithRequest(empty, nullptr, counted);
    auto malformed = QVBaseRequest::make();
    malformed->setRequestName("QVReportTimezoneRequest");
    malformed->binaryDataArray().push_back("not a part");
    client->uploadWithRequest(malformed, nullptr, counted);
    auto sent = QVBaseRequest::make();
    sent->setRequestName("QVReportTimezoneRequest");
    sent->addBinaryValue(Data::dataWithString(R"({"zone":"Asia/Tokyo"})"), "file", "zone.json", std::nullopt);
    Awaited<std::shared_ptr<QVBaseResponse>> done;
    client->uploadWithRequest(sent, nullptr, [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<QVBaseResponse>& response) { done.set(response); });

    auto response = done.wait();
    QVNetworkLog::setSink(nullptr);
    ASSERT_TRUE(response);
    // Checked after the real upload has come back, which gives a stray completion time to show up.
    EXPECT_EQ(completions, 0) << "nothing to upload: completed is never called";
    // Comparing the whole vector fixes the order of the two messages and also shows that the valid
    // upload logged nothing.
    EXPECT_EQ(lines, (std::vector<std::string> { "上传的内容为空~~！！！", "上传的数据设置格式不正确~~！！！" }));
    auto entries = recorded("QVReportTimezoneRequest");
    // A single entry means the two refused requests never reached the server.
    ASSERT_EQ(entries.size(), 1u);
    // The part is sent as the bare request body, without multipart framing around it.
    EXPECT_EQ(entries[0]["body"], R"({"zone":"Asia/Tokyo"})");
    EXPECT_EQ(entries[0]["headers"]["Content-Type"], "application/json;text/json;text/javascript;text/html;text/plain;charset=UTF-8");
    // A refusal by the server is still a response, so completed is called with it.
    EXPECT_EQ((*response)->ret(), -1) << "unsigned, so the server refuses it";
}

TEST_F(TransferTest, UploadFileWithRequestIsSignedAndReportsProgress)
{
    auto request = QVBaseRequest::make();
    request->setRequestName("QVReportTimezoneRequest");
    // The padding is an ordinary string value, so the body remains valid JSON although it is
    // larger than 256 KiB.
    std::string body = R"({"zone":"Europe/Kyiv","pad":")" + std::string(256 * 1024, 'x') + "\"}";
    std::vector<double> progress;
    std::mutex mutex;
    struct Reply {
        long code;
        std::string msg;
    };
    Awaited<Reply> done;
    client->uploadFileWithRequest(request, Data::dataWithString(body), "ignored",
        [&](double percent) {
            std::lock_guard lock(mutex);
            progress.push_back(percent);
        },
        [&](long code, const std::string& msg, const Value&) { done.set({ code, msg }); }, nullptr);
    auto reply = done.wait();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, 200) << reply->msg;
    std::lock_guard lock(mutex);
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 100.0);
    // Unlike uploadWithRequest, this call signs the request, and the token travels in the query.
    EXPECT_NE(recorded("QVReportTimezoneRequest")[0]["query"].get<std::string>().find("requestToken="), std::string::npos);

    // With the network down the failure block must be called even though the progress and
    // completion blocks are null.
    ReachabilityOverride::set(0);
    Awaited<std::shared_ptr<NSError>> failed;
    client->uploadFileWithRequest(QVBaseRequest::make(), Data::dataWithString("x"), "", nullptr, nullptr,
        [&](const std::shared_ptr<NSURLSessionTask>&, const std::shared_ptr<NSError>& error) { failed.set(error); });
    ASSERT_TRUE(failed.wait());
}

TEST_F(TransferTest, UploadFileWithUrlReadsTheEnvelope)
{
    struct Reply {
        long code;
        std::string msg;
    };
    Awaited<Reply> done;
    // Takes a full address in place of a request name; code and message come from the server's
    // JSON envelope.
    client->uploadFileWithUrl(server.httpUrl() + "/logan/upload.json?fileDate=2025-06-15", Value(), Data::dataWithString("log bytes"), "", nullptr,
        [&](long code, const std::string& msg, const Value&) { done.set({ code, msg }); }, nullptr);
    auto reply = done.wait();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, 200) << reply->msg;

    Awaited<std::shared_ptr<NSError>> failed;
    // Port 1 on the loopback host normally has no listener, so the connection itself fails without
    // any reachability override.
    client->uploadFileWithUrl("https://127.0.0.1:1/x", Value(), Data::dataWithString("x"), "", nullptr, nullptr,
        [&](const std::shared_ptr<NSError>& error) { failed.set(error); });
    ASSERT_TRUE(failed.wait());
    EXPECT_EQ((*failed.wait())->localizedDescription(), "网络异常,请稍后再试");
}

TEST_F(TransferTest, CancelStopsADownload)
{
    Fault slow = fault(Fault::Kind::Delay);
    slow.delaySeconds = 5;
    server.faults().set("FirmwareDownload", slow);
    Awaited<std::shared_ptr<NSError>> failed;
    auto path = NSHomeDirectory() + "/cancelled.bin";
    auto requestId = client->downloadWithUrl(firmwareUrl(), path, nullptr, nullptr, [&](const std::shared_ptr<NSError>& error) { failed.set(error); });
    // Waits until the task is counted, so that the cancel hits a transfer already under way.
    ASSERT_TRUE(waitFor([&] { return client->sendedTaskCount() == 1; }));
    client->cancelRequestWithRequestId(requestId);
    // The limit of 4 stays below the delay of 5, so an error that arrives in time comes from the
    // cancel and not from the late answer.
    auto error = failed.wait(4);
    ASSERT_TRUE(error);
    // -999 is NSURLErrorCancelled, which lets callers tell a cancel from a network failure.
    EXPECT_EQ((*error)->code(), -999);
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(path));
}
