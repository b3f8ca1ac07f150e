#include "webkit/WKHTTPCookieStore.h"

#include "graphics/GLibPtr.h"
#include "webkit/WebKitPtr.h"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <algorithm>

namespace {

WebKitPtr<SoupCookie> soupCookieFrom(const NSHTTPCookie& cookie)
{
    WebKitPtr<SoupCookie> soup(soup_cookie_new(cookie.name().c_str(), cookie.value().c_str(), cookie.domain().c_str(), cookie.path().c_str(), -1));
    if (cookie.expiresDate()) {
        GLibPtr<GDateTime> expires(g_date_time_new_from_unix_utc(static_cast<gint64>(*cookie.expiresDate())));
        soup_cookie_set_expires(soup.get(), expires.get());
    }
    soup_cookie_set_secure(soup.get(), cookie.isSecure());
    soup_cookie_set_http_only(soup.get(), cookie.isHTTPOnly());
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

std::string setCookieFieldFrom(SoupCookie* soup)
{
    std::string field = std::string(soup_cookie_get_name(soup)) + "=" + soup_cookie_get_value(soup);
    const char* domain = soup_cookie_get_domain(soup);
    if (domain && domain[0] == '.')
        field += std::string("; Domain=") + domain;
    field += std::string("; Path=") + (soup_cookie_get_path(soup) ? soup_cookie_get_path(soup) : "/");
    if (GDateTime* expires = soup_cookie_get_expires(soup)) {
        GLibPtr<GDateTime> now(g_date_time_new_now_utc());
        field += "; Max-Age=" + std::to_string(std::max<gint64>(0, g_date_time_difference(expires, now.get()) / G_TIME_SPAN_SECOND));
    }
    if (soup_cookie_get_secure(soup))
        field += "; Secure";
    if (soup_cookie_get_http_only(soup))
        field += "; HttpOnly";
    return field;
}

using CookieChangeStart = void (*)(WebKitCookieManager*, SoupCookie*, GCancellable*, GAsyncReadyCallback, gpointer);
using CookieChangeFinish = gboolean (*)(WebKitCookieManager*, GAsyncResult*, GError**);

struct PendingChange {
    CookieChangeFinish finish;
    WKHTTPCookieStore::Completion completion;
};

// Adds or deletes the cookie, then calls the completion; at once when there is nothing to do.
void changeCookie(WebKitCookieManager* manager, const std::shared_ptr<NSHTTPCookie>& cookie, WKHTTPCookieStore::Completion completion,
    CookieChangeStart start, CookieChangeFinish finish)
{
    if (!manager || !cookie) {
        if (completion)
            completion();
        return;
    }
    WebKitPtr<SoupCookie> soup = soupCookieFrom(*cookie);
    start(manager, soup.get(), nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<PendingChange> pending(static_cast<PendingChange*>(data));
        pending->finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
        if (pending->completion)
            pending->completion();
    }, new PendingChange { finish, std::move(completion) });
}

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
    auto* pending = new CookiesCompletion(std::move(completion));
    webkit_cookie_manager_get_all_cookies(m_manager, nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<CookiesCompletion> pending(static_cast<CookiesCompletion*>(data));
        GLibPtr<GList> list(webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr));
        // The list's cookies are ours too.
        std::vector<WebKitPtr<SoupCookie>> soupCookies;
        for (GList* item = list.get(); item; item = item->next)
            soupCookies.emplace_back(static_cast<SoupCookie*>(item->data));
        std::vector<std::shared_ptr<NSHTTPCookie>> cookies;
        for (const auto& soup : soupCookies) {
            if (auto cookie = cookieFrom(soup.get()))
                cookies.push_back(std::move(cookie));
        }
        if (*pending)
            (*pending)(std::move(cookies));
    }, pending);
}

void WKHTTPCookieStore::getSetCookieFieldsForURL(const NSURL& url, FieldsCompletion completion)
{
    if (!m_manager) {
        if (completion)
            completion({});
        return;
    }
    auto* pending = new FieldsCompletion(std::move(completion));
    webkit_cookie_manager_get_cookies(m_manager, url.absoluteString().c_str(), nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<FieldsCompletion> pending(static_cast<FieldsCompletion*>(data));
        GLibPtr<GList> list(webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr));
        std::vector<WebKitPtr<SoupCookie>> soupCookies;
        for (GList* item = list.get(); item; item = item->next)
            soupCookies.emplace_back(static_cast<SoupCookie*>(item->data));
        std::vector<std::string> fields;
        for (const auto& soup : soupCookies)
            fields.push_back(setCookieFieldFrom(soup.get()));
        if (*pending)
            (*pending)(std::move(fields));
    }, pending);
}

void WKHTTPCookieStore::setCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion)
{
    changeCookie(m_manager, cookie, std::move(completion), webkit_cookie_manager_add_cookie, webkit_cookie_manager_add_cookie_finish);
}

void WKHTTPCookieStore::deleteCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion)
{
    changeCookie(m_manager, cookie, std::move(completion), webkit_cookie_manager_delete_cookie, webkit_cookie_manager_delete_cookie_finish);
}
