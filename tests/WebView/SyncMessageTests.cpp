/*
 * Checks synchronous calls from a page to the host: the page sends an XHR to a scheme owned by one
 * engine, the message travels percent-encoded in a request header, and the reply body is JSON.
 * Some checks go through QVJavascriptBridge.callSyncHandler in a loaded page, others write the
 * request by hand with syncRequest or rawSyncCall. Handlers are registered before the page that
 * calls them loads, and counters they capture show whether a call got as far as a handler. Two
 * outcomes besides success are kept apart: a request that fails with an error, and a message
 * turned down with a reason in the reply.
 */
#include "BridgePageFixture.h"
#include "WebView/JSBridge/QVJBBridgeInstanceCache.h"
#include "WebView/JSBridge/QVJBSyncMessageSchemeGenerator.h"
#include "WebView/JSBridge/QVSyncJSMessageCallProtocl.h"
#include "foundation/NSString.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using SyncMessageTest = BridgePageFixture;

// A request the way the page program makes it, from a page of the origin.
NSURLRequest syncRequest(const std::string& scheme, const std::string& messageHeader, const std::optional<std::string>& origin)
{
    // Nothing follows the "://": the scheme alone picks the engine, and the handler name and data
    // are in the header.
    NSURLRequest request(*NSURL::URLWithString(scheme + "://"));
    request.setValue(messageHeader, "message");
    request.setValue(origin, "Origin");
    return request;
}

std::string encodedMessage(const Value& message)
{
    // With just ASCII letters and digits left as they are, {"handlerName":"who"} becomes
    // %7B%22handlerName%22%3A%22who%22%7D. No quote or backslash survives, so rawSyncCall can
    // paste the result into a single-quoted script string.
    static const auto ascii = NSCharacterSet::characterSetWithCharactersInString("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    return *stringByAddingPercentEncodingWithAllowedCharacters(toJSONString(message), ascii);
}

// An XHR of the page to the scheme with the message header: the reply's text, or the error's
// name.
std::string rawSyncCall(const std::string& scheme, const std::string& header)
{
    // The false given to open makes the request synchronous, so send either returns with the reply
    // in place or throws. The header is pasted in unescaped and must hold no single quote or
    // backslash.
    return "(function () { var r = new XMLHttpRequest(); r.open('GET', '" + scheme + "://', false); r.setRequestHeader('message', '" + header
        + "'); try { r.send(); return r.responseText; } catch (e) { return e.name; } })()";
}

TEST(SyncMessageSchemes, EachEngineGetsAnUnguessableSchemeOfItsOwn)
{
    auto first = QVJavascriptBatchBridge::make();
    auto second = QVJavascriptBatchBridge::make();
    // regex_match has to match the whole string, so the scheme is the prefix plus exactly 32
    // lowercase hex digits, which is room for 128 bits.
    const std::regex form("qvjbsyncmessage[0-9a-f]{32}");
    EXPECT_TRUE(std::regex_match(first->syncMessageScheme(), form)) << first->syncMessageScheme();
    EXPECT_TRUE(std::regex_match(second->syncMessageScheme(), form)) << second->syncMessageScheme();
    EXPECT_NE(first->syncMessageScheme(), second->syncMessageScheme());

    auto& cache = QVJBBridgeInstanceCache::shareInstance();
    EXPECT_EQ(cache.bridgeForSyncMessageScheme(first->syncMessageScheme()), first);
    // URL schemes ignore case, so a lookup in capitals has to find the same engine as the
    // lowercase form.
    EXPECT_EQ(cache.bridgeForSyncMessageScheme(uppercaseString(second->syncMessageScheme())), second);
    EXPECT_EQ(cache.bridgeForSyncMessageScheme(""), nullptr);
    EXPECT_TRUE(QVSyncJSMessageCallProtocl::canInitWithRequest(syncRequest(uppercaseString(first->syncMessageScheme()), "", std::nullopt)));
    // The right prefix is not enough: this scheme belongs to no engine, so the protocol must leave
    // the request alone.
    EXPECT_FALSE(QVSyncJSMessageCallProtocl::canInitWithRequest(syncRequest("qvjbsyncmessage1", "", std::nullopt)));

    // Gone engines find nothing.
    auto scheme = second->syncMessageScheme();
    // The scheme was copied first because the engine that owned it is gone after this line. The
    // null lookup that follows also shows that the cache does not keep an engine alive.
    second.reset();
    EXPECT_EQ(cache.bridgeForSyncMessageScheme(scheme), nullptr);
}

TEST_F(SyncMessageTest, ASynchronousCallWithChineseTextRoundTripsThroughThePage)
{
    std::vector<Value> calls;
    m_bridge->registerSyncHandler("profile", [&](const std::optional<Value>& data) -> std::optional<Value> {
        EXPECT_TRUE(RunLoop::isMainThread());
        // Absent data is recorded as "absent" but echoed as null, so the list of calls can tell a
        // call without data from one that passed null.
        calls.push_back(data.value_or("absent"));
        return Value { { "name", "张三" }, { "echo", data.value_or(nullptr) }, { "list", { 1, "二", nullptr } } };
    });
    m_bridge->registerSyncHandler("list", [](const std::optional<Value>&) -> std::optional<Value> { return Value::array({ "a", "乙" }); });
    loadPage();

    // Each odd character strains a different step: quotes, backslash and newline need JSON
    // escapes, U+2028 counts as a line terminator in JavaScript, and the emoji is a surrogate pair
    // there but four bytes in UTF-8.
    Value data { { "text", "中文 \"引号\" 'single' \\ \n \u2028 🙂" }, { "n", 1.5 } };
    // The dumped JSON is pasted in as a JavaScript expression, so the page gets a real object and
    // has to encode it again for the header.
    auto reply = script("QVJavascriptBridge.callSyncHandler('profile', " + data.dump() + ")");
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, (Value { { "name", "张三" }, { "echo", data }, { "list", { 1, "二", nullptr } } }));
    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('profile')['echo']"), Value(nullptr));
    EXPECT_EQ(calls, (std::vector<Value> { data, "absent" }));
    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('list', 1)"), Value::array({ "a", "乙" }));
}

