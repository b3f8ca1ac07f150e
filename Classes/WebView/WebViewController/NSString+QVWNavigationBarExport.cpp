/*
 * Sorts a button's picture text by URL scheme into bundle name or network URL, so at most one of
 * the two functions gives a value.
 */
#include "WebView/WebViewController/NSString+QVWNavigationBarExport.h"

#include <strings.h>

namespace {

bool isLocalImageURL(const NSURL& url)
{
    auto scheme = url.scheme();
    return scheme && strcasecmp(scheme->c_str(), kQVWLocalImageScheme) == 0;
}

} // namespace

std::optional<std::string> QVWNBE_toLocalImageName(const std::string& text)
{
    auto url = NSURL::URLWithString(text);
    if (!url || !isLocalImageURL(*url))
        return std::nullopt;
    return url->host();
}

std::optional<NSURL> QVWNBE_toImageUrl(const std::string& text)
{
    auto url = NSURL::URLWithString(text);
    if (!url || isLocalImageURL(*url))
        return std::nullopt;
    return url;
}
