#pragma once

#include "foundation/NSURL.h"
#include "foundation/Value.h"
#include "network/HTTPHeaderFields.h"
#include "runtime/NSObject.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* NSHTTPCookieName = "Name";
inline constexpr const char* NSHTTPCookieValue = "Value";
inline constexpr const char* NSHTTPCookieDomain = "Domain";
inline constexpr const char* NSHTTPCookiePath = "Path";
inline constexpr const char* NSHTTPCookieOriginURL = "OriginURL";
inline constexpr const char* NSHTTPCookieVersion = "Version";
inline constexpr const char* NSHTTPCookieExpires = "Expires";   // seconds since 1970
inline constexpr const char* NSHTTPCookieMaximumAge = "Max-Age"; // seconds from now
inline constexpr const char* NSHTTPCookieSecure = "Secure";
inline constexpr const char* NSHTTPCookieDiscard = "Discard";

// One cookie. A domain starting with "." matches that domain and its subdomains; one without
// matches its host only.
class NSHTTPCookie : public NSObject {
public:
    // nullopt without a name, a value, or a domain (given or from the origin URL).
    static std::shared_ptr<NSHTTPCookie> cookieWithProperties(const Value& properties);
    // The cookies of the Set-Cookie fields of a response from the URL.
    static std::vector<std::shared_ptr<NSHTTPCookie>> cookiesWithResponseHeaderFields(const HTTPHeaderFields& headerFields, const NSURL& url);
    // {"Cookie": "a=1; b=2"}, or nothing for no cookies.
    static HTTPHeaderFields requestHeaderFieldsWithCookies(const std::vector<std::shared_ptr<NSHTTPCookie>>& cookies);

    const std::string& name() const { return m_name; }
    const std::string& value() const { return m_value; }
    const std::string& domain() const { return m_domain; }
    const std::string& path() const { return m_path; }
    // Seconds since 1970; nullopt for a cookie that lasts for the session.
    const std::optional<double>& expiresDate() const { return m_expires; }
    bool isSessionOnly() const { return !m_expires.has_value(); }
    bool isSecure() const { return m_secure; }
    bool isHTTPOnly() const { return m_httpOnly; }
    int version() const { return m_version; }

    bool isExpired(double now) const { return m_expires && *m_expires <= now; }
    // Where the cookie sits: a cookie of the same name, domain and path replaces it. place()
    // gives that as a key, equal for the same cookie only.
    bool isSameCookie(const NSHTTPCookie& other) const { return m_name == other.m_name && m_domain == other.m_domain && m_path == other.m_path; }
    std::string place() const { return m_name + '\0' + m_domain + '\0' + m_path; }
    bool matchesURL(const NSURL& url) const;
    // Whether requests to the host carry it, whatever their path and scheme.
    bool matchesHost(const std::string& host) const;
    std::string description() const override;

    NSHTTPCookie() = default;

private:
    static std::shared_ptr<NSHTTPCookie> parseSetCookie(const std::string& field, const NSURL& url);

    std::string m_name;
    std::string m_value;
    std::string m_domain;
    std::string m_path { "/" };
    std::optional<double> m_expires;
    bool m_secure { false };
    bool m_httpOnly { false };
    int m_version { 0 };
};
