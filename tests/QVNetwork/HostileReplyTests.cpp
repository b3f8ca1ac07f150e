#include "ServerClientFixture.h"

#include "../network/LocalHttpServer.h"

#include "QVNetwork/QVBaseRequest.h"
#include "QVNetwork/QVBaseResponse.h"
#include "QVNetwork/ServerCommunicationManager.h"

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
