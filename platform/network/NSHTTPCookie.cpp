/*
 * Builds cookies from property values or Set-Cookie fields, decides which URLs they go with, and
 * joins them into a Cookie request field. Both ways of building give a null pointer for input they
 * refuse, and cookiesWithResponseHeaderFields() leaves such fields out. Domains are stored in
 * lower case, and a leading dot marks one that also covers subdomains: parseSetCookie() adds it
 * for a Domain attribute, and matchesHost() acts on it. Expiry is held as an absolute time, so a
 * maximum age is added to the current time while building.
 */
#include "network/NSHTTPCookie.h"

#include "foundation/NSDate.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <ctime>

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

// The default path of a cookie set by a response: the request path up to its last "/".
std::string defaultPath(const NSURL& url)
{
    auto path = url.encodedPath();
    auto slash = path.rfind('/');
    // "/a/b/c" gives "/a/b", while "/login", whose only slash is the first character, gives "/".
    if (path.empty() || path.front() != '/' || slash == 0 || slash == std::string::npos)
        return "/";
    return path.substr(0, slash);
}

// An HTTP date such as "Wed, 09 Jun 2021 10:18:14 GMT" (dashes between the date parts also
// occur); nullopt when it cannot be read.
std::optional<double> parseHTTPDate(const std::string& text)
{
    std::string normalized = text;
    std::replace(normalized.begin(), normalized.end(), '-', ' ');
    for (auto* format : { "%a, %d %b %Y %H:%M:%S", "%a %d %b %Y %H:%M:%S", "%A, %d %b %y %H:%M:%S", "%a %b %d %H:%M:%S %Y" }) {
        std::tm parts {};
        auto* end = strptime(normalized.c_str(), format, &parts);
        if (!end)
            continue;
        if (parts.tm_year < 70)
            parts.tm_year += 100;
        // timegm() takes the parts as UTC; mktime() would shift the result by the local time zone.
        return static_cast<double>(timegm(&parts));
    }
    return std::nullopt;
}

// Accepts a number or its text. An empty string gives nullopt, the same as a missing property.
std::optional<double> numberOf(const Value& value)
{
    if (isNumber(value))
        return doubleValue(value);
    if (value.is_string() && !value.get<std::string>().empty())
        return doubleValue(value);
    return std::nullopt;
}

bool isAddress(std::string host)
{
    // inet_pton() does not accept brackets, so "[::1]" is tested as "::1". The in6_addr buffer has
    // room for the result of either family.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    in6_addr address;
    return inet_pton(AF_INET, host.c_str(), &address) == 1 || inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

} // namespace

std::shared_ptr<NSHTTPCookie> NSHTTPCookie::cookieWithProperties(const Value& properties)
{
    auto name = stringForKey(properties, NSHTTPCookieName);
    auto value = stringForKey(properties, NSHTTPCookieValue);
    auto domain = stringForKey(properties, NSHTTPCookieDomain);
    // Without a domain the origin URL's host takes its place. It is used without a leading dot, so
    // the cookie stays with that host.
    if (!domain || domain->empty()) {
        if (auto origin = stringForKey(properties, NSHTTPCookieOriginURL)) {
            if (auto url = NSURL::URLWithString(*origin); url && url->host())
                domain = url->host();
        }
    }
    if (!name || name->empty() || !value || !domain || domain->empty())
        return nullptr;
    auto cookie = std::make_shared<NSHTTPCookie>();
    cookie->m_name = *name;
    cookie->m_value = *value;
    cookie->m_domain = lower(*domain);
    if (auto path = stringForKey(properties, NSHTTPCookiePath); path && !path->empty())
        cookie->m_path = *path;
    if (auto version = numberOf(valueForKey(properties, NSHTTPCookieVersion)))
        cookie->m_version = static_cast<int>(*version);
    // A maximum age outranks an expiry date; the date is looked at only when there is no usable
    // age.
    if (auto maxAge = numberOf(valueForKey(properties, NSHTTPCookieMaximumAge)))
        cookie->m_expires = NSDate::date().timeIntervalSince1970() + *maxAge;
    else if (auto expires = numberOf(valueForKey(properties, NSHTTPCookieExpires)))
        cookie->m_expires = *expires;
    // This comes after both expiry properties because it clears whichever of them was applied,
    // leaving a session cookie.
    if (auto discard = valueForKey(properties, NSHTTPCookieDiscard); !discard.is_null() && boolValue(discard))
        cookie->m_expires.reset();
    auto secure = valueForKey(properties, NSHTTPCookieSecure);
    cookie->m_secure = !secure.is_null() && (secure.is_string() ? !secure.get<std::string>().empty() && boolValue(secure) : boolValue(secure));
    return cookie;
}

