/*
 * Runs a MakerServer inside the test process, talks to it over its HTTPS and HTTP ports, and
 * checks the effects both in the replies and in the server's store, recorder and fault table.
 * Failures come in two forms that the tests keep apart: an HTTP status such as 404 or 405, and a
 * code within a JSON envelope sent with status 200. Faults are set under a request name, through
 * the control path or on the server object, and later requests of that name meet them.
 */
#include "MakerClient.h"

#include "maker-server/MakerServer.h"
#include "maker-server/RequestSignature.h"
#include "support/WaitUntil.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Gives each test a server of its own, started before the test body, so accounts, records and
// faults of one test do not reach the next. The client keeps a reference to the server and is
// therefore declared after it.
class MakerServerTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can take a running server
    // for granted.
    void SetUp() override { ASSERT_TRUE(server.start(&error)) << error; }

    // Reads the record through the control path, as an outside program would, one JSON value to a
    // line. A line that does not parse comes back as a discarded value and still counts towards
    // the size.
    std::vector<nlohmann::json> recordedLines()
    {
        auto reply = client.control("GET", "/requests");
        std::vector<nlohmann::json> lines;
        std::istringstream text(reply.body);
        for (std::string line; std::getline(text, line);)
            lines.push_back(nlohmann::json::parse(line, nullptr, false));
        return lines;
    }

    MakerServer server;
    MakerClient client { server };
    std::string error;
};

// Gives 0 for a reply that is no JSON object or has no code, a value that matches none of the
// codes the tests expect.
int codeOf(const MakerClient::Reply& reply)
{
    return reply.json.is_object() ? reply.json.value("code", 0) : 0;
}

} // namespace

TEST_F(MakerServerTest, ServesHttpsWithItsTestCaAndPlainHttp)
{
    EXPECT_GT(server.httpsPort(), 0);
    EXPECT_NE(server.httpsPort(), server.httpPort());
    std::ifstream ca(server.caFile());
    std::string firstLine;
    std::getline(ca, firstLine);
    EXPECT_EQ(firstLine, "-----BEGIN CERTIFICATE-----");

    auto reply = client.get("/common/qv/config.json");
    // Fatal, because the next line indexes into the JSON and needs a real reply.
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json["qvdemo"]["modules"]["step"], "0.0.1");

    httplib::Client plain("127.0.0.1", server.httpPort());
    auto result = plain.Get("/common/qv/config.json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(client.post("/common/qv/config.json", "").status, 200) << "a file fetch ignores the request's method";

    auto environment = server.environment();
    // The order matters to this check: the CA file comes first in the list and the log host last.
    EXPECT_EQ(environment.front(), std::make_pair(std::string("QV_CA_FILE"), server.caFile()));
    EXPECT_EQ(environment.back(), std::make_pair(std::string("QV_LOG_HOST"), server.httpUrl()));
}

TEST_F(MakerServerTest, TenantLoginIssuesAccountsAndTokens)
{
    nlohmann::json data;
    auto token = client.login("host-user-1", &data);
    ASSERT_FALSE(token.empty());
    // The login hands out the user id as a JSON number, while the device requests below send it as
    // text.
    EXPECT_TRUE(data["userId"].is_number_integer());
    EXPECT_TRUE(data["needInfo"].is_boolean());
    EXPECT_EQ(data["associatedId"], "host-user-1");
    EXPECT_FALSE(data.value("businessToken", "").empty());

    nlohmann::json again;
    // A second login with the same associated id finds the account again but draws a new token, so
    // the first token now gives 401 and the second 200.
    auto second = client.login("host-user-1", &again);
    EXPECT_EQ(again["userId"], data["userId"]) << "the same associated id is the same account";
    EXPECT_NE(second, token);
    EXPECT_EQ(codeOf(client.send("QVGetHistoryDevices", { { "userId", std::to_string(data["userId"].get<long>()) } }, token)), 401)
        << "a later login replaces the access token";
    EXPECT_EQ(codeOf(client.send("QVGetHistoryDevices", { { "userId", std::to_string(data["userId"].get<long>()) } }, second)), 200);
}

