/*
 * Checks device and tenant login and the timezone report against the fixture's server, both by
 * what the callbacks deliver and by what the server recorded. A login signs its parameters, then
 * leaves the user id and access token in the shared account service and in the user defaults,
 * where later requests find the token. The tests therefore compare three places after a login: the
 * callback's values, the account service and the stored defaults.
 */
#include "ServerClientFixture.h"

#include "QVAuthorization/Framework/QVAuthorizeTool.h"
#include "QVAuthorization/Framework/QVReportTimezoneRequest.h"
#include "QVAuthorization/Public/QVAuthAccountService.h"
#include "QVAuthorization/Public/QVAuthorization.h"
#include "QVNetwork/QVBaseRequest.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/NSUserDefaults.h"
#include "maker-server/RequestSignature.h"
#include "network/ReachabilityOverride.h"

namespace {

// A default Login, user id 0 and no token, is also what a refused login delivers, so it does not
// by itself show that the callback ran.
struct Login {
    unsigned long userId;
    std::optional<std::string> accessToken;
};

class QVAuthorizationTest : public ServerClientFixture {
protected:
    // The override is static state, so it is cleared here even when a test ends early.
    void TearDown() override { ReachabilityOverride::clear(); }

    // Waits for the callback and hands its values back as a result. If none comes, the expectation
    // fails and the caller gets a default Login.
    Login login(const std::string& associatedId, const std::string& appSecret = "qvdemo-app-secret")
    {
        Awaited<Login> done;
        QVAuthorization::sharedInstance().authorizeDevice("qvdemo-app-key", appSecret, associatedId,
            [&](unsigned long userId, const std::optional<std::string>& token) { done.set({ userId, token }); });
        auto result = done.wait();
        EXPECT_TRUE(result);
        return result.value_or(Login {});
    }

    static std::string storedToken() { return NSUserDefaults::standardUserDefaults().stringForKey("vk_token").value_or("<none>"); }
};

} // namespace

TEST(QVAuthorizeToolTest, SignatureIgnoresKeyOrder)
{
    // Both objects hold the same four values under different keys, so equal signatures show that
    // the keys play no part.
    Value one { { "api_timestamp", "1700000000000" }, { "api_version", "1.0" }, { "api_appKey", "key" }, { "api_appSecret", "secret" } };
    Value other { { "z", "key" }, { "a", "secret" }, { "m", "1.0" }, { "b", "1700000000000" } };
    auto sign = QVAuthorizeTool::generateSignWithDiction(one);
    EXPECT_EQ(sign, QVAuthorizeTool::generateSignWithDiction(other));
    // The values are sorted as text and joined: "1.0" comes before "1700000000000" because "."
    // sorts before "7", then "key" and "secret".
    EXPECT_EQ(sign, QVAuthorizeTool::md5("1.01700000000000keysecret"));
    EXPECT_EQ(sign, RequestSignature::tenantSign({ "key", "secret", "1.0", "1700000000000" })) << "the server's own rule agrees";
    // UTF-16 order puts a supplementary character before U+FF5E, unlike UTF-8 byte order.
    EXPECT_EQ(QVAuthorizeTool::generateSignWithDiction(Value { { "a", "～" }, { "b", "😀" } }), QVAuthorizeTool::md5("😀～"));
    EXPECT_EQ(QVAuthorizeTool::generateSignWithDiction(Value::object()), QVAuthorizeTool::md5(""));
}

TEST_F(QVAuthorizationTest, LoginStoresTheAccountAndNeverSendsTheSecret)
{
    auto result = login("host-user-1");
    ASSERT_TRUE(result.accessToken);
    EXPECT_FALSE(result.accessToken->empty());
    EXPECT_GT(result.userId, 0u);

    auto& account = QVAuthAccountService::sharedInstance();
    EXPECT_EQ(account.userId(), result.userId);
    EXPECT_EQ(account.accessToken(), *result.accessToken);
    EXPECT_EQ(account.associatedId(), "host-user-1");
    EXPECT_EQ(storedToken(), *result.accessToken);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("vk_userId"), static_cast<long long>(result.userId));

    auto entries = recorded("QVNewAccountAuthorize");
    ASSERT_EQ(entries.size(), 1u);
    auto query = entries[0]["query"].get<std::string>();
    auto body = entries[0]["body"].get<std::string>();
    EXPECT_EQ(query.find("qvdemo-app-secret"), std::string::npos);
    EXPECT_EQ(body.find("qvdemo-app-secret"), std::string::npos);
    EXPECT_TRUE(query.starts_with("api_sign=")) << query;
    // The 14 skips the text "api_timestamp=" and the 13 takes a time in milliseconds. Ending in
    // 000 means that it was cut to whole seconds.
    auto stamp = query.substr(query.find("api_timestamp=") + 14, 13);
    EXPECT_TRUE(stamp.ends_with("000")) << stamp;
    // The comparison is exact, so any further member in the body fails it.
    EXPECT_EQ(*parseJSON(body), (Value { { "associatedId", "host-user-1" }, { "notCreate", false } }));

    // Later requests carry the token.
    auto next = QVBaseRequest::make();
    next->setRequestName("QVGetProductInfoList");
    next->setRequestHttpPost();
    Awaited<long> code;
    ServerCommunicationManager::GetServerCommunication()->sendRequestCompleteFailure(next, [&](long got, const std::string&, const Value&) { code.set(got); }, nullptr);
    EXPECT_EQ(code.wait(), 200);
}