TEST_F(SyncMessageTest, ACallReachesOnlyItsOwnEngine)
{
    std::map<std::string, int> reached;
    // Makes a handler that keeps its own copy of the scheme and counts in the shared map. An entry
    // appears on the first call, so comparing the whole map also proves that no other engine was
    // reached.
    auto who = [&reached](std::string scheme) {
        return [&reached, scheme](const std::optional<Value>&) -> std::optional<Value> {
            ++reached[scheme];
            return Value { { "engine", scheme } };
        };
    };
    // All four engines have a handler of this same name, so nothing but the scheme can decide
    // which one answers.
    m_bridge->registerSyncHandler("who", who(m_bridge->base()->syncMessageScheme()));
    std::vector<std::shared_ptr<QVJavascriptBatchBridge>> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(QVJavascriptBatchBridge::make());
        others.back()->syncMessageHandlers()["who"] = who(others.back()->syncMessageScheme());
    }
    std::string own = m_bridge->base()->syncMessageScheme();
    std::string other = others[1]->syncMessageScheme();
    loadPage();

    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('who', null)"), (Value { { "engine", own } }));
    EXPECT_EQ(reached, (std::map<std::string, int> { { own, 1 } }));

    // Another engine's scheme reaches that engine only.
    auto raw = script(rawSyncCall(other, encodedMessage(Value { { "handlerName", "who" } }))) ;
    ASSERT_TRUE(raw && raw->is_string());
    EXPECT_EQ(parseJSON(raw->get<std::string>()), (Value { { "engine", other } }));
    EXPECT_EQ(reached, (std::map<std::string, int> { { own, 1 }, { other, 1 } }));
}

TEST_F(SyncMessageTest, ADeadEngineAMissingHandlerOrNoReplyFailAndARefusedMessageGetsItsReason)
{
    m_bridge->registerSyncHandler("nothing", [](const std::optional<Value>&) -> std::optional<Value> { return std::nullopt; });
    m_bridge->registerSyncHandler("fine", [](const std::optional<Value>&) -> std::optional<Value> { return Value { { "ok", true } }; });
    auto dead = QVJavascriptBatchBridge::make();
    // The engine had the handler before it went, so the failure expected below comes from the
    // missing engine and not from a missing name.
    dead->syncMessageHandlers()["fine"] = [](const std::optional<Value>&) -> std::optional<Value> { return Value::object(); };
    std::string deadScheme = dead->syncMessageScheme();
    dead.reset();
    std::string own = m_bridge->base()->syncMessageScheme();

    const std::string fine = encodedMessage(Value { { "handlerName", "fine" } });
    // The start of a message up to its data, followed by 100000 opening brackets that are never
    // closed. The expected reason is the depth and not "not JSON", so the depth limit has to
    // strike before the missing end matters.
    std::string deep = "%7B%22handlerName%22%3A%22fine%22%2C%22data%22%3A";
    for (int level = 0; level < 100000; ++level)
        deep += "%5B";
    struct Case {
        const char* what;
        std::string scheme;
        std::string header;
        std::optional<std::string> origin;
        // Why the message is refused, which the reply says; none when the request fails.
        const char* refusal;
    };
    // An engine, handler, reply or origin that is missing or wrong fails the request, with the
    // same error for each. A message that can't be read, sent from the right origin, gets an
    // ordinary reply that names the reason.
    const Case cases[] = {
        { "dead engine", deadScheme, fine, makerOrigin(), nullptr },
        { "missing handler", own, encodedMessage(Value { { "handlerName", "missing" } }), makerOrigin(), nullptr },
        { "nil reply", own, encodedMessage(Value { { "handlerName", "nothing" }, { "data", 1 } }), makerOrigin(), nullptr },
        { "no header", own, "", makerOrigin(), "not JSON" },
        { "header not JSON", own, "%7Bnot", makerOrigin(), "not JSON" },
        { "message not an object", own, encodedMessage(Value::array({ "fine" })), makerOrigin(), "a array, not an object" },
        { "nested 100000 deep", own, deep, makerOrigin(), "nested deeper than 128 levels" },
        { "another origin", own, fine, otherOrigin(), nullptr },
        { "no origin", own, fine, std::nullopt, nullptr },
    };
    for (const auto& c : cases) {
        auto reply = QVSyncJSMessageCallProtocl::replyForRequest(syncRequest(c.scheme, c.header, c.origin));
        if (c.refusal) {
            // The reply is a variant: text for a body, NSError for a failure. get_if gives null
            // for the other kind, so the assertion must stop the test before the pointer is used.
            auto* body = std::get_if<std::string>(&reply);
            ASSERT_TRUE(body) << c.what;
            EXPECT_EQ(parseJSON(*body), QVJavascriptBatchBridge::errorReply(std::string("message refused: ") + c.refusal)) << c.what;
            continue;
        }
        auto* error = std::get_if<std::shared_ptr<NSError>>(&reply);
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ((*error)->domain(), "com.QVJavascriptBatchBridge") << c.what;
        EXPECT_EQ((*error)->code(), -1) << c.what;
        EXPECT_EQ((*error)->userInfo(), (Value { { "msg", "无返回数据" } })) << c.what;
    }
    auto good = QVSyncJSMessageCallProtocl::replyForRequest(syncRequest(own, fine, makerOrigin()));
    ASSERT_TRUE(std::holds_alternative<std::string>(good));
    // Compared as text and not as parsed JSON, which pins the layout of the body too: two-space
    // indent and no newline at the end.
    EXPECT_EQ(std::get<std::string>(good), "{\n  \"ok\": true\n}");

    // In the page: the call gives null, and a request to the dead scheme fails.
    loadPage();
    // The page program turns a failed request into null, so a missing handler and one without a
    // reply look alike to page code.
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
        // The page is blocked in its synchronous request while this runs, so the message can't be
        // delivered until the calling script ends. That is why the same script still counts one
        // event, and the second is waited for afterwards.
        m_bridge->callHandler("record", data);
        return Value { { "queued", true } };
    });
    loadPage();
    EXPECT_EQ(script("JSON.stringify([QVJavascriptBridge.callSyncHandler('notify', 'x'), events.length])"), Value(R"([{"queued":true},1])"));
    ASSERT_TRUE(pageReaches("events.length == 2"));
    EXPECT_EQ(script("events[1]"), Value("x"));
}

