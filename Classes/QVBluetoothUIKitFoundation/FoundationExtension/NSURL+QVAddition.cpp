/*
 * Makes URLs from text that may need escaping, and adds crop parameters to picture URLs.
 * qv_URLWithString parses an escaped copy to find the path and query, encodes those two parts
 * inside the original text, and parses that. The crop function for URLs runs the URL's text
 * through qv_string and parses the result.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSURL+QVAddition.h"

#include "foundation/NSString+Format.h"
#include "foundation/NSString.h"

namespace {

bool isLegalInURL(char32_t character)
{
    if ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9'))
        return true;
    // "%" is accepted so that existing escapes are not escaped again. The ASCII test must come
    // before the cast, which keeps only the low byte: U+012F would otherwise pass as "/".
    return character < 0x80 && std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(static_cast<char>(character)) != std::string_view::npos;
}

}

std::optional<NSURL> qv_URLWithString(const std::optional<std::string>& string)
{
    if (!string)
        return std::nullopt;
    std::optional<std::string> escaped = stringByAddingPercentEncodingWithAllowedCharacters(*string, NSCharacterSet(isLegalInURL));
    std::optional<NSURL> url = escaped ? NSURL::URLWithString(*escaped) : std::nullopt;
    // The escaped copy serves only to locate the parts. If it gives no URL, the original text is
    // parsed unchanged at the end.
    std::string working = *string;
    if (url) {
        std::string path = url->path();
        NSCharacterSet pathAllowed([](char32_t character) {
            return character == '#' || NSCharacterSet::URLPathAllowedCharacterSet().characterIsMember(character);
        });
        if (!path.empty()) {
            // A path "/a b" is found in the text and becomes "/a%20b". Where the text already
            // holds "/a%20b", the decoded path does not occur in it, so nothing is escaped twice.
            if (std::optional<std::string> encoded = stringByAddingPercentEncodingWithAllowedCharacters(path, pathAllowed))
                working = stringByReplacingOccurrencesOfString(working, path, *encoded);
        }
        // The query is decoded first so that it is matched and encoded in plain form; one with a
        // malformed escape is left alone.
        std::optional<std::string> query = url->query() ? stringByRemovingPercentEncoding(*url->query()) : std::nullopt;
        if (query && !query->empty()) {
            if (std::optional<std::string> encoded = stringByAddingPercentEncodingWithAllowedCharacters(*query, NSCharacterSet::URLQueryAllowedCharacterSet()))
                working = stringByReplacingOccurrencesOfString(working, *query, *encoded);
        }
    }
    return NSURL::URLWithString(working);
}

std::string qv_string(const std::string& string, long height, long width, long quality)
{
    if (string.empty())
        return string;
    // Without a "?" find gives npos, and the whole text is kept.
    std::string base = string.substr(0, string.find('?'));
    // Width is written before height, the reverse of the parameter order: height 100 and width 200
    // give "w/200/h/100".
    return base + stringWithFormat("?imageView2/1/w/%ld/h/%ld/q/%ld", width, height, quality);
}

std::optional<NSURL> qv_urlByAppendingImageCropingParameterWithHeight(const NSURL& url, long height, long width, long quality)
{
    if (url.absoluteString().empty())
        return url;
    return NSURL::URLWithString(qv_string(url.absoluteString(), height, width, quality));
}
