/*
 * Builds the process's one data store on first use, around the cookie manager of the engine's
 * context, or around a null manager when the engine has no context.
 */
#include "webkit/WKWebsiteDataStore.h"

#include "webkit/WebKitEngine.h"

#include <webkit2/webkit2.h>

std::shared_ptr<WKWebsiteDataStore> WKWebsiteDataStore::defaultDataStore()
{
    static const auto s_store = [] {
        WebKitCookieManager* manager = nullptr;
        if (WebKitWebContext* context = WebKitEngine::shared().context())
            manager = webkit_website_data_manager_get_cookie_manager(webkit_web_context_get_website_data_manager(context));
        return std::make_shared<WKWebsiteDataStore>(std::make_shared<WKHTTPCookieStore>(manager));
    }();
    return s_store;
}