TEST_F(MakerServerTest, TenantLoginRefusals)
{
    auto tenant = server.store().tenants().front();
    // The sign covers the timestamp, so one fixed value serves all cases; the valid case shows
    // that the server takes it as it stands.
    std::string timestamp = "1750000000000";
    auto sign = RequestSignature::tenantSign({ timestamp, "1.0", tenant.appKey, tenant.appSecret });
    auto leading = [&](const std::string& signValue, const std::string& appKey) {
        return "?api_sign=" + signValue + "&api_timestamp=" + timestamp + "&api_version=1.0&api_appKey=" + appKey;
    };
    struct Case {
        const char* what;
        std::string leading;
        nlohmann::json body;
        int code;
    };
    // The valid case runs first and creates account "a". The last case therefore asks for "new",
    // since with notCreate set an existing account would not give 404. The case without api
    // parameters still carries a proper request signature, as send() adds one, so its 400 comes
    // from the tenant check.
    const Case cases[] = {
        { "valid", leading(sign, tenant.appKey), { { "associatedId", "a" }, { "notCreate", false } }, 200 },
        { "sign over another secret", leading(RequestSignature::tenantSign({ timestamp, "1.0", tenant.appKey, "other" }), tenant.appKey), { { "associatedId", "a" } }, 403 },
        { "unknown app key", leading(sign, "nobody"), { { "associatedId", "a" } }, 403 },
        { "no api parameters", "", { { "associatedId", "a" } }, 400 },
        { "no associated id", leading(sign, tenant.appKey), { { "associatedId", "" }, { "notCreate", false } }, 400 },
        { "unknown account not created", leading(sign, tenant.appKey), { { "associatedId", "new" }, { "notCreate", true } }, 404 },
    };
    for (auto& c : cases)
        EXPECT_EQ(codeOf(client.send("QVNewAccountAuthorize", c.body, "", c.leading)), c.code) << c.what;
}

TEST_F(MakerServerTest, BadSignaturesAndTokensGetClearEnvelopes)
{
    // There is no query at all here, so the signature is missing. The refusal is an envelope with
    // code 4001 under HTTP status 200.
    auto unsigned_ = client.post("/device-rest/device/history", R"({"userId": "1"})");
    EXPECT_EQ(unsigned_.status, 200);
    EXPECT_EQ(codeOf(unsigned_), 4001);
    EXPECT_NE(unsigned_.json.value("msg", "").find("signature"), std::string::npos);

    auto query = MakerClient::signedQuery("");
    // Overwrites the first digit of ts, which is four characters past the start of "&ts=". A time
    // of 1750000000 becomes 9750000000 and no longer fits the token computed from the old one.
    auto tampered = query.replace(query.find("&ts=") + 4, 1, "9");
    EXPECT_EQ(codeOf(client.post("/device-rest/device/history" + tampered, "{}")), 4001);

    // The signature is good in this request and the next, so these refusals come from later
    // checks: an empty access token gives 401, and a body that is an array instead of an object
    // gives 400.
    EXPECT_EQ(codeOf(client.send("QVGetHistoryDevices", { { "userId", "1" } }, "")), 401) << "device requests need a logged-in account";
    EXPECT_EQ(codeOf(client.post("/device-rest/device/history" + MakerClient::signedQuery(""), "[1, 2]")), 400);
    // A wrong method on a known path and an unknown path are answered by HTTP status, not by an
    // envelope.
    auto wrongMethod = client.get("/device-rest/device/history" + MakerClient::signedQuery(""));
    EXPECT_EQ(wrongMethod.status, 405);
    EXPECT_EQ(client.get("/nowhere").status, 404);
}