std::shared_ptr<NSHTTPCookie> NSHTTPCookie::parseSetCookie(const std::string& field, const NSURL& url)
{
    auto host = url.host() ? lower(*url.host()) : std::string();
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The "<=" lets an empty last piece through, so even an empty field yields one part and
    // parts.front() below is valid. "a=1; Secure" gives "a=1" and " Secure"; the spaces are
    // trimmed later.
    while (start <= field.size()) {
        auto end = field.find(';', start);
        if (end == std::string::npos)
            end = field.size();
        parts.push_back(field.substr(start, end - start));
        start = end + 1;
    }
    // Only the first "=" separates name and value, so "a=b=c" is the name "a" with the value
    // "b=c".
    auto equals = parts.front().find('=');
    if (equals == std::string::npos || host.empty())
        return nullptr;
    auto cookie = std::make_shared<NSHTTPCookie>();
    cookie->m_name = trim(std::string_view(parts.front()).substr(0, equals));
    cookie->m_value = trim(std::string_view(parts.front()).substr(equals + 1));
    // Larger cookies are refused, as browsers do: every later request would carry them.
    constexpr std::size_t kMaximumNameAndValueBytes = 4096;
    if (cookie->m_name.empty() || cookie->m_name.size() + cookie->m_value.size() > kMaximumNameAndValueBytes)
        return nullptr;
    cookie->m_domain = host;
    cookie->m_path = defaultPath(url);
    std::optional<double> maxAge;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        auto attribute = parts[i];
        auto mark = attribute.find('=');
        // Without "=", mark is npos and substr() takes the whole attribute, so a bare "Secure"
        // still becomes a key.
        auto key = lower(trim(std::string_view(attribute).substr(0, mark)));
        auto value = mark == std::string::npos ? std::string() : trim(std::string_view(attribute).substr(mark + 1));
        if (key == "domain" && !value.empty()) {
            auto domain = lower(value.front() == '.' ? value : "." + value);
            auto bare = domain.substr(1);
            // A response may only set cookies for its own host or a domain above it, never for
            // a whole top-level domain; an address has no domain above it.
            bool above = bare.find('.') != std::string::npos && !isAddress(host) && host.size() > bare.size() && host.ends_with(domain);
            if (host != bare && !above)
                return nullptr;
            cookie->m_domain = domain;
        } else if (key == "path" && !value.empty() && value.front() == '/') {
            cookie->m_path = value;
        } else if (key == "max-age") {
            char* end = nullptr;
            double seconds = std::strtod(value.c_str(), &end);
            // The number must fill the whole value: "60" counts, but "60s" is ignored and leaves
            // any Expires date in force.
            if (end && *end == '\0' && !value.empty())
                maxAge = seconds;
        } else if (key == "expires") {
            if (auto date = parseHTTPDate(value))
                cookie->m_expires = *date;
        } else if (key == "secure") {
            cookie->m_secure = true;
        } else if (key == "httponly") {
            cookie->m_httpOnly = true;
        }
    }
    // Applied after the loop so that Max-Age outranks Expires in whichever order they came. Zero
    // or a negative age gives a cookie that is already expired, which makes the storage remove its
    // stored counterpart.
    if (maxAge)
        cookie->m_expires = NSDate::date().timeIntervalSince1970() + *maxAge;
    return cookie;
}

std::vector<std::shared_ptr<NSHTTPCookie>> NSHTTPCookie::cookiesWithResponseHeaderFields(const HTTPHeaderFields& headerFields, const NSURL& url)
{
    std::vector<std::shared_ptr<NSHTTPCookie>> cookies;
    for (auto& field : headerFields.values("Set-Cookie")) {
        if (auto cookie = parseSetCookie(field, url))
            cookies.push_back(cookie);
    }
    return cookies;
}

// The pairs keep the order of the list, so the caller decides which cookie comes first.
HTTPHeaderFields NSHTTPCookie::requestHeaderFieldsWithCookies(const std::vector<std::shared_ptr<NSHTTPCookie>>& cookies)
{
    HTTPHeaderFields fields;
    std::string text;
    for (auto& cookie : cookies) {
        if (!text.empty())
            text += "; ";
        text += cookie->name() + "=" + cookie->value();
    }
    if (!text.empty())
        fields.set("Cookie", text);
    return fields;
}

// ".example.com" matches "example.com" and "a.example.com" but not "badexample.com". The first
// character of the domain is read unchecked; both ways of building a cookie ensure that there is
// one.
bool NSHTTPCookie::matchesHost(const std::string& host) const
{
    auto lowered = lower(host);
    return m_domain.front() == '.'
        ? lowered == m_domain.substr(1) || (lowered.size() > m_domain.size() && lowered.ends_with(m_domain))
        : lowered == m_domain;
}

bool NSHTTPCookie::matchesURL(const NSURL& url) const
{
    if (!url.host() || !matchesHost(*url.host()))
        return false;
    if (m_secure && lower(url.scheme().value_or("")) != "https")
        return false;
    auto path = url.encodedPath().empty() ? std::string("/") : url.encodedPath();
    if (m_path == "/" || path == m_path)
        return true;
    // A prefix counts only at a slash: "/docs" covers "/docs/a" but not "/docsearch". Equal paths
    // have returned already, so a path that starts with m_path is longer than it and the index is
    // in range.
    return path.starts_with(m_path) && (m_path.back() == '/' || path[m_path.size()] == '/');
}

std::string NSHTTPCookie::description() const
{
    return "<NSHTTPCookie " + m_name + "=" + m_value + "; domain=" + m_domain + "; path=" + m_path + ">";
}
