/*
 * Keeps the logged-in account's id and token as cookies in the shared storage, limited to the
 * configured web hosts and their subdomains. The storage is the one source: request headers and
 * the document script are built from what it holds, so the account cookies must be set before
 * either is asked for. When account values change or cookies are deleted, the web views are also
 * told to drop their copies. Cookies arriving in responses are stored too, except where they would
 * replace the account's own.
 */
#include "WebView/Cookie/QVWCookieManager.h"

#include "QVBluetoothUIUIConfig.h"
#include "QVNetwork/QVServerHosts.h"
#include "WebView/Cookie/QVWWebKitSupport.h"
#include "foundation/NSDate.h"
#include "foundation/NSString.h"
#include "network/NSHTTPCookieStorage.h"

#include <algorithm>
#include <set>

namespace {

constexpr double kCookieLifetime = 86400;
// setCookieWithURL pairs these with the account's values by position, so the order matters: the id
// first, then the token.
constexpr const char* kAccountCookieNames[] = { "userId", "accessToken" };

// Lower-cased because the host comparisons below are byte by byte; a text without a usable host
// gives none.
std::optional<std::string> hostOf(const std::string& origin)
{
    auto url = NSURL::URLWithString(origin);
    return url && url->host() && !url->host()->empty() ? std::optional<std::string>(lowercaseString(*url->host())) : std::nullopt;
}

bool isUnder(const std::string& host, const std::string& domain)
{
    // The dot keeps lookalikes out: "m.host.test" is under "host.test", "myhost.test" is not.
    return host == domain || (host.size() > domain.size() && host.ends_with("." + domain));
}

std::string javascriptStringLiteral(const std::string& text)
{
    // A JSON string is also a JavaScript string literal, so quotes and backslashes in a cookie
    // cannot end the text early.
    return toJSONString(Value(text));
}

} // namespace

std::vector<std::string> QVWCookieManager::makerWebDomains()
{
    std::vector<std::string> domains;
    // The regular host comes before the test one, and a host used for both is listed once. Callers
    // that take the first match depend on this order.
    for (bool test : { false, true }) {
        auto host = hostOf(QVServerHosts::shared().host(QVServerHosts::Kind::Web, test));
        if (host && std::ranges::find(domains, *host) == domains.end())
            domains.push_back(*host);
    }
    return domains;
}

std::optional<std::string> QVWCookieManager::makerWebDomainOfURL(const NSURL& url)
{
    auto scheme = lowercaseString(url.scheme().value_or(""));
    if ((scheme != "https" && scheme != "http") || !url.host())
        return std::nullopt;
    auto host = lowercaseString(*url.host());
    for (const auto& domain : makerWebDomains()) {
        // Gives the configured domain, not the URL's own host: "m.host.test" yields "host.test",
        // so cookies made from it reach the sibling hosts as well.
        if (isUnder(host, domain))
            return domain;
    }
    return std::nullopt;
}

bool QVWCookieManager::isMakerWebURL(const NSURL& url)
{
    return makerWebDomainOfURL(url).has_value();
}

std::shared_ptr<NSHTTPCookie> QVWCookieManager::cookieuserWithValue(const std::string& value, const std::string& key, const std::string& url)
{
    auto parsed = NSURL::URLWithString(url);
    auto domain = parsed ? makerWebDomainOfURL(*parsed) : std::nullopt;
    if (!domain)
        return nullptr;
    // The leading dot extends the cookie to subdomains. The expiry is an absolute time in seconds
    // since 1970, counted from this call.
    return NSHTTPCookie::cookieWithProperties(Value {
        { NSHTTPCookieName, key },
        { NSHTTPCookieValue, value },
        { NSHTTPCookieDomain, "." + *domain },
        { NSHTTPCookieOriginURL, url },
        { NSHTTPCookiePath, "/" },
        { NSHTTPCookieVersion, "0" },
        { NSHTTPCookieExpires, NSDate::date().timeIntervalSince1970() + kCookieLifetime },
    });
}

void QVWCookieManager::setCookieWithURL(const NSURL& url)
{
    auto account = QVBluetoothUIUIConfig::defaultConfig().accountInfo();
    if (!account || !isMakerWebURL(url))
        return;
    auto storage = NSHTTPCookieStorage::sharedHTTPCookieStorage();
    // Taken before anything is stored, so that the comparison below sees the earlier values and
    // not the ones just written.
    const auto held = storage->cookies();
    std::vector<std::shared_ptr<NSHTTPCookie>> renewed;
    const std::pair<const char*, const std::optional<std::string>&> values[] = { { kAccountCookieNames[0], account->userId }, { kAccountCookieNames[1], account->accessToken } };
    for (const auto& [name, value] : values) {
        if (!value)
            continue;
        auto cookie = cookieuserWithValue(*value, name, url.absoluteString());
        if (!cookie)
            continue;
        bool unchanged = std::ranges::any_of(held, [&](const std::shared_ptr<NSHTTPCookie>& stored) {
            return stored->isSameCookie(*cookie) && stored->value() == cookie->value();
        });
        // Stored even when the value is unchanged, which moves the expiry a day on from now. Only
        // new or changed values go on the list of copies to drop.
        storage->setCookie(cookie);
        if (!unchanged)
            renewed.push_back(std::move(cookie));
    }
    // A new login or token: the web views' copies of the earlier values must not outlive them.
    // The new values reach pages through their requests and the cookie scripts.
    QVWWebKitSupport::sharedSupport()->forgetCookies(renewed);
}