TEST_F(MakerServerTest, RecordsEveryRequestAsJsonLines)
{
    auto body = nlohmann::json { { "zone", "Asia/Shanghai" }, { "mac", "" }, { "model", "" }, { "ts", 1 } };
    client.send("QVUploadTimezone", body);
    client.get("/step/0.0.1/home.html?userId=1");

    auto lines = recordedLines();
    // Two requests were sent, and the control request that fetched the record adds no third line.
    ASSERT_EQ(lines.size(), 2u) << "control requests are not recorded";
    auto& first = lines[0];
    EXPECT_TRUE(first["time"].is_number());
    EXPECT_GE(first["handledSeconds"].get<double>(), 0.0) << "how long the server worked on it";
    EXPECT_EQ(first["method"], "POST");
    EXPECT_EQ(first["path"], "/sdk/timezone");
    EXPECT_EQ(first["query"].get<std::string>().find("requestId="), 0u) << "the raw query text";
    // This is the default content type of MakerClient::post(), recorded as it was sent.
    EXPECT_EQ(first["headers"]["Content-Type"], "application/json;charset=UTF-8");
    // Compared as parsed JSON because send() writes the body with indentation, so the recorded
    // text differs from a compact dump.
    EXPECT_EQ(nlohmann::json::parse(first["body"].get<std::string>()), body);
    EXPECT_EQ(first["name"], "QVUploadTimezone");
    // A page is recorded under one shared name whatever its path, and its query is stored without
    // the question mark.
    EXPECT_EQ(lines[1]["name"], "DataPage");
    EXPECT_EQ(lines[1]["query"], "userId=1");

    EXPECT_EQ(server.recorder().entries("QVUploadTimezone").size(), 1u);
    // Clearing goes through the control path and is checked on the recorder itself, which shows
    // that both work on the same entries.
    client.control("DELETE", "/requests");
    EXPECT_TRUE(server.recorder().entries().empty());
}

TEST(MakerServerRecording, AppendsToTheRecordFile)
{
    // The process id in the name keeps test runs at the same time out of each other's file.
    auto file = std::filesystem::temp_directory_path() / ("maker-record-" + std::to_string(::getpid()) + ".jsonl");
    MakerServer::Options options;
    options.recordFile = file.string();
    {
        // The server lives only in this block, so it has been destroyed by the time the file is
        // read.
        MakerServer server(options);
        ASSERT_TRUE(server.start());
        MakerClient(server).get("/common/qv/config.json");
    }
    std::ifstream input(file);
    std::string line;
    ASSERT_TRUE(std::getline(input, line));
    EXPECT_EQ(nlohmann::json::parse(line)["name"], "JXDownConfigJson");
    std::filesystem::remove(file);
}

