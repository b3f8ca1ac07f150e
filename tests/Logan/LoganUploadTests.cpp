/*
 * Uploads one day's log file to a local test server and checks both what the server stored and the
 * error the caller gets. The fixture starts the server and initialises logging before each test. A
 * test then writes lines, flushes them and reads the day's name from the file listing, which is
 * the date an upload asks for. The upload helper makes the asynchronous call synchronous by
 * running the main run loop until the completion arrives. A null error means success, so failures
 * are told apart by domain and code.
 */
#include "Logan/Logan.h"

#include "LoganTestSupport.h"

#include "dispatch/RunLoop.h"
#include "maker-server/MakerServer.h"
#include "network/NSURLError.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class LoganUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server or an initialised log.
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        ASSERT_TRUE(loganInit(Data::dataWithString(kLoganTestKey), Data::dataWithString(kLoganTestIV), 10485760));
    }

    // The error the upload completed with, on the main queue; fails the test on a time-out.
    std::shared_ptr<NSError> upload(const std::string& url, const std::string& date, const std::string& deviceId = "100001")
    {
        // Completion needs its own flag: a successful upload leaves the result null, so waiting
        // for a non-null result would run into the time-out.
        bool done = false;
        std::shared_ptr<NSError> result;
        loganUpload(url, date, "com.example.host", "", deviceId, [&](std::shared_ptr<NSError> error) {
            EXPECT_TRUE(RunLoop::isMainThread());
            result = std::move(error);
            done = true;
        });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 20)) << "the upload never completed";
        return result;
    }

    std::string uploadURL() const { return server.httpUrl() + "/logan/upload.json"; }

    MakerServer server;
};

std::string fileBytes(const std::string& path)
{
    // Binary mode and stream buffer iterators keep whitespace and line ends as they are. A file
    // that cannot be opened gives an empty string, so equal results alone do not show that both
    // files exist.
    std::ifstream input(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

TEST_F(LoganUpload, TheServerStoresTheDaysFileWithItsMetadata)
{
    for (int i = 0; i < 20; ++i)
        logan(2, "uploaded line " + std::to_string(i));
    loganFlush();
    // Reading begin() needs at least one entry in the listing, which is why lines are written and
    // flushed before it.
    std::string date = loganAllFilesInfo().begin()->first;
    // Left unflushed: the upload writes what is pending first.
    logan(2, "uploaded line 20");

    std::shared_ptr<NSError> error = upload(uploadURL(), date);
    ASSERT_FALSE(error) << error->localizedDescription();

    auto logs = server.store().logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["fileDate"], date);
    EXPECT_EQ(logs[0]["appId"], "com.example.host");
    EXPECT_EQ(logs[0]["unionId"], "");
    EXPECT_EQ(logs[0]["deviceId"], "100001");
    std::string stored = logs[0]["file"].get<std::string>();
    std::filesystem::path local = std::filesystem::path(std::getenv("QV_HOME")) / "Library" / "Caches" / "LoganLogs" / date;
    EXPECT_EQ(fileBytes(stored), fileBytes(local));
    auto texts = decodeLog(stored).contents();
    // 20 flushed lines and the pending one make 21; with 20 here, the upload would have sent the
    // file without its pending line.
    ASSERT_EQ(texts.size(), 21u);
    EXPECT_EQ(texts.back(), "uploaded line 20");
}

TEST_F(LoganUpload, ReportsWhyAnUploadFailed)
{
    logan(1, "something");
    loganFlush();
    std::string date = loganAllFilesInfo().begin()->first;

    struct Failure {
        const char* name;
        std::string url;
        std::string date;
        std::string deviceId;
        const char* domain;
        long code;
    };
    // Each row spoils one argument and keeps the others usable, so the expected code can be traced
    // to that argument. The date is the day just written, which has a file.
    const Failure failures[] = {
        { "no file that day", uploadURL(), "2001-01-01", "1", LoganErrorDomain, LoganErrorNoLogFile },
        { "not a day", uploadURL(), "../../etc", "1", LoganErrorDomain, LoganErrorNoLogFile },
        { "not a URL", "not a url", date, "1", LoganErrorDomain, LoganErrorBadArgument },
        { "line break in a field", uploadURL(), date, "1\r\nX-Injected: 1", LoganErrorDomain, LoganErrorBadArgument },
        { "no such path", server.httpUrl() + "/logan/missing.json", date, "1", LoganErrorDomain, LoganErrorRejected },
        { "nobody listening", "http://127.0.0.1:1/logan/upload.json", date, "1", NSURLErrorDomain, NSURLErrorCannotConnectToHost },
    };
    for (const Failure& failure : failures) {
        std::shared_ptr<NSError> error = upload(failure.url, failure.date, failure.deviceId);
        ASSERT_TRUE(error) << failure.name;
        EXPECT_EQ(error->domain(), failure.domain) << failure.name;
        EXPECT_EQ(error->code(), failure.code) << failure.name << ": " << error->localizedDescription();
    }
    EXPECT_TRUE(server.store().logs().empty());
}

TEST_F(LoganUpload, OnlyTheEnvelopesCode200ConfirmsAnUpload)
{
    logan(1, "something");
    loganFlush();
    std::string date = loganAllFilesInfo().begin()->first;

    struct Reply {
        Fault::Kind kind;
        int code;
        bool confirmed;
    };
    const Reply replies[] = {
        { Fault::Kind::MalformedJson, 0, false },
        { Fault::Kind::JsonArray, 0, false },
        { Fault::Kind::EmptyObject, 0, false },
        { Fault::Kind::Code, 500, false },
        { Fault::Kind::Code, 401, false },
        { Fault::Kind::Unusable, 0, true },
    };
    for (const Reply& reply : replies) {
        SCOPED_TRACE(Fault::kindName(reply.kind) + std::string(" ") + std::to_string(reply.code));
        Fault fault;
        fault.kind = reply.kind;
        fault.code = reply.code;
        // The same day's file is sent once per reply. A refused upload must therefore leave the
        // file in place, or the next round would end with LoganErrorNoLogFile instead of
        // LoganErrorRejected.
        server.faults().set("LoganUpload", fault);
        std::shared_ptr<NSError> error = upload(uploadURL(), date);
        EXPECT_EQ(!error, reply.confirmed);
        if (error) {
            EXPECT_EQ(error->domain(), LoganErrorDomain);
            EXPECT_EQ(error->code(), LoganErrorRejected) << error->localizedDescription();
        }
    }
}

}
