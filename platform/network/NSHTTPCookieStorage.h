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
// expired one removes it. A new cookie beyond kMaximumCookiesPerDomain of its domain, or beyond
// kMaximumCookies in all, takes the place of the oldest one there. Safe from any thread.
class NSHTTPCookieStorage : public NSObject {
public:
    static constexpr std::size_t kMaximumCookiesPerDomain = 180;
    static constexpr std::size_t kMaximumCookies = 3000;

    static std::shared_ptr<NSHTTPCookieStorage> sharedHTTPCookieStorage();
    NSHTTPCookieStorage() = default;

    // Every cookie that has not expired, in the order they were first set.
    std::vector<std::shared_ptr<NSHTTPCookie>> cookies() const;
    // The cookies to send to the URL.
    std::vector<std::shared_ptr<NSHTTPCookie>> cookiesForURL(const NSURL& url) const;
    void setCookie(const std::shared_ptr<NSHTTPCookie>& cookie);
    // The cookies of a response from the URL.
    void setCookies(const std::vector<std::shared_ptr<NSHTTPCookie>>& cookies, const NSURL& url, const std::optional<NSURL>& mainDocumentURL = std::nullopt);
    void deleteCookie(const std::shared_ptr<NSHTTPCookie>& cookie);

private:
    static bool sameCookie(const NSHTTPCookie& a, const NSHTTPCookie& b);
    void dropExpired() const; // m_mutex held
    // Removes the oldest cookies of the domain, then of all, beyond the limits; m_mutex held.
    void dropBeyondLimits(const std::string& domain);

    mutable std::mutex m_mutex;
    mutable std::vector<std::shared_ptr<NSHTTPCookie>> m_cookies;
};