TEST_F(MakerServerTest, AppliesEachFaultToItsRequestName)
{
    const nlohmann::json body { { "zone", "UTC" } };
    struct Case {
        const char* fault;
        int status;
        std::function<void(const MakerClient::Reply&)> check;
    };
    // Status 0 is how MakerClient reports that no response came, which is what a dropped
    // connection leads to. Note the two kinds of 500: http500 changes the HTTP status, while the
    // code kind keeps status 200 and puts 500 in the envelope.
    const Case cases[] = {
        { R"({"kind": "drop"})", 0, [](const auto&) {} },
        { R"({"kind": "http500"})", 500, [](const auto&) {} },
        { R"({"kind": "code", "code": 401, "msg": "token expired"})", 200, [](const auto& reply) {
             EXPECT_EQ(reply.json["code"], 401);
             EXPECT_EQ(reply.json["msg"], "token expired");
         } },
        { R"({"kind": "code", "code": 500})", 200, [](const auto& reply) { EXPECT_EQ(reply.json["code"], 500); } },
        { R"({"kind": "malformed"})", 200, [](const auto& reply) { EXPECT_TRUE(reply.json.is_discarded()); } },
        { R"({"kind": "array"})", 200, [](const auto& reply) { EXPECT_TRUE(reply.json.is_array()); } },
        { R"({"kind": "reply", "reply": {"code": 200, "data": {"canned": true}}})", 200, [](const auto& reply) {
             EXPECT_EQ(reply.json["data"]["canned"], true);
         } },
        { R"({"kind": "empty"})", 200, [](const auto& reply) { EXPECT_EQ(reply.json, nlohmann::json::object()); } },
        { R"({"kind": "unusable"})", 200, [](const auto& reply) {
             // The envelope claims success but its data is a string, so a caller that looks at the
             // code alone would go on to misread it.
             EXPECT_EQ(reply.json["code"], 200);
             EXPECT_TRUE(reply.json["data"].is_string());
         } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.fault);
        auto fault = nlohmann::json::parse(c.fault);
        // The name is added here so that the cases hold only what differs. Every round sets its
        // fault under the same name, and the new one takes the place of the one before.
        fault["name"] = "QVUploadTimezone";
        ASSERT_EQ(client.control("POST", "/faults", fault.dump()).status, 200);
        auto reply = client.send("QVUploadTimezone", body);
        EXPECT_EQ(reply.status, c.status);
        c.check(reply);
        // The recorder notes the fault even for a dropped request, where the client itself saw no
        // reply.
        EXPECT_EQ(server.recorder().entries().back()["fault"], fault["kind"]);
        EXPECT_EQ(codeOf(client.send("QVReportTimezoneRequest", body)), 200) << "other names are untouched";
    }
    // Deleting without a name clears the table, and the request that failed in each round above
    // succeeds again.
    client.control("DELETE", "/faults");
    EXPECT_EQ(codeOf(client.send("QVUploadTimezone", body)), 200);
}

TEST_F(MakerServerTest, DelayAndCountedFaults)
{
    Fault delay;
    delay.kind = Fault::Kind::Delay;
    delay.delaySeconds = 0.3;
    // The fault serves one request, so the first fetch below is slow and the second is not.
    delay.times = 1;
    server.faults().set("JXDownConfigJson", delay);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(client.get("/common/qv/config.json").status, 200);
    // The steady clock does not jump when the system time is set, so the comparison measures the
    // wait alone.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    started = std::chrono::steady_clock::now();
    client.get("/common/qv/config.json");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300)) << "a fault for one request is used up";
    // A used-up fault leaves the table; it does not stay behind with a count of zero.
    EXPECT_TRUE(server.faults().toJson().empty());

    // Three ways to be refused: an unknown kind, no request name, and the code kind without a code
    // to send.
    EXPECT_EQ(client.control("POST", "/faults", R"({"name": "X", "kind": "teleport"})").status, 400);
    EXPECT_EQ(client.control("POST", "/faults", R"({"kind": "drop"})").status, 400);
    EXPECT_EQ(client.control("POST", "/faults", R"({"name": "X", "kind": "code"})").status, 400);
}

TEST_F(MakerServerTest, AHugeBodyIsAWholeEnvelopeOfItsSizeAndTrickleKindsNeedAPositiveInterval)
{
    // The fault is limited to one request, and 1048576 bytes is 1 MiB.
    ASSERT_EQ(client.control("POST", "/faults", R"({"name": "JXDownConfigJson", "kind": "hugebody", "bytes": 1048576, "times": 1})").status, 200);
    auto reply = client.get("/common/qv/config.json");
    EXPECT_EQ(reply.status, 200);
    // The size asked for is that of the whole body, envelope included, and the result still parses
    // as JSON.
    EXPECT_EQ(reply.body.size(), 1048576u);
    EXPECT_EQ(reply.json["code"], 200);
    EXPECT_EQ(server.recorder().entries().back()["fault"], "hugebody");

    // An interval of 0 and a negative size are refused when the fault is set, before any request
    // could meet them. An interval of 0.5 is accepted and can be read back from the table.
    EXPECT_EQ(client.control("POST", "/faults", R"({"name": "X", "kind": "slowbody", "interval": 0})").status, 400);
    EXPECT_EQ(client.control("POST", "/faults", R"({"name": "X", "kind": "hugebody", "bytes": -1})").status, 400);
    EXPECT_EQ(client.control("POST", "/faults", R"({"name": "X", "kind": "slowheaders", "interval": 0.5})").status, 200);
    EXPECT_EQ(server.faults().toJson()["X"]["interval"], 0.5);
}

