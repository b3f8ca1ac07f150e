#include "webkit/WKHTTPCookieStore.h"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

namespace {

SoupCookie* soupCookieFrom(const NSHTTPCookie& cookie)
{
    SoupCookie* soup = soup_cookie_new(cookie.name().c_str(), cookie.value().c_str(), cookie.domain().c_str(), cookie.path().c_str(), -1);
    if (cookie.expiresDate()) {
        GDateTime* expires = g_date_time_new_from_unix_utc(static_cast<gint64>(*cookie.expiresDate()));
        soup_cookie_set_expires(soup, expires);
        g_date_time_unref(expires);
    }
    soup_cookie_set_secure(soup, cookie.isSecure());
    soup_cookie_set_http_only(soup, cookie.isHTTPOnly());
    return soup;
}

std::shared_ptr<NSHTTPCookie> cookieFrom(SoupCookie* soup)
{
    Value properties {
        { NSHTTPCookieName, soup_cookie_get_name(soup) },
        { NSHTTPCookieValue, soup_cookie_get_value(soup) },
        { NSHTTPCookieDomain, soup_cookie_get_domain(soup) },
        { NSHTTPCookiePath, soup_cookie_get_path(soup) },
        { NSHTTPCookieSecure, static_cast<bool>(soup_cookie_get_secure(soup)) },
    };
    if (GDateTime* expires = soup_cookie_get_expires(soup))
        properties[NSHTTPCookieExpires] = static_cast<double>(g_date_time_to_unix(expires));
    return NSHTTPCookie::cookieWithProperties(properties);
}

template<typename T>
struct Pending {
    WebKitCookieManager* manager;
    T completion;
};

} // namespace

WKHTTPCookieStore::WKHTTPCookieStore(WebKitCookieManager* manager)
    : m_manager(manager)
{
}

void WKHTTPCookieStore::getAllCookies(CookiesCompletion completion)
{
    if (!m_manager) {
        if (completion)
            completion({});
        return;
    }
    auto* pending = new Pending<CookiesCompletion> { m_manager, std::move(completion) };
    webkit_cookie_manager_get_all_cookies(m_manager, nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending<CookiesCompletion>> pending(static_cast<Pending<CookiesCompletion>*>(data));
        GList* list = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
        std::vector<std::shared_ptr<NSHTTPCookie>> cookies;
        for (GList* item = list; item; item = item->next) {
            if (auto cookie = cookieFrom(static_cast<SoupCookie*>(item->data)))
                cookies.push_back(std::move(cookie));
        }
        g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        if (pending->completion)
            pending->completion(std::move(cookies));
    }, pending);
}

void WKHTTPCookieStore::setCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion)
{
    if (!m_manager || !cookie) {
        if (completion)
            completion();
        return;
    }
    SoupCookie* soup = soupCookieFrom(*cookie);
    auto* pending = new Pending<Completion> { m_manager, std::move(completion) };
    webkit_cookie_manager_add_cookie(m_manager, soup, nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending<Completion>> pending(static_cast<Pending<Completion>*>(data));
        webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
        if (pending->completion)
            pending->completion();
    }, pending);
    soup_cookie_free(soup);
}

void WKHTTPCookieStore::deleteCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion)
{
    if (!m_manager || !cookie) {
        if (completion)
            completion();
        return;
    }
    SoupCookie* soup = soupCookieFrom(*cookie);
    auto* pending = new Pending<Completion> { m_manager, std::move(completion) };
    webkit_cookie_manager_delete_cookie(m_manager, soup, nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending<Completion>> pending(static_cast<Pending<Completion>*>(data));
        webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
        if (pending->completion)
            pending->completion();
    }, pending);
    soup_cookie_free(soup);
}
