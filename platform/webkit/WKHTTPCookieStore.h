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
// run on the main thread once WebKit's network process has answered.
class WKHTTPCookieStore : public NSObject {
public:
    using Completion = std::function<void()>;
    using CookiesCompletion = std::function<void(std::vector<std::shared_ptr<NSHTTPCookie>>)>;
    using FieldsCompletion = std::function<void(std::vector<std::string>)>;

    explicit WKHTTPCookieStore(WebKitCookieManager* manager);

    void getAllCookies(CookiesCompletion completion);
    // The jar's cookies that a request to the URL carries, each as a Set-Cookie field that
    // gives it again (a host-only cookie names no domain; the lifetime goes as Max-Age).
    void getSetCookieFieldsForURL(const NSURL& url, FieldsCompletion completion);
    void setCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion = nullptr);
    void deleteCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion = nullptr);

private:
    // The process's web context holds it for good.
    WebKitCookieManager* m_manager;
};