TEST_F(MakerServerTest, StopsPromptlyWhileADelayedRequestOrAnIdleConnectionIsOpen)
{
    // This client lives to the end of the test, so its kept-alive connection is still open when
    // the server stops.
    httplib::Client idle("127.0.0.1", server.httpPort());
    idle.set_keep_alive(true);
    ASSERT_TRUE(idle.Get("/common/qv/config.json"));

    Fault delay;
    // Thirty seconds is far beyond the 2 second bound below, so the test passes only if stop()
    // cuts the delay short.
    delay.delaySeconds = 30;
    server.faults().set("JXDownConfigJson", delay);
    std::thread waiting([&] {
        httplib::Client slow("127.0.0.1", server.httpPort());
        // The client would wait longer than the delay lasts, so its own timeout cannot be what
        // ends the request.
        slow.set_read_timeout(60, 0);
        slow.Get("/common/qv/config.json");
    });
    // Stopping earlier could miss the delayed request altogether. The idle client's fetch is not
    // in this count, since it came before the fault was set.
    ASSERT_TRUE(waitUntil([&] { return server.faults().taken("JXDownConfigJson") == 1; })) << "the request reached the server";
    auto started = std::chrono::steady_clock::now();
    // Read before stop(), to have the path at hand once the folder should be gone.
    auto state = server.stateDirectory();
    server.stop();
    // The join is inside the timed span, so the waiting client must be released promptly too, not
    // just stop() return.
    waiting.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_FALSE(std::filesystem::exists(state)) << "a temporary state folder goes with the server";
}

TEST_F(MakerServerTest, ControlPathSeedsAndReads)
{
    auto device = client.control("POST", "/devices", R"({"qrcode": "QR-1", "mac": "aa:bb", "model": "QV657"})");
    ASSERT_EQ(device.status, 200);
    EXPECT_FALSE(device.json.value("id", "").empty());
    // Read from the store directly, which shows that a device posted on the control path lands
    // where the server looks devices up by QR code.
    EXPECT_EQ(server.store().deviceByQrcode("QR-1").value()["model"], "QV657");

    nlohmann::json configuration { { "qvdemo", { { "modules", { { "sleep", "2.1.0" } } } } } };
    EXPECT_EQ(client.control("PUT", "/tenant-config", configuration.dump()).status, 200);
    // The configuration that was put is served whole, with nothing left of the one served before.
    EXPECT_EQ(client.get("/common/qv/config.json").json, configuration);

    auto echo = client.control("GET", "/echo?setCookie=accessToken%3Dt1%3B%20Path%3D%2F");
    EXPECT_EQ(echo.json["method"], "GET");
    EXPECT_EQ(client.control("GET", "/nothing").status, 404);
    // The file name climbs out of its folder with "..", and the upload is refused with 400.
    EXPECT_EQ(client.control("POST", "/firmware", R"({"model": "M", "softwareVersion": "V2", "fileName": "../x.bin"})").status, 400);
}

