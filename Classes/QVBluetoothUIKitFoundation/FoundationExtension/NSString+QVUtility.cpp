/*
 * Forwards digest and identifier requests to qv_MD5 and qv_UUIDString, and converts text to and
 * from percent-encoding.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+QVUtility.h"

#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+QVFoundationAdditions.h"
#include "foundation/NSString.h"

std::string qv_md5(std::string_view text)
{
    return qv_MD5(text);
}

std::string qv_encodeURL(std::string_view text)
{
    // The query set leaves "&" and "=" unescaped, so this suits a whole query rather than a single
    // parameter value.
    return stringByAddingPercentEncodingWithAllowedCharacters(text, NSCharacterSet::URLQueryAllowedCharacterSet()).value_or(std::string(text));
}

std::optional<std::string> qv_decodeURL(std::string_view text)
{
    return stringByRemovingPercentEncoding(text);
}

std::string qv_uuid()
{
    return qv_UUIDString();
}
