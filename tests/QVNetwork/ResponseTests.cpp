/*
 * Checks how the JSON of a reply becomes the fields of a response, and how failures become
 * messages. A response is given its data, parsed, and then read: ret is 200 for success and -1
 * otherwise, while statusCode keeps the code the server sent. Further tests cover the nesting
 * limit applied before a reply is accepted as JSON, the notification for an invalid token, the
 * lookup of response classes by name, and the texts made for errors.
 */
#include "QVNetwork/BaseNetworkError.h"
#include "QVNetwork/ErrorObject.h"
#include "QVNetwork/QVDMJsonResponse.h"
#include "QVNetwork/QVJSonResponse.h"
#include "QVNetwork/QVReplyEnvelope.h"
#include "QVNetwork/RequestErrorStringUtility.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "foundation/NSNotificationCenter.h"
#include "runtime/ClassRegistry.h"

#include <gtest/gtest.h>

namespace {

// Replies are kept as JSON text so that the rows can tell 200, 200.0 and "200" apart.
struct EnvelopeCase {
    const char* name;
    const char* reply; // JSON text, or nullptr for no reply
    int ret;
    int statusCode;
    const char* msg;
    const char* datadict; // JSON text of the payload
};

} // namespace

TEST(QVJSonResponseTest, EnvelopeParsing)
{
    // 4294967496 is 2^32 + 200: cut to 32 bits it would read as 200 and pass for success, so it is
    // held at the largest int instead. A reply that is not an object has an empty msg and null
    // data, whereas no reply at all gives "no message" and an empty object.
    const EnvelopeCase cases[] = {
        { "success", R"({"code":200,"msg":"ok","data":{"a":1}})", 200, 200, "ok", R"({"a":1})" },
        { "code as text", R"({"code":"200","msg":"ok","data":[1]})", 200, 200, "ok", "[1]" },
        { "code as float", R"({"code":200.0,"msg":"ok","data":[1]})", 200, 200, "ok", "[1]" },
        { "code beyond int", R"({"code":4294967496,"msg":"ok"})", -1, 2147483647, "ok", "null" },
        { "failure code", R"({"code":1001,"msg":"no device","data":null})", -1, 1001, "no device", "null" },
        { "no msg", R"({"code":200,"data":{}})", 200, 200, "", "{}" },
        { "msg not a text", R"({"code":200,"msg":7})", 200, 200, "", "null" },
        { "no code", R"({"msg":"m"})", -1, 0, "m", "null" },
        { "array", R"([{"code":200,"msg":"ok"}])", -1, 0, "", "null" },
        { "text", R"("200")", -1, 0, "", "null" },
        { "no reply", nullptr, -1, 0, "no message", "{}" },
    };
    for (auto& c : cases) {
        QVJSonResponse response;
        // Skipped for the row without a reply, so that parse() also runs on a response whose data
        // was never set.
        if (c.reply)
            response.setData(*parseJSON(c.reply));
        response.parse();
        EXPECT_EQ(response.ret(), c.ret) << c.name;
        EXPECT_EQ(response.statusCode(), c.statusCode) << c.name;
        EXPECT_EQ(response.msg(), c.msg) << c.name;
        EXPECT_EQ(response.datadict(), *parseJSON(c.datadict)) << c.name;
        if (c.reply) {
            EXPECT_EQ(response.data(), *parseJSON(c.reply)) << c.name << ": data keeps the whole envelope";
        }
    }
}

