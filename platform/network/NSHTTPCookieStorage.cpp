/*
 * Holds cookies in one list guarded by a mutex, and picks those that go with a URL. The methods
 * that read or change the list take the lock themselves, while the private helpers expect it to be
 * held. Expired cookies are dropped at the start of each read or set, not by a timer. The returned
 * lists are copies, but their pointers share the stored cookie objects.
 */
#include "network/NSHTTPCookieStorage.h"

#include "foundation/NSDate.h"

#include <algorithm>
#include <limits>

std::shared_ptr<NSHTTPCookieStorage> NSHTTPCookieStorage::sharedHTTPCookieStorage()
{
    // The pointer is allocated once and never freed, so the storage remains usable while static
    // objects are destroyed at exit.
    static auto* shared = new std::shared_ptr<NSHTTPCookieStorage>(std::make_shared<NSHTTPCookieStorage>());
    return *shared;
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

std::vector<std::shared_ptr<NSHTTPCookie>> NSHTTPCookieStorage::matching(const NSURL& url, std::size_t byteLimit) const
{
    std::vector<std::shared_ptr<NSHTTPCookie>> found;
    std::size_t bytes = 0;
    for (auto& cookie : m_cookies) {
        // A cookie that does not fit is passed over, and smaller later ones may still go in: with
        // a limit of 4096, sizes 4000, 200 and 50 give the first and third. The choice is made
        // before sorting, so path length affects the order but not which cookies fit.
        if (!cookie->matchesURL(url) || bytes + sizeOf(*cookie) > byteLimit)
            continue;
        bytes += sizeOf(*cookie);
        found.push_back(cookie);
    }
    // More specific paths first, as browsers send them.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->path().size() > b->path().size(); });
    return found;
}

std::vector<std::shared_ptr<NSHTTPCookie>> NSHTTPCookieStorage::cookiesForURL(const NSURL& url) const
{
    std::lock_guard lock(m_mutex);
    dropExpired();
    return matching(url, std::numeric_limits<std::size_t>::max());
}

std::vector<std::shared_ptr<NSHTTPCookie>> NSHTTPCookieStorage::cookiesToSendToURL(const NSURL& url) const
{
    std::lock_guard lock(m_mutex);
    dropExpired();
    return matching(url, kMaximumBytesPerRequest);
}

void NSHTTPCookieStorage::setCookie(const std::shared_ptr<NSHTTPCookie>& cookie)
{
    if (!cookie)
        return;
    std::lock_guard lock(m_mutex);
    // Expired cookies take no room from new ones.
    dropExpired();
    bool expired = cookie->isExpired(NSDate::date().timeIntervalSince1970());
    auto existing = std::find_if(m_cookies.begin(), m_cookies.end(), [&](const auto& stored) { return stored->isSameCookie(*cookie); });
    if (existing != m_cookies.end()) {
        if (expired) {
            m_cookies.erase(existing);
            return;
        }
        *existing = cookie;
    } else if (!expired) {
        m_cookies.push_back(cookie);
    } else {
        return;
    }
    // Needed after a replacement too, since the new value may be longer than the old one.
    dropBeyondLimits(cookie->domain());
}

// The cookies are kept in the order they were first set (a replaced one keeps its place), so
// the newest of a domain are the last of it.
void NSHTTPCookieStorage::dropBeyondLimits(const std::string& domain)
{
    std::size_t count = 0;
    std::size_t bytes = 0;
    for (auto& stored : m_cookies) {
        if (stored->domain() == domain) {
            ++count;
            bytes += sizeOf(*stored);
        }
    }
    // Walks from the newest cookie to the oldest. erase() returns the position after the removed
    // cookie, so the next step back reaches its older neighbour and skips none. With 51 small
    // cookies in the domain, only the last goes.
    for (auto it = m_cookies.end(); it != m_cookies.begin() && (count > kMaximumCookiesPerDomain || bytes > kMaximumBytesPerDomain);) {
        --it;
        if ((*it)->domain() != domain)
            continue;
        --count;
        bytes -= sizeOf(**it);
        it = m_cookies.erase(it);
    }
    // One removal is enough because each setCookie() call adds at most one cookie.
    if (m_cookies.size() > kMaximumCookies)
        m_cookies.erase(m_cookies.begin());
}

void NSHTTPCookieStorage::setCookies(const std::vector<std::shared_ptr<NSHTTPCookie>>& cookies, const NSURL&, const std::optional<NSURL>&)
{
    // The lock is left to setCookie(), as std::mutex cannot be locked twice by one thread. Other
    // threads may therefore see part of the batch.
    for (auto& cookie : cookies)
        setCookie(cookie);
}

void NSHTTPCookieStorage::deleteCookie(const std::shared_ptr<NSHTTPCookie>& cookie)
{
    if (!cookie)
        return;
    std::lock_guard lock(m_mutex);
    m_cookies.erase(std::remove_if(m_cookies.begin(), m_cookies.end(), [&](const auto& stored) { return stored->isSameCookie(*cookie); }), m_cookies.end());
}
