/*
 * Checks the signing part that ends a maker-server query, and the tenant signature. A request
 * token is the upper-case MD5 of rnd, salt and ts, so the cases reuse one token while changing the
 * request id or the access token. Queries go through QueryItems::parse into check, which gives
 * either an access token with the leading items or an error text. The tenant signature is compared
 * with MD5s of text joined by hand.
 */
#include "maker-server/RequestSignature.h"

#include <gtest/gtest.h>

namespace {

const std::string kRnd = "0A1B2C3D";
const std::string kTs = "1750000000";
const std::string kUuid = "123E4567-E89B-12D3-A456-426614174000";

// Puts the six parameters in the order that check demands; token and accessToken go in as they
// are, so a caller must percent-encode them.
std::string signing(const std::string& token, const std::string& accessToken = "abc")
{
    return "requestId=" + kUuid + "&version=4.6&requestToken=" + token + "&rnd=" + kRnd + "&ts=" + kTs + "&accessToken=" + accessToken;
}

} // namespace

TEST(RequestSignature, Md5IsUpperCaseHex)
{
    EXPECT_EQ(RequestSignature::md5Upper(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(RequestSignature::requestToken(kRnd, kTs), RequestSignature::md5Upper(kRnd + std::string(RequestSignature::kSalt) + kTs));
}

TEST(RequestSignature, AcceptsOrRefusesQueries)
{
    auto token = RequestSignature::requestToken(kRnd, kTs);
    std::string lowerToken = token;
    for (auto& c : lowerToken)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto tail = "&rnd=" + kRnd + "&ts=" + kTs + "&accessToken=";
    struct Case {
        const char* what;
        std::string query;
        bool valid;
        const char* errorPart;
    };
    // Most refused rows spoil one thing and keep the token right for kRnd and kTs, so errorPart
    // shows which rule refused. The row with orwurzdfs in front passes only if the last requestId
    // is used, as the first is no UUID.
    const Case cases[] = {
        { "plain signing query", signing(token), true, "" },
        { "empty access token", signing(token, ""), true, "" },
        { "a request's own query in front", "requestId=orwurzdfs&" + signing(token), true, "" },
        { "lower-case token", signing(lowerToken), false, "requestToken" },
        { "token of other values", signing(RequestSignature::requestToken(kRnd, "1750000001")), false, "requestToken" },
        { "wrong version", "requestId=" + kUuid + "&version=4.5&requestToken=" + token + tail, false, "version" },
        { "parameters out of order", "version=4.6&requestId=" + kUuid + "&requestToken=" + token + tail, false, "end the query" },
        { "no access token", "requestId=" + kUuid + "&version=4.6&requestToken=" + token + "&rnd=" + kRnd + "&ts=" + kTs, false, "missing" },
        { "signing not at the end", signing(token) + "&extra=1", false, "end the query" },
        { "short rnd", "requestId=" + kUuid + "&version=4.6&requestToken=" + token + "&rnd=0A1B&ts=" + kTs + "&accessToken=", false, "rnd" },
        { "request id not a UUID", "requestId=1&version=4.6&requestToken=" + token + tail, false, "UUID" },
        { "nothing", "", false, "missing" },
    };
    for (auto& c : cases) {
        auto result = RequestSignature::check(QueryItems::parse(c.query));
        EXPECT_EQ(result.valid, c.valid) << c.what << ": " << result.error;
        // Valid rows have no error to look for; their errorPart is just a filler.
        if (!c.valid) {
            EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << c.what << ": " << result.error;
        }
    }
}

TEST(RequestSignature, KeepsTheLeadingQueryAndDecodesTheToken)
{
    auto token = RequestSignature::requestToken(kRnd, kTs);
    auto result = RequestSignature::check(QueryItems::parse("api_sign=S&api_appKey=k&" + signing(token, "a%2Bb")));
    ASSERT_TRUE(result.valid) << result.error;
    EXPECT_EQ(result.accessToken, "a+b");
    // The six signing parameters are taken off the end, so 8 items leave 2.
    ASSERT_EQ(result.leading.size(), 2u);
    EXPECT_EQ(result.leading[0], QueryItems::Item("api_sign", "S"));
}

TEST(RequestSignature, TenantSignDoesNotDependOnTheOrderOfValues)
{
    auto sign = RequestSignature::tenantSign({ "1750000000000", "1.0", "key", "secret" });
    EXPECT_EQ(sign, RequestSignature::tenantSign({ "secret", "key", "1.0", "1750000000000" }));
    // Sorted as text: "1.0" < "1750000000000" < "key" < "secret".
    EXPECT_EQ(sign, RequestSignature::md5Upper("1.01750000000000keysecret"));
}

TEST(RequestSignature, TenantSignSortsAsUtf16)
{
    // U+FF5E sorts after U+1F600 in UTF-8 bytes but before it in UTF-16 units.
    std::string fullWidthTilde = "\xEF\xBD\x9E";
    std::string grinning = "\xF0\x9F\x98\x80";
    // In UTF-16 U+1F600 begins with the surrogate 0xD83D, below 0xFF5E, so it is joined first; a
    // byte sort would put 0xEF before 0xF0 and give another digest.
    EXPECT_EQ(RequestSignature::tenantSign({ fullWidthTilde, grinning }), RequestSignature::md5Upper(grinning + fullWidthTilde));
}