TEST_F(MakerServerTest, DataPagesUseTheBridgeAndReadTheUsersRecords)
{
    // The weight page is called perfect.html where the others are home.html, and the check after
    // the loop confirms that /weight has no home.html.
    const char* paths[] = { "/step/0.0.1/home.html", "/sleep/2.1.0/home.html", "/heartRate/0.0.1/home.html",
        "/aerobic/0.0.1/home.html", "/bloodpressure/0.0.1/home.html", "/weight/0.0.1/perfect.html" };
    for (auto* path : paths) {
        auto page = client.get(path);
        EXPECT_EQ(page.status, 200) << path;
        EXPECT_NE(page.body.find("window.QVJavascriptBridgeDidSetUp"), std::string::npos) << path;
        EXPECT_NE(page.body.find("setNavigationBarTitle"), std::string::npos) << path;
    }
    EXPECT_EQ(client.get("/weight/0.0.1/home.html").status, 404);
    // The version is a single path segment, so "a/b" in its place matches no page.
    EXPECT_EQ(client.get("/step/a/b/home.html").status, 404);
    EXPECT_EQ(client.get("/sportsAppWebViews/webpack/simple_page/test.html").status, 200);

    auto token = client.login("pages");
    // The record is stored for the account behind the token; the page's own request below finds it
    // by the same token and request name.
    ASSERT_EQ(codeOf(client.send("QVUploadBtDeviceWeight", { { "recordList", { { { "id", "r1" }, { "weight", 61.5 } } } } }, token)), 200);
    auto records = client.get("/pages/api/records?name=QVUploadBtDeviceWeight&accessToken=" + token);
    ASSERT_EQ(codeOf(records), 200);
    ASSERT_EQ(records.json["data"]["list"].size(), 1u);
    EXPECT_EQ(records.json["data"]["list"][0]["weight"], 61.5);
    // With a token that belongs to no account the answer is an envelope with code 401, not an
    // empty list.
    EXPECT_EQ(codeOf(client.get("/pages/api/records?name=QVUploadBtDeviceWeight&accessToken=wrong")), 401);
}

TEST_F(MakerServerTest, BarIconsAreADotOrTheShareSignInTheColourNamed)
{
    // A colour is exactly six hex digits, in either case: "2f7cf" is one short and "zzzzzz" is not
    // hex. The name before the dash must be "share", or be left out for the plain dot.
    struct IconCase {
        const char* path;
        int status;
    } cases[] = {
        { "/icons/2f7cf6.png", 200 },
        { "/icons/share-2f7cf6.png", 200 },
        { "/icons/share-E5484D.png", 200 },
        { "/icons/share-2f7cf.png", 404 },
        { "/icons/share-zzzzzz.png", 404 },
        { "/icons/share.png", 404 },
        { "/icons/other-2f7cf6.png", 404 },
    };
    for (const auto& icon : cases)
        EXPECT_EQ(client.get(icon.path).status, icon.status) << icon.path;
    // The steps page's share button shows the sign, not a bare dot of its colour.
    EXPECT_NE(client.get("/icons/share-2f7cf6.png").body, client.get("/icons/2f7cf6.png").body);
    EXPECT_NE(client.get("/step/0.0.1/home.html").body.find("/icons/share-2f7cf6.png"), std::string::npos);
}

TEST_F(MakerServerTest, StoresUploadedLogs)
{
    // Log uploads come over plain HTTP without a signature. The body is the raw log, and the date,
    // app and device travel in headers.
    httplib::Client plain("127.0.0.1", server.httpPort());
    httplib::Headers headers { { "fileDate", "2025-06-15" }, { "appId", "com.example.host" }, { "deviceId", "100001" } };
    auto result = plain.Post("/logan/upload.json", headers, std::string(1000, 'x'), "application/octet-stream");
    ASSERT_TRUE(result);
    EXPECT_EQ(nlohmann::json::parse(result->body)["code"], 200);
    auto logs = server.store().logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["fileDate"], "2025-06-15");
    EXPECT_EQ(logs[0]["deviceId"], "100001");
    EXPECT_EQ(logs[0]["size"], 1000);
    // The store's entry names a file on disk, and that file holds all 1000 bytes that were sent.
    EXPECT_EQ(std::filesystem::file_size(logs[0]["file"].get<std::string>()), 1000u);

    // An empty upload is refused by the code in the envelope, so the body is parsed here as well.
    auto empty = plain.Post("/logan/upload.json", "", "application/octet-stream");
    EXPECT_EQ(nlohmann::json::parse(empty->body)["code"], 400);
}
