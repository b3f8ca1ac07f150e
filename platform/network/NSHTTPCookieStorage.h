#pragma once

#include "foundation/NSURL.h"
#include "network/NSHTTPCookie.h"
#include "runtime/NSObject.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The cookies of the process. A cookie replaces one with the same name, domain and path; an
// expired one removes it. A domain keeps at most kMaximumCookiesPerDomain cookies of at most
// kMaximumBytesPerDomain of names and values: beyond either, the cookies it was given last give
// way, so a server that floods a reply with cookies loses its own new ones, never the older
// ones of the account. Beyond kMaximumCookies in all, the oldest one goes. Safe from any thread.
class NSHTTPCookieStorage : public NSObject {
public:
    static constexpr std::size_t kMaximumCookiesPerDomain = 50;
    static constexpr std::size_t kMaximumBytesPerDomain = 4096;
    static constexpr std::size_t kMaximumCookies = 3000;
    // What the cookies of one request may hold of names and values: a host can match the
    // cookies of several domains (its own and those above it).
    static constexpr std::size_t kMaximumBytesPerRequest = 4096;

    static std::shared_ptr<NSHTTPCookieStorage> sharedHTTPCookieStorage();
    NSHTTPCookieStorage() = default;

    // Every cookie that has not expired, in the order they were first set.
    std::vector<std::shared_ptr<NSHTTPCookie>> cookies() const;
    // The cookies that match the URL.
    std::vector<std::shared_ptr<NSHTTPCookie>> cookiesForURL(const NSURL& url) const;
    // The cookies to send with a request to the URL: those that match it, the earliest set
    // first, as far as they fit in kMaximumBytesPerRequest.
    std::vector<std::shared_ptr<NSHTTPCookie>> cookiesToSendToURL(const NSURL& url) const;
    void setCookie(const std::shared_ptr<NSHTTPCookie>& cookie);
    // The cookies of a response from the URL.
    void setCookies(const std::vector<std::shared_ptr<NSHTTPCookie>>& cookies, const NSURL& url, const std::optional<NSURL>& mainDocumentURL = std::nullopt);
    void deleteCookie(const std::shared_ptr<NSHTTPCookie>& cookie);

private:
    static std::size_t sizeOf(const NSHTTPCookie& cookie) { return cookie.name().size() + cookie.value().size(); }
    void dropExpired() const; // m_mutex held
    // The matching cookies, the earliest set first while they fit in byteLimit; m_mutex held.
    std::vector<std::shared_ptr<NSHTTPCookie>> matching(const NSURL& url, std::size_t byteLimit) const;
    // Removes the newest cookies of the domain, then the oldest of all, beyond the limits;
    // m_mutex held.
    void dropBeyondLimits(const std::string& domain);

    mutable std::mutex m_mutex;
    mutable std::vector<std::shared_ptr<NSHTTPCookie>> m_cookies;
};