// Copying, comparing or writing a value recurses once per level of nesting, so a reply of a
// few hundred kilobytes of brackets is no envelope: read as JSON it would overflow the stack.
TEST(QVReplyEnvelopeTest, RepliesNestedBeyondTheLimitAreNoJson)
{
    // Puts depth arrays around the inner text: nested(2) gives [[1]].
    auto nested = [](std::size_t depth, const std::string& inside = "1") {
        return std::string(depth, '[') + inside + std::string(depth, ']');
    };
    // The envelope is itself one level, so nested(limit - 1) inside it reaches the limit exactly
    // and nested(limit) goes one beyond.
    auto envelope = [](const std::string& data) { return R"({"code":200,"msg":"ok","data":)" + data + "}"; };
    constexpr std::size_t limit = kJSONMaximumNesting;
    struct Case {
        const char* name;
        std::string body;
        bool json;
    };
    // The row with brackets in a text also holds an escaped quote followed by a bracket, so a
    // count that took that quote for the end of the text would go wrong. The closed row opens
    // about as many brackets as the limit allows, but only about half of them at once.
    const Case cases[] = {
        { "an envelope at the limit", envelope(nested(limit - 1)), true },
        { "an envelope one level beyond", envelope(nested(limit)), false },
        { "objects beyond the limit", envelope(nested(0, [&] {
              // The objects alone are at the limit; the envelope around them adds the level that
              // is too many.
              std::string text;
              for (std::size_t level = 0; level < limit; ++level)
                  text += R"({"a":)";
              return text + "1" + std::string(limit, '}');
          }())), false },
        { "brackets inside a text do not nest", envelope('"' + std::string(4 * limit, '[') + R"(\"[")"), true },
        { "deep, then closed: only the depth at once counts", "[" + nested(limit / 2) + "," + nested(limit / 2) + "]", true },
        { "half a million levels", nested(500000), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value reply = QVReplyEnvelope::parse(Data::dataWithString(c.body));
        EXPECT_EQ(!reply.is_null(), c.json);
        // What every reply goes through on its way to the caller.
        Value kept = reply;
        // The row of two closed arrays is valid JSON but no object, so it is kept and still is not
        // a success.
        EXPECT_EQ(QVReplyEnvelope(kept).isSuccess(), c.json && reply.is_object());
    }
}

TEST(QVJSonResponseTest, TokenInvalidCodePostsOnceWithTheMessage)
{
    std::vector<Value> posted;
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(QVJSonResponse::kAppTokenInvalidNotification, nullptr, nullptr,
        [&](const NSNotification& notification) { posted.push_back(notification.userInfo); });

    QVDMJsonResponse expired;
    expired.setData(Value { { "code", 401 }, { "msg", "token expired" } });
    expired.parse();
    EXPECT_EQ(expired.ret(), -1);
    EXPECT_EQ(posted, std::vector<Value> { Value("token expired") });

    // Another refusal code must not be taken for an invalid token, so the count stays at one.
    QVJSonResponse other;
    other.setData(Value { { "code", 403 }, { "msg", "forbidden" } });
    other.parse();
    EXPECT_EQ(posted.size(), 1u);
    NSNotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST(QVJSonResponseTest, ResponseClassesAreFoundByName)
{
    // The client registers the reply classes of its library.
    ServerCommunicationManager::GetServerCommunication();
    for (auto* name : { "QVBaseResponse", "QVJSonResponse", "QVDMJsonResponse" }) {
        auto* info = NSClassFromString(name);
        ASSERT_NE(info, nullptr) << name;
        // The cast gives null if the registered class does not derive from QVBaseResponse.
        auto made = std::dynamic_pointer_cast<QVBaseResponse>(info->make());
        ASSERT_NE(made, nullptr) << name;
        // A response that was never parsed reads as a failure.
        EXPECT_EQ(made->ret(), -1);
    }
}

TEST(BaseNetworkErrorTest, DescriptionCarriesEveryField)
{
    auto error = BaseNetworkError::errorWithHttpStatusCode(404, -1, 0, QVServerErrorType::ServerUnreachable, "网络异常,请稍后再试");
    EXPECT_EQ(error->errDiscription(), "[Network Error] <HTTP Code> 404 , <Server> retVal -1 , errType 4, errCode 0, errMsg {网络异常,请稍后再试}");
    // errCode() returns the second argument, which the text calls retVal; the 0 that the text
    // calls errCode is the third argument.
    EXPECT_EQ(error->errCode(), -1);
    EXPECT_EQ(error->serverErrorType(), QVServerErrorType::ServerUnreachable);
    EXPECT_NE(ErrorObject::getCallStackInfo().find('\n'), std::string::npos);
}

TEST(RequestErrorStringUtilityTest, MessagesByErrorCode)
{
    // HTTP codes and the negative codes of the URL loading system share one lookup. Codes without
    // a message of their own, such as 500 and -1009, get the general one, as does a missing error.
    const std::pair<long, const char*> cases[] = {
        { 408, "网络链接超时" }, { 504, "网络链接超时" }, { -1001, "网络链接超时" },
        { 403, "网络连接失败" }, { 404, "网络连接失败" }, { 502, "网络连接失败" },
        { 500, "网络错误，请重试" }, { -1009, "网络错误，请重试" },
    };
    for (auto& [code, message] : cases)
        EXPECT_EQ(RequestErrorStringUtility::errorStringWithError(NSError::errorWithDomain("d", code)), message) << code;
    EXPECT_EQ(RequestErrorStringUtility::errorStringWithError(nullptr), "网络错误，请重试");
}
