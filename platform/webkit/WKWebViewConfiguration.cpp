/*
 * Gives a configuration its default parts and keeps its scheme handlers in a map keyed by
 * lower-case scheme, so that storing, replacing, removing and finding agree on the key.
 */
#include "webkit/WKWebViewConfiguration.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowercased(std::string text)
{
    // tolower is undefined for negative values other than EOF, so each byte goes in as unsigned
    // char.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

WKWebViewConfiguration::WKWebViewConfiguration()
    : m_processPool(WKProcessPool::make())
    , m_userContentController(WKUserContentController::make())
    , m_websiteDataStore(WKWebsiteDataStore::defaultDataStore())
{
}

void WKWebViewConfiguration::setURLSchemeHandler(std::shared_ptr<WKURLSchemeHandler> handler, const std::string& scheme)
{
    // A null handler removes the entry, so the map holds no null handlers.
    if (handler)
        m_schemeHandlers[lowercased(scheme)] = std::move(handler);
    else
        m_schemeHandlers.erase(lowercased(scheme));
}

std::shared_ptr<WKURLSchemeHandler> WKWebViewConfiguration::urlSchemeHandlerForURLScheme(const std::string& scheme) const
{
    auto it = m_schemeHandlers.find(lowercased(scheme));
    return it == m_schemeHandlers.end() ? nullptr : it->second;
}