std::string QVWCookieManager::readCurrentCookie(const NSURL& url)
{
    std::string header;
    std::set<std::string> names;
    for (const auto& cookie : NSHTTPCookieStorage::sharedHTTPCookieStorage()->cookiesForURL(url)) {
        // Stored cookies a=1, b=2 and a second a=3 give "a=1;b=2"; the last semicolon is cut off
        // after the loop.
        if (!names.insert(cookie->name()).second)
            continue;
        header += cookie->name() + "=" + cookie->value() + ";";
    }
    if (!header.empty())
        header.pop_back();
    return header;
}

void QVWCookieManager::deleteCookieWithURL(const NSURL& url)
{
    auto storage = NSHTTPCookieStorage::sharedHTTPCookieStorage();
    // Fetched once, before the deletions: the same list then tells the web views what to forget,
    // and asking the storage again would no longer find these cookies.
    auto cookies = storage->cookiesForURL(url);
    for (const auto& cookie : cookies)
        storage->deleteCookie(cookie);
    QVWWebKitSupport::sharedSupport()->forgetCookies(cookies);
}

void QVWCookieManager::storeCookiesOfResponse(const NSHTTPURLResponse& response)
{
    auto storage = NSHTTPCookieStorage::sharedHTTPCookieStorage();
    for (const auto& cookie : NSHTTPCookie::cookiesWithResponseHeaderFields(response.allHeaderFields(), response.URL())) {
        // Both conditions are needed: a cookie named userId from another site is an ordinary one
        // and is stored.
        bool accountCopy = std::ranges::find(kAccountCookieNames, cookie->name()) != std::ranges::end(kAccountCookieNames) && isMakerWebURL(response.URL());
        if (!accountCopy)
            storage->setCookie(cookie);
    }
}

void QVWCookieManager::setCookie(Value properties, const NSURL& url)
{
    if (!properties.is_object())
        return;
    // On these hosts the caller's own domain and path are overwritten; elsewhere they stay as
    // given. Properties that do not make a valid cookie store nothing.
    if (auto domain = makerWebDomainOfURL(url)) {
        properties[NSHTTPCookieDomain] = "." + *domain;
        properties[NSHTTPCookiePath] = "/";
    }
    properties[NSHTTPCookieOriginURL] = url.absoluteString();
    if (auto cookie = NSHTTPCookie::cookieWithProperties(properties))
        NSHTTPCookieStorage::sharedHTTPCookieStorage()->setCookie(cookie);
}

std::string QVWCookieManager::documentStartCookieScript()
{
    auto domains = makerWebDomains();
    if (domains.empty())
        return "";
    // The script checks the page's host against this list by index. For "m.host.test" (11
    // characters) and "host.test" (9), start is 1: the dot must be there, and the comparison
    // begins at 2. A start below 1 leaves no room for a subdomain.
    Value domainList = Value::array();
    // Names and values are written into the script as they are now, so a later change in the
    // storage needs a new script. Each write first looks for "; name=" in the document's cookies
    // with "; " put in front, so the first cookie is found too and "xname=" is not mistaken for
    // "name=".
    std::string writes;
    std::set<std::string> written;
    auto storage = NSHTTPCookieStorage::sharedHTTPCookieStorage();
    for (const auto& domain : domains) {
        domainList.push_back(domain);
        for (const auto& cookie : storage->cookiesForURL(*NSURL::URLWithString("https://" + domain + "/"))) {
            // A name is written once, with the value found under the earliest domain that has it.
            if (!written.insert(cookie->name()).second)
                continue;
            // Only where the document has none of the name: the copy the request carried is the
            // newer one (the script keeps the values of the view's making). At the root, where
            // the requests' copies sit: one copy a host, not one more for each directory.
            writes += "if (('; ' + document.cookie).indexOf(" + javascriptStringLiteral("; " + cookie->name() + "=") + ") < 0) { document.cookie = "
                + javascriptStringLiteral(cookie->name() + "=" + cookie->value() + "; path=/") + "; }";
        }
    }
    if (writes.empty())
        return "";
    // A page that re-opens a document keeps its realm, whose built-ins it may have replaced:
    // the test of the host uses operators and indexing alone (the host is lower-case already).
    return ";(function() { var host = location.hostname; var domains = " + toJSONString(domainList)
        + "; function isUnder(domain) { if (host === domain) { return true; } var start = host.length - domain.length - 1;"
          " if (start < 1 || host[start] !== '.') { return false; } for (var i = 0; i < domain.length; i++) {"
          " if (host[start + 1 + i] !== domain[i]) { return false; } } return true; }"
          " for (var d = 0; d < domains.length; d++) { if (isUnder(domains[d])) { " + writes + " return; } } })();";
}
