#pragma once

#include "network/NSHTTPCookie.h"
#include "runtime/NSObject.h"

#include <functional>
#include <memory>
#include <vector>

typedef struct _WebKitCookieManager WebKitCookieManager;

// The web views' cookie jar, shared with document.cookie and with their requests. Completions
// run on the main thread once WebKit's network process has answered.
class WKHTTPCookieStore : public NSObject {
public:
    using Completion = std::function<void()>;
    using CookiesCompletion = std::function<void(std::vector<std::shared_ptr<NSHTTPCookie>>)>;

    explicit WKHTTPCookieStore(WebKitCookieManager* manager);

    void getAllCookies(CookiesCompletion completion);
    void setCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion = nullptr);
    void deleteCookie(const std::shared_ptr<NSHTTPCookie>& cookie, Completion completion = nullptr);

private:
    // The process's web context holds it for good.
    WebKitCookieManager* m_manager;
};
