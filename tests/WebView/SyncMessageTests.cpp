#include "BridgePageFixture.h"
#include "WebView/JSBridge/QVJBBridgeInstanceCache.h"
#include "WebView/JSBridge/QVJBSyncMessageSchemeGenerator.h"
#include "WebView/JSBridge/QVSyncJSMessageCallProtocl.h"
#include "foundation/NSString.h"

#include <gtest/gtest.h>

namespace {

using SyncMessageTest = BridgePageFixture;

unsigned long schemeNumber(const std::string& scheme)
{
    return std::stoul(scheme.substr(std::string("qvjbsyncmessage").size()));
}

// A request the way the page program makes it.
NSURLRequest syncRequest(const std::string& scheme, const std::string& messageHeader)
{
    NSURLRequest request(*NSURL::URLWithString(scheme + "://"));
    request.setValue(messageHeader, "message");
    return request;
}

std::string encodedMessage(const Value& message)
{
    static const auto ascii = NSCharacterSet::characterSetWithCharactersInString("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    return *stringByAddingPercentEncodingWithAllowedCharacters(toJSONString(message), ascii);
}

TEST(SyncMessageSchemes, EachEngineGetsTheNextNumberAndIsFoundByItsScheme)
{
    auto first = QVJavascriptBatchBridge::make();
    auto second = QVJavascriptBatchBridge::make();
    auto n = schemeNumber(first->syncMessageScheme());
    EXPECT_EQ(first->syncMessageScheme(), "qvjbsyncmessage" + std::to_string(n));
    EXPECT_EQ(second->syncMessageScheme(), "qvjbsyncmessage" + std::to_string(n + 1));

    auto& cache = QVJBBridgeInstanceCache::shareInstance();
    EXPECT_EQ(cache.bridgeForSyncMessageScheme(first->syncMessageScheme()), first);
    EXPECT_EQ(cache.bridgeForSyncMessageScheme(uppercaseString(second->syncMessageScheme())), second);
    EXPECT_EQ(cache.bridgeForSyncMessageScheme(""), nullptr);
    EXPECT_TRUE(QVSyncJSMessageCallProtocl::canInitWithRequest(syncRequest("QVJBSyncMessage" + std::to_string(n), "")));
    EXPECT_FALSE(QVSyncJSMessageCallProtocl::canInitWithRequest(syncRequest("qvjbsyncmessage" + std::to_string(n + 100), "")));

    // Gone engines find nothing, and their numbers are not given again.
    auto scheme = second->syncMessageScheme();
    second.reset();
    EXPECT_EQ(cache.bridgeForSyncMessageScheme(scheme), nullptr);
    EXPECT_EQ(QVJavascriptBatchBridge::make()->syncMessageScheme(), "qvjbsyncmessage" + std::to_string(n + 2));
}

TEST_F(SyncMessageTest, ASynchronousCallWithChineseTextRoundTripsThroughThePage)
{
    std::vector<Value> calls;
    m_bridge->registerSyncHandler("profile", [&](const std::optional<Value>& data) -> std::optional<Value> {
        EXPECT_TRUE(RunLoop::isMainThread());
        calls.push_back(data.value_or("absent"));
        return Value { { "name", "张三" }, { "echo", data.value_or(nullptr) }, { "list", { 1, "二", nullptr } } };
    });
    m_bridge->registerSyncHandler("list", [](const std::optional<Value>&) -> std::optional<Value> { return Value::array({ "a", "乙" }); });
    loadPage();

    Value data { { "text", "中文 \"引号\" 'single' \\ \n \u2028 🙂" }, { "n", 1.5 } };
    auto reply = script("QVJavascriptBridge.callSyncHandler('profile', " + data.dump() + ")");
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, (Value { { "name", "张三" }, { "echo", data }, { "list", { 1, "二", nullptr } } }));
    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('profile')['echo']"), Value(nullptr));
    EXPECT_EQ(calls, (std::vector<Value> { data, "absent" }));
    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('list', 1)"), Value::array({ "a", "乙" }));
}

TEST_F(SyncMessageTest, ACallReachesOnlyItsOwnEngine)
{
    // The page's engine is number f; engine 10f shares its digits as a prefix.
    auto f = schemeNumber(m_bridge->base()->syncMessageScheme());
    std::vector<std::shared_ptr<QVJavascriptBatchBridge>> others;
    std::map<std::string, int> reached;
    auto who = [&reached](std::string scheme) {
        return [&reached, scheme](const std::optional<Value>&) -> std::optional<Value> {
            ++reached[scheme];
            return Value { { "engine", scheme } };
        };
    };
    m_bridge->registerSyncHandler("who", who(m_bridge->base()->syncMessageScheme()));
    while (others.empty() || schemeNumber(others.back()->syncMessageScheme()) < 10 * f) {
        others.push_back(QVJavascriptBatchBridge::make());
        others.back()->syncMessageHandlers()["who"] = who(others.back()->syncMessageScheme());
    }
    std::string own = m_bridge->base()->syncMessageScheme();
    std::string tenfold = "qvjbsyncmessage" + std::to_string(10 * f);
    loadPage();

    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('who', null)"), (Value { { "engine", own } }));
    EXPECT_EQ(reached, (std::map<std::string, int> { { own, 1 } }));

    // Another engine's scheme reaches that engine only.
    auto header = encodedMessage(Value { { "handlerName", "who" } });
    auto raw = script("(function () { var r = new XMLHttpRequest(); r.open('GET', '" + tenfold + "://', false); r.setRequestHeader('message', '" + header
        + "'); r.send(); return JSON.parse(r.responseText); })()");
    EXPECT_EQ(raw, (Value { { "engine", tenfold } }));
    EXPECT_EQ(reached, (std::map<std::string, int> { { own, 1 }, { tenfold, 1 } }));
}

TEST_F(SyncMessageTest, ADeadEngineAMissingHandlerOrNoReplyGiveTheErrorReply)
{
    m_bridge->registerSyncHandler("nothing", [](const std::optional<Value>&) -> std::optional<Value> { return std::nullopt; });
    m_bridge->registerSyncHandler("fine", [](const std::optional<Value>&) -> std::optional<Value> { return Value { { "ok", true } }; });
    auto dead = QVJavascriptBatchBridge::make();
    dead->syncMessageHandlers()["fine"] = [](const std::optional<Value>&) -> std::optional<Value> { return Value::object(); };
    std::string deadScheme = dead->syncMessageScheme();
    dead.reset();
    std::string own = m_bridge->base()->syncMessageScheme();

    struct Case {
        const char* what;
        std::string scheme;
        std::string header;
    };
    const Case cases[] = {
        { "dead engine", deadScheme, encodedMessage(Value { { "handlerName", "fine" } }) },
        { "missing handler", own, encodedMessage(Value { { "handlerName", "missing" } }) },
        { "nil reply", own, encodedMessage(Value { { "handlerName", "nothing" }, { "data", 1 } }) },
        { "no header", own, "" },
        { "header not JSON", own, "%7Bnot" },
        { "message not an object", own, encodedMessage(Value::array({ "fine" })) },
    };
    for (const auto& c : cases) {
        auto reply = QVSyncJSMessageCallProtocl::replyForRequest(syncRequest(c.scheme, c.header));
        auto* error = std::get_if<std::shared_ptr<NSError>>(&reply);
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ((*error)->domain(), "com.QVJavascriptBatchBridge") << c.what;
        EXPECT_EQ((*error)->code(), -1) << c.what;
        EXPECT_EQ((*error)->userInfo(), (Value { { "msg", "无返回数据" } })) << c.what;
    }
    auto good = QVSyncJSMessageCallProtocl::replyForRequest(syncRequest(own, encodedMessage(Value { { "handlerName", "fine" } })));
    ASSERT_TRUE(std::holds_alternative<std::string>(good));
    EXPECT_EQ(std::get<std::string>(good), "{\n  \"ok\": true\n}");

    // In the page: the call gives null, and a request to the dead scheme fails.
    loadPage();
    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('missing', 1)"), Value(nullptr));
    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('nothing', 1)"), Value(nullptr));
    EXPECT_EQ(script("(function () { var r = new XMLHttpRequest(); r.open('GET', '" + deadScheme
                  + "://', false); try { r.send(); return 'sent ' + r.status; } catch (e) { return e.name; } })()"),
        Value("NetworkError"));
    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('fine')"), (Value { { "ok", true } }));
}

TEST_F(SyncMessageTest, AHandlerThatSendsToItsWaitingPageDoesNotBlockIt)
{
    m_bridge->registerSyncHandler("notify", [&](const std::optional<Value>& data) -> std::optional<Value> {
        m_bridge->callHandler("record", data);
        return Value { { "queued", true } };
    });
    loadPage();
    EXPECT_EQ(script("JSON.stringify([QVJavascriptBridge.callSyncHandler('notify', 'x'), events.length])"), Value(R"([{"queued":true},1])"));
    ASSERT_TRUE(pageReaches("events.length == 2"));
    EXPECT_EQ(script("events[1]"), Value("x"));
}

} // namespace
