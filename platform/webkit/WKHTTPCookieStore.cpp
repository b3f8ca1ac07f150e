/*
 * Carries cookie reads and changes to WebKit's asynchronous cookie manager, translating between
 * NSHTTPCookie and libsoup's cookies on the way. A change is counted in PendingChanges, noted in
 * the journal and then asked of WebKit; its completion runs before the count goes down, and the
 * waiters of afterPendingChanges run when the count reaches zero. The journal's reader, set up in
 * the constructor, reads the same jar and writes each cookie as Set-Cookie fields. The callbacks
 * carry their own state and not the store, so an answer may come after the store is gone.
 */
#include "webkit/WKHTTPCookieStore.h"

#include "graphics/GLibPtr.h"
#include "webkit/WebKitPtr.h"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <algorithm>

namespace {

WebKitPtr<SoupCookie> soupCookieFrom(const NSHTTPCookie& cookie)
{
    // The -1 is libsoup's max age for a session cookie, which this stays unless an expiry date
    // follows; that date is cut to whole seconds.
    WebKitPtr<SoupCookie> soup(soup_cookie_new(cookie.name().c_str(), cookie.value().c_str(), cookie.domain().c_str(), cookie.path().c_str(), -1));
    if (cookie.expiresDate()) {
        GLibPtr<GDateTime> expires(g_date_time_new_from_unix_utc(static_cast<gint64>(*cookie.expiresDate())));
        soup_cookie_set_expires(soup.get(), expires.get());
    }
    soup_cookie_set_secure(soup.get(), cookie.isSecure());
    soup_cookie_set_http_only(soup.get(), cookie.isHTTPOnly());
    return soup;
}

// Null when the properties make no cookie, so callers check before use. A session cookie has no
// expiry in libsoup and gets no expires property.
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

std::string domainAttribute(const std::string& domain)
{
    // The leading dot decides: ".a.test" gives "; Domain=.a.test", while "a.test" gives nothing,
    // which keeps the cookie host-only.
    return !domain.empty() && domain.front() == '.' ? "; Domain=" + domain : std::string();
}

std::optional<WKJarCookie> jarCookieFrom(SoupCookie* soup)
{
    auto cookie = cookieFrom(soup);
    if (!cookie)
        return std::nullopt;
    WKJarCookie jarCookie;
    // Both fields start with this same text, such as "a=1; Domain=.a.test; Path=/", because a
    // removal has to name the cookie's own domain and path to hit it.
    std::string place = cookie->name() + "=" + cookie->value() + domainAttribute(cookie->domain()) + "; Path=" + cookie->path();
    std::string field = place;
    if (GDateTime* expires = soup_cookie_get_expires(soup)) {
        GLibPtr<GDateTime> now(g_date_time_new_now_utc());
        // The difference is in microseconds: an expiry 90.5 seconds ahead gives 90500000 / 1000000
        // = 90, and one already past is raised to 0. The age counts from this read, not from when
        // the cookie was set.
        field += "; Max-Age=" + std::to_string(std::max<gint64>(0, g_date_time_difference(expires, now.get()) / G_TIME_SPAN_SECOND));
    }
    if (soup_cookie_get_secure(soup))
        field += "; Secure";
    if (soup_cookie_get_http_only(soup))
        field += "; HttpOnly";
    jarCookie.settingField = std::move(field);
    jarCookie.removingField = place + "; Max-Age=0";
    jarCookie.cookie = std::move(cookie);
    return jarCookie;
}

// The cookies of a list WebKit hands over, whose cookies are ours to free.
std::vector<WebKitPtr<SoupCookie>> takeCookies(GList* list)
{
    // The list and the cookies in it have separate owners from here on. A null list gives an empty
    // vector.
    GLibPtr<GList> owned(list);
    std::vector<WebKitPtr<SoupCookie>> cookies;
    for (GList* item = list; item; item = item->next)
        cookies.emplace_back(static_cast<SoupCookie*>(item->data));
    return cookies;
}

} // namespace

// Shared by the store and the callbacks under way. A completion is put in the waiting list while
// the count is above zero, and the change that brings it to zero takes the whole list.
struct WKHTTPCookieStore::PendingChanges {
    std::size_t count { 0 };
    std::vector<Completion> waiting;
};

namespace {

using CookieChangeStart = void (*)(WebKitCookieManager*, SoupCookie*, GCancellable*, GAsyncReadyCallback, gpointer);
using CookieChangeFinish = gboolean (*)(WebKitCookieManager*, GAsyncResult*, GError**);

// Travels through the callback's data pointer, since a C callback can capture nothing. It names
// the finish function because adding and deleting share one callback.
struct PendingChange {
    CookieChangeFinish finish;
    std::function<void()> completion;
};

// Adds or deletes the cookie, then calls the completion.
void changeCookie(WebKitCookieManager* manager, SoupCookie* soup, std::function<void()> completion, CookieChangeStart start, CookieChangeFinish finish)
{
    start(manager, soup, nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<PendingChange> pending(static_cast<PendingChange*>(data));
        // The outcome is not looked at, so the completion runs after a failed change too; without
        // that the pending count would stay up and its waiters would never run.
        pending->finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
        if (pending->completion)
            pending->completion();
    }, new PendingChange { finish, std::move(completion) });
}

} // namespace

