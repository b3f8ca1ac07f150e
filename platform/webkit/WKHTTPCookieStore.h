#pragma once

#include "foundation/NSURL.h"
#include "network/NSHTTPCookie.h"
#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _WebKitCookieManager WebKitCookieManager;

// The web views' cookie jar, shared with document.cookie and with their requests. Completions
// run on the main thread once WebKit's network process has answered. Main thread only.
class WKHTTPCookieStore : public NSObject {
public:
    // One cookie of the jar, with a Set-Cookie field that gives it again (a host-only cookie
    // names no domain, a domain cookie its domain with the dot; the lifetime goes as Max-Age).
    struct JarCookie {
        std::string name;
        std::string value;
        std::string domain;
        std::string path;
        std::string settingField;
    };

    using Completion = std::function<void()>;
    using CookiesCompletion = std::function<void(std::vector<std::shared_ptr<NSHTTPCookie>>)>;
    using JarCookiesCompletion = std::function<void(std::vector<JarCookie>)>;
    using CookieTest = std::function<bool(const NSHTTPCookie&)>;

    explicit WKHTTPCookieStore(WebKitCookieManager* manager);

    void getAllCookies(CookiesCompletion completion);
    // The jar's cookies that a request to the URL carries.
    void getJarCookiesForURL(const NSURL& url, JarCookiesCompletion completion);
    void setCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion = nullptr);
    void deleteCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion = nullptr);
    // Deletes every cookie of the jar that passes the test.
    void deleteCookies(CookieTest test, Completion completion = nullptr);
    // Runs the completion once every change asked for so far is in the jar; at once when none
    // is under way.
    void afterPendingChanges(Completion completion);

    // The Set-Cookie fields that take the jar from before to after: the cookies that came or
    // changed, and the removal of those that went.
    static std::vector<std::string> fieldsOfChange(const std::vector<JarCookie>& before, const std::vector<JarCookie>& after);

private:
    struct PendingChanges;

    void changeOneCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion, bool adding);
    void beginChange();
    static void endChange(const std::shared_ptr<PendingChanges>& pending);

    // The process's web context holds it for good.
    WebKitCookieManager* m_manager;
    std::shared_ptr<PendingChanges> m_pending;
};
