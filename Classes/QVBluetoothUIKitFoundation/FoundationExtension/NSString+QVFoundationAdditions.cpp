/*
 * Produces lower-case hex identifiers and digests, and writes numbers with at most two decimals.
 * Both digests pass their raw bytes to hex, and qv_floatValueWithFloat rounds first and leaves the
 * writing to qv_formatFloat.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+QVFoundationAdditions.h"

#include "foundation/NSString+Format.h"
#include "foundation/NSString.h"
#include "foundation/NSUUID.h"
#include "network/CommonDigest.h"

#include <algorithm>
#include <cmath>

namespace {

std::string hex(const unsigned char* digest, int length)
{
    std::string text;
    // The padding keeps two digits per byte, so 10 gives "0a" and the text length is fixed.
    for (int i = 0; i < length; ++i)
        text += stringWithFormat("%02x", digest[i]);
    return text;
}

// Within rounding noise of a whole number, so 2.3 × 10 counts as whole.
bool isWhole(double value)
{
    return std::fabs(value - std::round(value)) < 1e-9;
}

}

std::string qv_UUIDString()
{
    return lowercaseString(stringByReplacingOccurrencesOfString(NSUUID().UUIDString(), "-", ""));
}

std::string qv_MD5(std::string_view text)
{
    // Without a zero byte find gives npos, the largest size, so the minimum is the full length.
    std::size_t length = std::min(text.size(), text.find('\0'));
    unsigned char digest[CC_MD5_DIGEST_LENGTH];
    CC_MD5(text.data(), static_cast<CC_LONG>(length), digest);
    return hex(digest, CC_MD5_DIGEST_LENGTH);
}

std::string qv_SHA1(std::string_view text)
{
    unsigned char digest[CC_SHA1_DIGEST_LENGTH];
    CC_SHA1(text.data(), static_cast<CC_LONG>(text.size()), digest);
    return hex(digest, CC_SHA1_DIGEST_LENGTH);
}

std::string qv_formatFloat(double value)
{
    // The tests run from fewest decimals up: 2 stops here, 2.5 stops at the next test because 25
    // is whole, and 2.25 reaches the last line because 22.5 is not.
    if (isWhole(value))
        return stringWithFormat("%.0f", value);
    if (isWhole(value * 10))
        return stringWithFormat("%.1f", value);
    return stringWithFormat("%.2f", value);
}

std::string qv_floatValueWithFloat(double value, int precisionNum)
{
    if (precisionNum >= 1) {
        // With precision 1, 2.346 becomes 23.46, then 23, then 2.3. A precision above 2 still
        // prints at most two decimals: 2.3456 at 3 is rounded to 2.346 and written "2.35".
        double scale = std::pow(10.0, precisionNum);
        value = std::round(value * scale) / scale;
    }
    return qv_formatFloat(value);
}
