#include "ServerClientFixture.h"

#include "support/LocalHttpServer.h"

#include "QVNetwork/QVBaseRequest.h"
#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"

namespace {

// A request to a server of the test's own, read as the client reads every JSON reply.
class LocalRequest : public QVBaseRequest {
public:
    explicit LocalRequest(std::string url) : m_url(std::move(url)) { setRequestHttpPost(); }
    std::optional<std::string> requestUrl() const override { return m_url; }
    std::string responseName() const override { return "QVJSonResponse"; }

private:
    std::string m_url;
};

// A download sent as the request map's downloads are: a GET.
class LocalDownloadRequest : public LocalRequest {
public:
    explicit LocalDownloadRequest(std::string url) : LocalRequest(std::move(url)) { setRequestHttpGet(); }
};

struct Answer {
    bool completed { false };
    std::shared_ptr<QVBaseResponse> response;
};

} // namespace

// A reply that nests its arrays a million levels deep is a megabyte: the client takes it as a
// reply that is no JSON, as it would one with a syntax error, and serves the next request.
TEST(HostileReplyTest, AReplyNestedAMillionLevelsDeepIsNoJson)
{
    constexpr std::size_t depth = 1'000'000;
    LocalHttpServer server;
    server.routes().Post("/deep", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(depth, '[') + std::string(depth, ']'), "application/json");
    });
    server.routes().Post("/sound", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"code":200,"msg":"ok","data":{}})", "application/json");
    });
    ASSERT_TRUE(server.start());
    auto client = ServerCommunicationManager::GetServerCommunication();
    auto send = [&](const std::string& path) {
        Awaited<Answer> outcome;
        client->sendRequestCompleteWithResponseFailureWithResponse(std::make_shared<LocalRequest>(server.url(path)),
            [&](const auto&, const std::shared_ptr<QVBaseResponse>& response) { outcome.set({ true, response }); },
            [&](const auto&, const std::shared_ptr<QVBaseResponse>& response) { outcome.set({ false, response }); });
        auto result = outcome.wait();
        EXPECT_EQ(outcome.count(), 1u);
        return result.value_or(Answer {});
    };

    auto deep = send("/deep");
    ASSERT_TRUE(deep.response);
    EXPECT_TRUE(deep.completed) << "classified like any reply that is no JSON";
    EXPECT_TRUE(deep.response->data().is_null());
    EXPECT_EQ(deep.response->ret(), QVResponseRetFailure);

    auto sound = send("/sound");
    ASSERT_TRUE(sound.response);
    EXPECT_EQ(sound.response->ret(), QVResponseRetSuccess);
}

// A download answered with another status than 200 has not the file: no content, not modified,
// a part of it, or a redirect that leads nowhere. Both download forms fail, and the file already
// at the path stays as it was.
TEST(HostileReplyTest, ADownloadAnsweredWithoutTheWholeFileFailsAndKeepsTheFileThere)
{
    struct Case {
        const char* path;
        int status;
    };
    const Case cases[] = { { "/empty", 204 }, { "/partial", 206 }, { "/nowhere", 302 }, { "/unchanged", 304 } };
    LocalHttpServer server;
    for (const Case& c : cases) {
        server.routes().Get(c.path, [status = c.status](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            if (status == 206) {
                response.set_header("Content-Range", "bytes 0-3/600");
                response.set_content("part", "application/octet-stream");
            }
        });
    }
    ASSERT_TRUE(server.start());
    auto client = ServerCommunicationManager::GetServerCommunication();
    auto file = NSHomeDirectory() + "/Documents/kept.bin";
    NSFileManager::defaultManager().createDirectoryAtPath(NSHomeDirectory() + "/Documents", true);
    auto kept = [&] { return Data::dataWithContentsOfFile(file).value_or(Data()).utf8String().value_or(""); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Data::dataWithString("the file kept").writeToFile(file);
        Awaited<bool> byUrl;
        client->downloadWithUrl(server.url(c.path), file, nullptr, [&](const NSURL&) { byUrl.set(true); },
            [&](const std::shared_ptr<NSError>&) { byUrl.set(false); });
        EXPECT_EQ(byUrl.wait(), std::optional<bool>(false));
        EXPECT_EQ(kept(), "the file kept");

        Awaited<int> byRequest;
        client->downloadWithRequest(std::make_shared<LocalDownloadRequest>(server.url(c.path)), file, nullptr,
            [&](const auto&, const std::shared_ptr<QVBaseResponse>& response) { byRequest.set(response->ret()); });
        EXPECT_EQ(byRequest.wait(), std::optional<int>(QVResponseRetInvalidData));
        EXPECT_EQ(kept(), "the file kept");
    }
}
