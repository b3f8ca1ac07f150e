/*
 * Decides whether a query ends in the six signing parameters with a matching token, and computes
 * the MD5 signatures. check() goes from count and names to the form of each value and then to the
 * hash; the first failure sets the error text and leaves the rest unexamined. accessToken and
 * leading are filled only on a full pass, so callers must look at valid first.
 */
#include "maker-server/RequestSignature.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace {

bool isHex(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Tests the form alone: 36 characters with dashes at 8, 13, 18 and 23 and hexadecimal digits of
// either case elsewhere.
bool isUuid(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

bool isDecimal(std::string_view text)
{
    // One minus sign may lead, but "-" alone fails, because nothing is left after it.
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Needed because UTF-8 bytes and UTF-16 units sort differently: U+1F600 comes before U+FF01 by
// units (D83D against FF01) but after it by bytes (F0 against EF).
std::u16string utf16(std::string_view text)
{
    std::u16string result;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        char32_t code = c;
        std::size_t length = 1;
        if (c >= 0xF0 && i + 3 < text.size()) {
            code = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) | (text[i + 3] & 0x3Fu);
            length = 4;
        } else if (c >= 0xE0 && i + 2 < text.size()) {
            code = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
            length = 3;
        } else if (c >= 0xC0 && i + 1 < text.size()) {
            code = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
            length = 2;
        }
        if (code >= 0x10000) {
            // U+1F600 leaves F600, whose upper bits 3D give D83D and whose lower ten bits 200 give
            // DE00.
            code -= 0x10000;
            result += static_cast<char16_t>(0xD800 + (code >> 10));
            result += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            result += static_cast<char16_t>(code);
        }
        i += length;
    }
    return result;
}

} // namespace

std::string RequestSignature::md5Upper(std::string_view text)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    // MD5 fills 16 bytes, which makes 32 digits; pair holds two digits and the closing zero.
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string RequestSignature::requestToken(std::string_view rnd, std::string_view ts)
{
    std::string text(rnd);
    text += kSalt;
    text += ts;
    return md5Upper(text);
}

std::string RequestSignature::tenantSign(std::vector<std::string> values)
{
    // Sorting makes the result independent of the order in which the caller lists the values. It
    // works on the function's own copy.
    std::sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) { return utf16(a) < utf16(b); });
    std::string joined;
    for (auto& value : values)
        joined += value;
    return md5Upper(joined);
}

RequestSignature::Result RequestSignature::check(const QueryItems& query)
{
    static constexpr std::array<std::string_view, 6> kOrder { "requestId", "version", "requestToken", "rnd", "ts", "accessToken" };
    Result result;
    auto& items = query.items();
    if (items.size() < kOrder.size()) {
        result.error = "the signing parameters are missing";
        return result;
    }
    // With 8 items start is 2, so items 0 and 1 become leading. The count test above keeps this
    // subtraction from wrapping.
    auto start = items.size() - kOrder.size();
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        if (items[start + i].first != kOrder[i]) {
            result.error = "the signing parameters must end the query as requestId, version, requestToken, rnd, ts, accessToken";
            return result;
        }
    }
    // These values are compared as sent, without percent-decoding; the access token is the one
    // value decoded.
    auto& requestId = items[start].second;
    auto& version = items[start + 1].second;
    auto& token = items[start + 2].second;
    auto& rnd = items[start + 3].second;
    auto& ts = items[start + 4].second;
    if (!isUuid(requestId)) {
        result.error = "requestId is not a UUID";
    } else if (version != kVersion) {
        result.error = "version must be 4.6";
    } else if (rnd.size() != 8 || !isHex(rnd)) {
        result.error = "rnd must be 8 hexadecimal digits";
    } else if (!isDecimal(ts)) {
        result.error = "ts must be whole seconds";
    } else if (token != requestToken(rnd, ts)) {
        result.error = "requestToken does not match rnd and ts";
    } else {
        result.valid = true;
        result.accessToken = QueryItems::percentDecode(items[start + 5].second);
        result.leading.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(start));
    }
    return result;
}
