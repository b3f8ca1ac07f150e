/*
 * Decides whether a page belongs to the maker, natively by its URL and again inside the page by a
 * script test. originOfURL brings URLs to one spelling, makerOrigins builds the list from the
 * configured hosts, and guardedFunctionBody writes that list into the script, so both sides
 * compare the same strings.
 */
#include "WebView/JSBridge/QVJBPageOrigins.h"

#include "QVNetwork/QVServerHosts.h"
#include "foundation/NSString.h"
#include "foundation/Value.h"

#include <algorithm>

std::optional<std::string> QVJBPageOrigins::originOfURL(const NSURL& url)
{
    auto scheme = lowercaseString(url.scheme().value_or(""));
    if ((scheme != "https" && scheme != "http") || !url.host() || url.host()->empty())
        return std::nullopt;
    auto host = lowercaseString(*url.host());
    // An IPv6 host without brackets gets them: "::1" becomes "[::1]", which keeps its colons apart
    // from the port's.
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";
    std::string origin = scheme + "://" + host;
    int defaultPort = scheme == "https" ? 443 : 80;
    // For https, 443 adds nothing and 8443 adds ":8443"; for http, 443 is kept.
    if (url.port() && *url.port() != defaultPort)
        origin += ":" + std::to_string(*url.port());
    return origin;
}

std::optional<std::string> QVJBPageOrigins::originOfText(const std::string& text)
{
    auto url = NSURL::URLWithString(text);
    return url ? originOfURL(*url) : std::nullopt;
}

std::vector<std::string> QVJBPageOrigins::makerOrigins()
{
    std::vector<std::string> origins;
    auto& hosts = QVServerHosts::shared();
    for (auto kind : { QVServerHosts::Kind::Web, QVServerHosts::Kind::Content }) {
        for (bool test : { false, true }) {
            auto origin = originOfText(hosts.host(kind, test));
            // A host that gives no origin is skipped, and one shared by several kinds is listed
            // once.
            if (origin && std::ranges::find(origins, *origin) == origins.end())
                origins.push_back(*origin);
        }
    }
    return origins;
}

bool QVJBPageOrigins::isMakerOrigin(const std::string& origin)
{
    auto origins = makerOrigins();
    return std::ranges::find(origins, origin) != origins.end();
}

bool QVJBPageOrigins::isMakerPageURL(const std::optional<NSURL>& url)
{
    auto origin = url ? originOfURL(*url) : std::nullopt;
    return origin && isMakerOrigin(*origin);
}

std::string QVJBPageOrigins::guardedFunctionBody(const std::string& refusal, const std::string& body)
{
    // Plain comparisons: the page may have replaced any method of its built-in objects. The
    // test is a strict function of its own, so that a console function the page replaced
    // finds no caller to read the refused script (and the message it carries) from.
    std::string allowed = "false";
    // Starting from false, an empty list lets no page through. JSON quoting makes each origin a
    // script string.
    for (const auto& origin : makerOrigins())
        allowed += " || origin === " + toJSONString(Value(origin));
    return "if (!(function() { 'use strict'; var origin = location.origin; if (" + allowed
        + ") { return true; } console.warn('QVJavascriptBridge: WARNING: no bridge for pages of ' + origin); return false; })()) { return " + refusal
        + "; }\n" + body;
}

std::string QVJBPageOrigins::scriptForMakerPagesOnly(const std::string& script)
{
    // The leading semicolon ends a statement left open before it; the newline keeps a closing line
    // comment in the script from swallowing the brace.
    return ";(function() { " + guardedFunctionBody("", script) + "\n})();";
}

std::string QVJBPageOrigins::expressionForMakerPagesOnly(const std::string& expression)
{
    std::string_view value = expression;
    // A semicolon inside the parentheses would be a syntax error, so "f(); " becomes "f()".
    while (!value.empty() && (value.back() == ';' || value.back() == ' '))
        value.remove_suffix(1);
    return "(function() { " + guardedFunctionBody("null", "return (" + std::string(value) + ");") + " })();";
}
