#pragma once

#include "runtime/NSObject.h"
#include "webkit/WKHTTPCookieStore.h"

#include <memory>

// Where the web views keep cookies and other site data: the process's one WebKit context.
class WKWebsiteDataStore : public NSObject {
public:
    static std::shared_ptr<WKWebsiteDataStore> defaultDataStore();

    const std::shared_ptr<WKHTTPCookieStore>& httpCookieStore() const { return m_cookieStore; }

    explicit WKWebsiteDataStore(std::shared_ptr<WKHTTPCookieStore> cookieStore) : m_cookieStore(std::move(cookieStore)) { }

private:
    std::shared_ptr<WKHTTPCookieStore> m_cookieStore;
};