WKHTTPCookieStore::WKHTTPCookieStore(WebKitCookieManager* manager)
    : m_manager(manager)
    , m_pending(std::make_shared<PendingChanges>())
    , m_journal(WKCookieJournal::make([manager](WKCookieJournal::JarCookiesCompletion completion) {
        // Captures the manager and not the store, as the journal asks for its first read while the
        // store is still being built. The empty braces below are nullopt, a jar not read, rather
        // than an empty jar.
        if (!manager) {
            completion({});
            return;
        }
        webkit_cookie_manager_get_all_cookies(manager, nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<WKCookieJournal::JarCookiesCompletion> completion(static_cast<WKCookieJournal::JarCookiesCompletion*>(data));
            GError* error = nullptr;
            auto soupCookies = takeCookies(webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, &error));
            // A failed read must not pass for an empty jar: the journal would then enter the
            // cookies it holds as removed by the web.
            if (GErrorPtr failure(error); failure) {
                (*completion)(std::nullopt);
                return;
            }
            std::vector<WKJarCookie> cookies;
            cookies.reserve(soupCookies.size());
            for (const auto& soup : soupCookies) {
                if (auto jarCookie = jarCookieFrom(soup.get()))
                    cookies.push_back(std::move(*jarCookie));
            }
            (*completion)(std::move(cookies));
        }, new WKCookieJournal::JarCookiesCompletion(std::move(completion)));
    }))
{
}

void WKHTTPCookieStore::beginChange()
{
    ++m_pending->count;
}

void WKHTTPCookieStore::endChange(const std::shared_ptr<PendingChanges>& pending)
{
    // With two changes under way the first to end leaves 1 and returns; the second reaches 0 and
    // lets the waiters run.
    if (--pending->count > 0)
        return;
    // A waiter may ask for changes of its own.
    auto waiting = std::move(pending->waiting);
    pending->waiting.clear();
    // If one waiter asks for a new change, the rest of this batch still run, as the changes they
    // waited for have ended. A waiter added meanwhile goes to the emptied list and waits for the
    // new change.
    for (auto& completion : waiting)
        completion();
}

void WKHTTPCookieStore::afterPendingChanges(Completion completion)
{
    if (!completion)
        return;
    if (m_pending->count == 0)
        completion();
    else
        m_pending->waiting.push_back(std::move(completion));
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
        // No error is asked for, so a failed read reaches the caller as an empty list, unlike in
        // the journal's reader.
        auto soupCookies = takeCookies(webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr));
        std::vector<std::shared_ptr<NSHTTPCookie>> cookies;
        for (const auto& soup : soupCookies) {
            if (auto cookie = cookieFrom(soup.get()))
                cookies.push_back(std::move(cookie));
        }
        if (*pending)
            (*pending)(std::move(cookies));
    }, pending);
}

void WKHTTPCookieStore::setCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion)
{
    changeOneCookie(cookie, std::move(completion), true);
}

void WKHTTPCookieStore::deleteCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion)
{
    changeOneCookie(cookie, std::move(completion), false);
}

void WKHTTPCookieStore::changeOneCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion, bool adding)
{
    if (!m_manager || !cookie) {
        if (completion)
            completion();
        return;
    }
    beginChange();
    // Noted before WebKit is asked, so that a journal read asked from now on counts this change as
    // ours; noted later, it could show up in a read as the web's.
    m_journal->noteOwnChange(*cookie, !adding);
    WebKitPtr<SoupCookie> soup = soupCookieFrom(*cookie);
    // The completion runs before the change ends. If it asks for another change the count goes 1,
    // 2, 1, so waiters wait for that one as well.
    auto done = [pending = m_pending, completion = std::move(completion)] {
        if (completion)
            completion();
        endChange(pending);
    };
    if (adding)
        changeCookie(m_manager, soup.get(), std::move(done), webkit_cookie_manager_add_cookie, webkit_cookie_manager_add_cookie_finish);
    else
        changeCookie(m_manager, soup.get(), std::move(done), webkit_cookie_manager_delete_cookie, webkit_cookie_manager_delete_cookie_finish);
}

void WKHTTPCookieStore::deleteCookies(CookieTest test, Completion completion)
{
    if (!m_manager || !test) {
        if (completion)
            completion();
        return;
    }
    // The read and all its deletions count as one change, so waiters are held from this call until
    // the last deletion has ended.
    beginChange();
    struct Deletion {
        WebKitCookieManager* manager;
        CookieTest test;
        Completion completion;
        std::shared_ptr<PendingChanges> pending;
        std::weak_ptr<WKCookieJournal> journal;
    };
    webkit_cookie_manager_get_all_cookies(m_manager, nullptr, [](GObject* source, GAsyncResult* result, gpointer data) {
        // Shared rather than unique, because finish is copied into each deletion's completion and
        // the last copy to go frees the state.
        std::shared_ptr<Deletion> deletion(static_cast<Deletion*>(data));
        auto soupCookies = takeCookies(webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr));
        // Ends when the last deletion has: the jar's own cookies go as they are, whatever their
        // expiry, so that the jar finds each.
        auto finish = [deletion] {
            if (deletion->completion)
                deletion->completion();
            endChange(deletion->pending);
        };
        // Starts at 1 for the loop itself, so that no deletion can finish the whole early. Two
        // matches raise it to 3, the call after the loop makes it 2, and their answers bring it to
        // 0; with no match that call finishes at once.
        auto remaining = std::make_shared<std::size_t>(1);
        auto oneDone = [remaining, finish] {
            if (--*remaining == 0)
                finish();
        };
        for (const auto& soup : soupCookies) {
            auto cookie = cookieFrom(soup.get());
            if (!cookie || !deletion->test(*cookie))
                continue;
            // Which cookies go is known only now, so each is noted here, just before its deletion
            // is asked.
            if (auto journal = deletion->journal.lock())
                journal->noteOwnChange(*cookie, true);
            ++*remaining;
            changeCookie(deletion->manager, soup.get(), oneDone, webkit_cookie_manager_delete_cookie, webkit_cookie_manager_delete_cookie_finish);
        }
        oneDone();
    }, new Deletion { m_manager, std::move(test), std::move(completion), m_pending, m_journal });
}
