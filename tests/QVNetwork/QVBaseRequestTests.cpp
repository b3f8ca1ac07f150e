/*
 * Checks how a request builds its URL, signing query, body, file parts and headers, without
 * sending anything. Signing is three calls, each adding to the query text kept in the request: the
 * request id, then the token with its random number and time, then the access token from the user
 * defaults. mergeUrlParameters joins that text to the request's URL. The body merges plain values
 * with members written as JSON text, and the last test covers the device identifier in the
 * keychain.
 */
#include "QVNetwork/QVBaseRequest.h"

#include "QVNetwork/RequestMap.h"
#include "foundation/NSBundle.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSUserDefaults.h"
#include "network/CommonDigest.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// A request whose URL is given, not looked up.
class FixedUrlRequest : public QVBaseRequest {
public:
    explicit FixedUrlRequest(std::optional<std::string> url) : m_url(std::move(url)) { }
    std::optional<std::string> requestUrl() const override { return m_url; }

private:
    std::optional<std::string> m_url;
};

// Works out the expected digest apart from the request class. It hashes the whole length, so a NUL
// inside the text would not end it, unlike in md5HexDigest.
std::string upperMd5(const std::string& text)
{
    unsigned char digest[CC_MD5_DIGEST_LENGTH];
    CC_MD5(text.data(), static_cast<CC_LONG>(text.size()), digest);
    return Data(digest, sizeof digest).hexString(true);
}

// The order of these calls is the order of the parameters in the query, which the tests compare as
// text.
void sign(QVBaseRequest& request, const std::string& requestId)
{
    request.appendRequestId(requestId);
    request.generateRequestToken();
    request.appendRequestAccessToken();
}

} // namespace