TEST_F(QVAuthorizationTest, OtherCodesLeaveTheStoreAndTransportFailureClearsIt)
{
    auto first = login("host-user-2");
    ASSERT_TRUE(first.accessToken);

    // A wrong secret: the server refuses the signature with 403.
    auto refused = login("host-user-2", "wrong-secret");
    // A refusal delivers no token at all and leaves the one from the first login stored.
    EXPECT_EQ(refused.userId, 0u);
    EXPECT_FALSE(refused.accessToken);
    EXPECT_EQ(storedToken(), *first.accessToken);

    // 200 without a user id: 0 with the token.
    server.faults().set("QVNewAccountAuthorize", [] {
        Fault reply;
        reply.kind = Fault::Kind::Reply;
        reply.reply = { { "code", 200 }, { "msg", "ok" }, { "data", { { "accessToken", "T-NO-USER" } } } };
        return reply;
    }());
    auto partial = login("host-user-2");
    EXPECT_EQ(partial.userId, 0u);
    EXPECT_EQ(partial.accessToken, "T-NO-USER");
    server.faults().clearAll();

    // The override covers this one login only; the request further down has to reach the server
    // again.
    ReachabilityOverride::set(0);
    auto failed = login("host-user-2");
    ReachabilityOverride::clear();
    // Unlike a refusal, a transport failure delivers an empty token instead of none, and
    // overwrites the stored token and user id with "" and 0.
    EXPECT_EQ(failed.userId, 0u);
    EXPECT_EQ(failed.accessToken, "");
    EXPECT_EQ(storedToken(), "");
    EXPECT_EQ(QVAuthAccountService::sharedInstance().userId(), 0u);

    // So the next request of any kind goes out with an empty access token.
    auto next = QVBaseRequest::make();
    next->setRequestName("QVReportTimezoneRequest");
    next->setRequestHttpPost();
    next->addStringValue("UTC", "zone");
    Awaited<long> code;
    ServerCommunicationManager::GetServerCommunication()->sendRequestCompleteFailure(next, [&](long got, const std::string&, const Value&) { code.set(got); }, nullptr);
    EXPECT_EQ(code.wait(), 200);
    EXPECT_TRUE(recorded("QVReportTimezoneRequest").back()["query"].get<std::string>().ends_with("&accessToken="));
}

TEST_F(QVAuthorizationTest, TenantAuthorizeCarriesItsFixedRequestIdFirst)
{
    Awaited<Login> done;
    QVAuthorization::sharedInstance().authorize(1, 7, std::string("host-user-3"),
        [&](unsigned long userId, const std::optional<std::string>& token) { done.set({ userId, token }); });
    auto result = done.wait();
    ASSERT_TRUE(result);
    EXPECT_GT(result->userId, 0u);
    auto query = recorded("QVAccountAuthorize")[0]["query"].get<std::string>();
    // The signing step adds a requestId of its own, so the name occurs twice and the fixed one has
    // to stay in front.
    EXPECT_TRUE(query.starts_with("requestId=orwurzdfs&requestId=")) << query;
}

TEST_F(QVAuthorizationTest, TimezoneReportSendsTheMacWithoutColons)
{
    QVReportTimezoneRequest request(std::string("AA:BB:CC:00:11:22"), std::string("QV-Band"));
    EXPECT_EQ(request.dataDict()["mac"], "AABBCC001122");
    EXPECT_EQ(request.dataDict()["model"], "QV-Band");
    // Time and zone depend on where and when the test runs, so only their types are checked.
    EXPECT_TRUE(request.dataDict()["ts"].is_number_unsigned());
    EXPECT_TRUE(request.dataDict()["zone"].is_string());
    QVReportTimezoneRequest bare(std::nullopt, std::nullopt);
    EXPECT_FALSE(bare.dataDict().contains("mac"));

    // The model comes first here but second in the request's constructor. Both are optional
    // strings, so swapping them would still compile.
    QVAuthorization::sharedInstance().reportTimezone(std::string("QV-Band"), std::string("AA:BB:CC:00:11:22"));
    // The call takes no callback, so the test watches the server's record until the report shows
    // up.
    ASSERT_TRUE(waitFor([&] { return !recorded("QVReportTimezoneRequest").empty(); }));
    EXPECT_EQ(parseJSON(recorded("QVReportTimezoneRequest")[0]["body"].get<std::string>())->value("mac", ""), "AABBCC001122");
}
