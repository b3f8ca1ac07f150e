#include "QVAuthorization/Framework/QVAuthorizeTool.h"

#include "foundation/Data.h"
#include "foundation/NSString.h"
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
    // Plain comparison orders texts by UTF-16 units, as the server does.
    std::sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) { return compare(a, b) == NSComparisonResult::NSOrderedAscending; });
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
