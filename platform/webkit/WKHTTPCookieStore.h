#pragma once

#include "foundation/NSURL.h"
#include "network/NSHTTPCookie.h"
#include "runtime/NSObject.h"
#include "webkit/WKCookieJournal.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _WebKitCookieManager WebKitCookieManager;

// The web views' cookie jar, shared with document.cookie and with their requests. Completions
// run on the main thread once WebKit's network process has answered. Main thread only.
class WKHTTPCookieStore : public NSObject {
public:
    using Completion = std::function<void()>;
    using CookiesCompletion = std::function<void(std::vector<std::shared_ptr<NSHTTPCookie>>)>;
    using CookieTest = std::function<bool(const NSHTTPCookie&)>;

    explicit WKHTTPCookieStore(WebKitCookieManager* manager);

    void getAllCookies(CookiesCompletion completion);
    void setCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion = nullptr);
    void deleteCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion = nullptr);
    // Deletes every cookie of the jar that passes the test.
    void deleteCookies(CookieTest test, Completion completion = nullptr);
    // Runs the completion once every change asked for so far is in the jar; at once when none
    // is under way.
    void afterPendingChanges(Completion completion);

    // What the web did to the jar; the changes asked for here are none of it.
    const std::shared_ptr<WKCookieJournal>& journal() const { return m_journal; }

private:
    struct PendingChanges;

    void changeOneCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion, bool adding);
    void beginChange();
    static void endChange(const std::shared_ptr<PendingChanges>& pending);

    // The process's web context holds it for good.
    WebKitCookieManager* m_manager;
    std::shared_ptr<PendingChanges> m_pending;
    std::shared_ptr<WKCookieJournal> m_journal;
};
