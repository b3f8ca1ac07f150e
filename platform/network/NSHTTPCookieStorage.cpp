#include "network/NSHTTPCookieStorage.h"

#include "foundation/NSDate.h"

#include <algorithm>

std::shared_ptr<NSHTTPCookieStorage> NSHTTPCookieStorage::sharedHTTPCookieStorage()
{
    static auto* shared = new std::shared_ptr<NSHTTPCookieStorage>(std::make_shared<NSHTTPCookieStorage>());
    return *shared;
}

bool NSHTTPCookieStorage::sameCookie(const NSHTTPCookie& a, const NSHTTPCookie& b)
{
    return a.name() == b.name() && a.domain() == b.domain() && a.path() == b.path();
}

void NSHTTPCookieStorage::dropExpired() const
{
    double now = NSDate::date().timeIntervalSince1970();
    m_cookies.erase(std::remove_if(m_cookies.begin(), m_cookies.end(), [now](const auto& cookie) { return cookie->isExpired(now); }), m_cookies.end());
}

std::vector<std::shared_ptr<NSHTTPCookie>> NSHTTPCookieStorage::cookies() const
{
    std::lock_guard lock(m_mutex);
    dropExpired();
    return m_cookies;
}

std::vector<std::shared_ptr<NSHTTPCookie>> NSHTTPCookieStorage::cookiesForURL(const NSURL& url) const
{
    std::lock_guard lock(m_mutex);
    dropExpired();
    std::vector<std::shared_ptr<NSHTTPCookie>> matching;
    for (auto& cookie : m_cookies) {
        if (cookie->matchesURL(url))
            matching.push_back(cookie);
    }
    // More specific paths first, as browsers send them.
    std::stable_sort(matching.begin(), matching.end(), [](const auto& a, const auto& b) { return a->path().size() > b->path().size(); });
    return matching;
}

void NSHTTPCookieStorage::setCookie(const std::shared_ptr<NSHTTPCookie>& cookie)
{
    if (!cookie)
        return;
    std::lock_guard lock(m_mutex);
    bool expired = cookie->isExpired(NSDate::date().timeIntervalSince1970());
    auto existing = std::find_if(m_cookies.begin(), m_cookies.end(), [&](const auto& stored) { return sameCookie(*stored, *cookie); });
    if (existing != m_cookies.end()) {
        if (expired)
            m_cookies.erase(existing);
        else
            *existing = cookie;
    } else if (!expired) {
        m_cookies.push_back(cookie);
        dropBeyondLimits(cookie->domain());
    }
}

// The cookies are kept in the order they were first set, so the oldest come first.
void NSHTTPCookieStorage::dropBeyondLimits(const std::string& domain)
{
    auto ofDomain = [&](const auto& stored) { return stored->domain() == domain; };
    if (static_cast<std::size_t>(std::count_if(m_cookies.begin(), m_cookies.end(), ofDomain)) > kMaximumCookiesPerDomain)
        m_cookies.erase(std::find_if(m_cookies.begin(), m_cookies.end(), ofDomain));
    if (m_cookies.size() > kMaximumCookies)
        m_cookies.erase(m_cookies.begin());
}

void NSHTTPCookieStorage::setCookies(const std::vector<std::shared_ptr<NSHTTPCookie>>& cookies, const NSURL&, const std::optional<NSURL>&)
{
    for (auto& cookie : cookies)
        setCookie(cookie);
}

void NSHTTPCookieStorage::deleteCookie(const std::shared_ptr<NSHTTPCookie>& cookie)
{
    if (!cookie)
        return;
    std::lock_guard lock(m_mutex);
    m_cookies.erase(std::remove_if(m_cookies.begin(), m_cookies.end(), [&](const auto& stored) { return sameCookie(*stored, *cookie); }), m_cookies.end());
}