TEST(QVBaseRequestTest, SigningAppendsIdTokenAndAccessTokenInOrder)
{
    // The half second shows that the time is cut, not rounded up: 1700000000.5 gives
    // ts=1700000000.
    VirtualClock clock(1'700'000'000.5);
    // Has to be stored before appendRequestAccessToken runs, which puts it in the query.
    NSUserDefaults::standardUserDefaults().setObject(Value("TOKEN-1"), "vk_token");
    FixedUrlRequest request("https://api.example/device-rest/device/bind");

    request.appendRequestId("REQ-ID");
    // Passing the time and random number in makes the token predictable; the call without
    // arguments picks its own.
    request.generateRequestToken(1'700'000'000, "0A1B2C3D");
    request.appendRequestAccessToken();

    // The digest covers the random number, a fixed text and the time, in that order with nothing
    // between them.
    auto token = upperMd5("0A1B2C3D7d1ceQ93*5806kWm28b4e91470a6dH35ropa86419fTc3057_!1700000000");
    EXPECT_EQ(*request.mergeUrlParameters(), "https://api.example/device-rest/device/bind?requestId=REQ-ID&version=4.6&requestToken=" + token
            + "&rnd=0A1B2C3D&ts=1700000000&accessToken=TOKEN-1");

    // The generated random number and time follow the same shape, and the clock gives ts.
    FixedUrlRequest generated("https://api.example/x");
    sign(generated, "ID");
    std::smatch match;
    // The match points into this string, so it needs a name and has to outlive the reads of the
    // groups below.
    auto query = generated.urlAppendingString();
    ASSERT_TRUE(std::regex_match(query, match, std::regex(R"(\?requestId=ID&version=4\.6&requestToken=([0-9A-F]{32})&rnd=([0-9A-F]{8})&ts=(\d+)&accessToken=TOKEN-1)")))
        << query;
    EXPECT_EQ(match[3], "1700000000");
    // The random number can't be known beforehand, so the token is worked out again from the rnd
    // and ts found in the query.
    EXPECT_EQ(match[1], upperMd5(match[2].str() + "7d1ceQ93*5806kWm28b4e91470a6dH35ropa86419fTc3057_!" + match[3].str()));
}

TEST(QVBaseRequestTest, QueryJoinsTheUrlAndItsOwnParameters)
{
    // Only the start is compared, up to "requestToken=", because the token after it changes with
    // the random number.
    struct Case {
        const char* url;
        const char* preset;
        const char* expectedStart;
    };
    const Case cases[] = {
        { "https://h/p", "", "https://h/p?requestId=ID&version=4.6&requestToken=" },
        // A format with a query of its own: the signing text's "?" becomes "&".
        { "https://h/p?lang=en", "", "https://h/p?lang=en&requestId=ID&version=4.6&requestToken=" },
        // A query set beforehand stays in front.
        { "https://h/p", "?requestId=orwurzdfs", "https://h/p?requestId=orwurzdfs&requestId=ID&version=4.6&requestToken=" },
        { "https://h/p?a=1", "?b=2", "https://h/p?a=1&b=2&requestId=ID&version=4.6&requestToken=" },
    };
    // A token left in the defaults by another test would follow "accessToken=" and break the check
    // on the ending.
    NSUserDefaults::standardUserDefaults().removeObjectForKey("vk_token");
    for (auto& c : cases) {
        FixedUrlRequest request(c.url);
        request.setUrlAppendingString(c.preset);
        sign(request, "ID");
        auto merged = *request.mergeUrlParameters();
        EXPECT_TRUE(merged.starts_with(c.expectedStart)) << merged;
        EXPECT_TRUE(merged.ends_with("&accessToken=")) << "no stored token leaves the value empty: " << merged;
    }
}

TEST(QVBaseRequestTest, SigningTwiceAppendsASecondSet)
{
    FixedUrlRequest request("https://h/p");
    // Signing adds to the query and replaces nothing, so a request object signed again carries
    // both sets, the second joined with "&".
    sign(request, "FIRST");
    sign(request, "SECOND");
    auto query = request.urlAppendingString();
    EXPECT_NE(query.find("?requestId=FIRST&"), std::string::npos);
    EXPECT_NE(query.find("&requestId=SECOND&"), std::string::npos);
}

TEST(QVBaseRequestTest, NameWithoutEntryHasNoUrl)
{
    auto request = QVBaseRequest::make();
    // A missing entry gives no URL, and so no merged URL either, while the response name comes
    // back as an empty string.
    request->setRequestProtocolName("NoSuchRequestName");
    EXPECT_FALSE(request->requestUrl());
    EXPECT_FALSE(request->mergeUrlParameters());
    EXPECT_EQ(request->responseName(), "");
}

TEST(QVBaseRequestTest, BodyParameters)
{
    auto request = QVBaseRequest::make();
    EXPECT_EQ(request->method(), "GET");
    request->setRequestHttpPost();
    EXPECT_EQ(request->method(), "POST");

    // A null value adds no key, so callers can pass a value that may be missing without checking
    // it first.
    request->addStringValue(Value(), "nil");
    request->addStringValue("text", "text");
    request->addStringValue(12, "int");
    request->addStringValue(2.5, "float");
    request->addStringValue(false, "notCreate");
    request->addStringValue(Value::array({ 1, 2 }), "list");
    request->addDictionaryValue(Value { { "fromDictionary", "yes" } });
    request->addDictionaryValue(Value("not a dictionary"));
    EXPECT_FALSE(request->dataDict().contains("nil"));
    EXPECT_TRUE(request->dataDict()["notCreate"].is_boolean()) << "bool stays bool in the JSON body";

    // Numbers read back as text. A list reads as "", just as a missing key does, so the two can't
    // be told apart this way.
    const std::pair<const char*, const char*> reads[] = {
        { "text", "text" }, { "int", "12" }, { "float", "2.5" }, { "list", "" }, { "missing", "" }, { "fromDictionary", "yes" },
    };
    for (auto& [key, expected] : reads)
        EXPECT_EQ(request->getStringValueForKey(key), expected) << key;

    // Value and key are both percent-encoded: the spaces become %20, while the slash stays as it
    // is.
    request->addEncode("a b/c", "k y");
    EXPECT_EQ(request->dataDict()["k%20y"], "a%20b/c");
    request->addEncode("", "empty");
    EXPECT_FALSE(request->dataDict().contains("empty"));
}

// JSON text members join the body's other members in key order, in the bytes sent as in the
// body read back; a later value of a key stands over an earlier one of either kind.
TEST(QVBaseRequestTest, JSONTextMembersJoinTheBodyInKeyOrder)
{
    // A text that is not empty makes this a JSON text member; otherwise the value is added, so a
    // case can't describe an empty JSON text.
    struct Member {
        std::string key;
        std::string text; // JSON text member
        Value value; // else a dataDict member
    };
    struct Case {
        const char* name;
        std::vector<Member> members;
        std::string body;
    };
    const Case cases[] = {
        { "alone", { { "list", "[1,2]", {} } }, R"({"list":[1,2]})" },
        { "among values", { { "z", "", 7 }, { "list", "[1,2]", {} }, { "a", "", "x" } }, R"({"a":"x","list":[1,2],"z":7})" },
        { "two, a value between", { { "d", "\"t\"", {} }, { "c", "", 1 }, { "b", "{}", {} } }, R"({"b":{},"c":1,"d":"t"})" },
        { "over a value", { { "list", "", "old" }, { "list", "[]", {} } }, R"({"list":[]})" },
        { "under a later value", { { "list", "[]", {} }, { "list", "", "new" } }, R"({"list":"new"})" },
        { "a key to escape", { { "q\"k", "1", {} } }, R"({"q\"k":1})" },
    };
    // Members go in as listed and come out sorted: z, list, a gives a, list, z. With the same key
    // twice, the later one stays whichever kind it is, so "new" replaces the earlier [].
    for (const auto& test : cases) {
        auto request = QVBaseRequest::make();
        for (const auto& member : test.members) {
            if (member.text.empty()) {
                request->addStringValue(member.value, member.key);
                continue;
            }
            // The key is written and escaped here, so only the value's JSON text is appended: q"k
            // with 1 becomes {"q\"k":1}.
            auto written = QVBaseRequest::jsonTextMember(member.key);
            written.append(member.text);
            request->addJSONTextMember(std::move(written));
        }
        EXPECT_EQ(request->bodyData().view(), test.body) << test.name;
        // The shared form has to hold the same bytes as bodyData.
        auto shared = request->sharedBodyData();
        ASSERT_TRUE(shared) << test.name;
        EXPECT_EQ(shared->view(), test.body) << test.name;
    }

    // A member is written in pieces; one moved from gives nothing when given back.
    auto request = QVBaseRequest::make();
    auto list = QVBaseRequest::jsonTextMember("list");
    list.append('[');
    list.append("1]");
    auto kept = std::move(list);
    // The moved-from member goes in first, to show that it neither adds a key nor gets in the way
    // of the real one.
    request->addJSONTextMember(std::move(list)); // NOLINT(bugprone-use-after-move)
    request->addJSONTextMember(std::move(kept));
    EXPECT_EQ(request->bodyData().view(), R"({"list":[1]})");
}

TEST(QVBaseRequestTest, PartsAndHeadersSkipEmptyInput)
{
    auto request = QVBaseRequest::make();
    request->addBinaryValue(Data::dataWithString("bytes"), "file", "", "image/png");
    // Parts without data or without a key are dropped, so one of the three calls leaves an entry.
    request->addBinaryValue(Data(), "empty", "", std::nullopt);
    request->addBinaryValue(Data::dataWithString("x"), "", "", std::nullopt);
    ASSERT_EQ(request->binaryDataArray().size(), 1u);
    auto& part = request->binaryDataArray()[0];
    EXPECT_EQ(part["key"], "file");
    EXPECT_FALSE(part.contains("file")) << "an empty file name is left out";
    EXPECT_EQ(part["mimetype"], "image/png");
    // The bytes are kept as a binary JSON value, so they are read with get_binary rather than as a
    // string.
    EXPECT_EQ(Data(part["data"].get_binary()), Data::dataWithString("bytes"));

    request->addFilePathValue("/tmp/a.bin", "upload", "a.bin", std::nullopt);
    request->addFilePathValue("", "upload", "a.bin", std::nullopt);
    request->addBinaryData(Data::dataWithString("x"), "x.bin");
    request->addBinaryData(Data::dataWithString("x"), "");
    // File paths and named data share this array. Of the four calls, the empty path and the empty
    // name add nothing, which leaves 2.
    EXPECT_EQ(request->fileDataArray().size(), 2u);

    request->addStrValue("v", "X-One");
    request->addStrValue("", "X-Empty");
    // Adds to the headers already set instead of replacing them, so X-One is still there
    // afterwards.
    request->setHttpHeader({ { "X-Two", "2" } });
    EXPECT_EQ(request->httpHeader(), (std::map<std::string, std::string> { { "X-One", "v" }, { "X-Two", "2" } }));
}

TEST(QVBaseRequestTest, Md5DigestIsUpperCaseAndStopsAtNul)
{
    EXPECT_EQ(QVBaseRequest::md5HexDigest("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // The length of 7 keeps the NUL and "def" in the string; the digest still equals that of
    // "abc".
    EXPECT_EQ(QVBaseRequest::md5HexDigest(std::string("abc\0def", 7)), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(QVBaseRequest::md5HexDigest("体重"), upperMd5("体重"));
}

TEST(QVBaseRequestTest, DeviceIdentifierIsKeptInTheKeychain)
{
    // Inside the test's app home, so that it goes with it.
    setenv("QV_KEYCHAIN", (NSHomeDirectory() + "/test.keychain").c_str(), 1);
    auto first = QVBaseRequest::udid();
    // A UUID in text form: 32 hex digits and 4 hyphens. The next call has to read it back, not
    // make another.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(QVBaseRequest::udid(), first);

    // An empty stored text is replaced by a new identifier, which is then kept.
    auto key = NSBundle::mainBundle()->bundleIdentifier().value_or("");
    // The identifier is stored under the bundle identifier, so saving to that key replaces what
    // udid reads.
    ASSERT_TRUE(QVBaseRequest::save(key, ""));
    auto second = QVBaseRequest::udid();
    EXPECT_NE(second, first);
    EXPECT_EQ(QVBaseRequest::getUUIDWithKey(key), second);

    QVBaseRequest::deleteKeyData(key);
    // After deletion there is no value at all, which differs from the empty text saved above.
    EXPECT_FALSE(QVBaseRequest::getUUIDWithKey(key));
    // The environment belongs to the whole process, so later tests would otherwise keep using this
    // keychain path.
    unsetenv("QV_KEYCHAIN");
}
