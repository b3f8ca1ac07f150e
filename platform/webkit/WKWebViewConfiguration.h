/*
 * Bundles the shared objects a web view is set up from, together with a map from URL scheme to
 * handler. The constructor fills the pool, the controller and the data store, and the setters swap
 * these pointers as given, null included. Scheme handlers start out empty and go through
 * lower-casing on the way in and on lookup.
 */
#pragma once

#include "runtime/NSObject.h"
#include "webkit/WKProcessPool.h"
#include "webkit/WKURLSchemeHandler.h"
#include "webkit/WKUserContentController.h"
#include "webkit/WKWebsiteDataStore.h"

#include <map>
#include <memory>
#include <string>

// What a web view is made with: its process pool, user scripts, data store and custom scheme
// handlers. Read when the view is made.
class WKWebViewConfiguration : public NSObject {
public:
    static std::shared_ptr<WKWebViewConfiguration> make() { return std::make_shared<WKWebViewConfiguration>(); }
    WKWebViewConfiguration();

    const std::shared_ptr<WKProcessPool>& processPool() const { return m_processPool; }
    void setProcessPool(std::shared_ptr<WKProcessPool> pool) { m_processPool = std::move(pool); }
    const std::shared_ptr<WKUserContentController>& userContentController() const { return m_userContentController; }
    void setUserContentController(std::shared_ptr<WKUserContentController> controller) { m_userContentController = std::move(controller); }
    const std::shared_ptr<WKWebsiteDataStore>& websiteDataStore() const { return m_websiteDataStore; }
    // Configurations that keep the default share one store, and with it one cookie store.
    void setWebsiteDataStore(std::shared_ptr<WKWebsiteDataStore> store) { m_websiteDataStore = std::move(store); }

    // setURLSchemeHandler:forURLScheme: schemes compare without regard to case.
    void setURLSchemeHandler(std::shared_ptr<WKURLSchemeHandler> handler, const std::string& scheme);
    // Returns nullptr when the scheme has no handler; one stored under "MyApp" is found by "myapp"
    // too.
    std::shared_ptr<WKURLSchemeHandler> urlSchemeHandlerForURLScheme(const std::string& scheme) const;
    const std::map<std::string, std::shared_ptr<WKURLSchemeHandler>>& urlSchemeHandlers() const { return m_schemeHandlers; }

private:
    std::shared_ptr<WKProcessPool> m_processPool;
    std::shared_ptr<WKUserContentController> m_userContentController;
    std::shared_ptr<WKWebsiteDataStore> m_websiteDataStore;
    // Keys are lower-case.
    std::map<std::string, std::shared_ptr<WKURLSchemeHandler>> m_schemeHandlers;
};
