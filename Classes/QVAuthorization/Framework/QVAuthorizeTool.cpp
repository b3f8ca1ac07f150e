#include "QVAuthorization/Framework/QVAuthorizeTool.h"

#include "foundation/Data.h"
#include "foundation/Unicode.h"
#include "network/CommonDigest.h"

#include <algorithm>
#include <vector>

std::string QVAuthorizeTool::generateSignWithDiction(const Value& dictionary)
{
    std::vector<std::string> values;
    if (dictionary.is_object()) {
        for (auto& [key, value] : dictionary.items())
            values.push_back(stringValue(value));
    }
    // The platform's plain comparison orders texts by UTF-16 units (the server signs the same
    // way); that differs from code point order once a character lies beyond U+FFFF.
    std::sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) { return toUTF16(a) < toUTF16(b); });
    std::string joined;
    for (auto& value : values)
        joined += value;
    return md5(joined);
}

std::string QVAuthorizeTool::md5(const std::string& text)
{
    unsigned char digest[CC_MD5_DIGEST_LENGTH];
    CC_MD5(text.data(), static_cast<CC_LONG>(text.size()), digest);
    return Data(digest, sizeof digest).hexString(true);
}