TEST_F(SyncMessageTest, DeepOrLongDataGetsTheRefusalPagesOfOtherOriginsNoAnswerAndTheHostGoesOn)
{
    int calls = 0;
    // The reply carries the running count, so a refused call that had reached the handler would
    // show up as a higher number in the next good reply.
    m_bridge->registerSyncHandler("count", [&](const std::optional<Value>&) -> std::optional<Value> { return Value { { "calls", ++calls } }; });
    std::string own = m_bridge->base()->syncMessageScheme();
    const std::string fine = encodedMessage(Value { { "handlerName", "count" } });
    loadPage();

    // A header of data nested 100000 deep, as a page can write it by hand.
    testing::internal::CaptureStderr();
    // The brackets are balanced here, so the message is well-formed JSON and depth is the one
    // ground for refusing it. Building it with repeat in the page keeps the script short, though
    // the header exceeds 600000 characters.
    EXPECT_EQ(script("(function () { var r = new XMLHttpRequest(); r.open('GET', '" + own
                  + "://', false); r.setRequestHeader('message', '%7B%22handlerName%22%3A%22count%22%2C%22data%22%3A' + '%5B'.repeat(100000) + "
                    "'%5D'.repeat(100000) + '%7D'); try { r.send(); return JSON.parse(r.responseText); } catch (e) { return e.name; } })()"),
        QVJavascriptBatchBridge::errorReply("message refused: nested deeper than 128 levels"));
    // Through the page program: too deep, or too long to be sent at all; neither is empty.
    EXPECT_EQ(script("var deep = []; for (var i = 0; i < 200; i++) deep = [deep]; QVJavascriptBridge.callSyncHandler('count', deep)"),
        QVJavascriptBatchBridge::errorReply("message refused: nested deeper than 128 levels"));
    // 17 * 1024 * 1024 is 17825792 characters, above the limit of 16777216 before the rest of the
    // message is added.
    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('count', 'x'.repeat(17 * 1024 * 1024))"),
        QVJavascriptBatchBridge::errorReply("message refused: longer than 16777216 bytes"));
    // A count of 1 proves that none of the three refused calls above ran the handler.
    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('count')"), (Value { { "calls", 1 } }));

    // A page of another origin that knows the scheme is refused.
    loadPageOn(otherOrigin(), false);
    // The header is one that the maker's page would get an answer to, so the origin alone makes
    // the request fail.
    EXPECT_EQ(script(rawSyncCall(own, fine)), Value("NetworkError"));
    std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, 1);
    EXPECT_NE(warnings.find("nested deeper than"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("refused a synchronous call of a page of another origin: " + otherOrigin()), std::string::npos) << warnings;

    // Back on the maker's page, calls are answered again.
    loadPage();
    EXPECT_EQ(script("QVJavascriptBridge.callSyncHandler('count')"), (Value { { "calls", 2 } }));
}

} // namespace
