/*
 * Maps lower-cased schemes to weakly held bridges, with one lock around each access to the table
 * so that different threads can use it.
 */
#include "WebView/JSBridge/QVJBBridgeInstanceCache.h"

#include "foundation/NSString.h"

QVJBBridgeInstanceCache& QVJBBridgeInstanceCache::shareInstance()
{
    static auto* s_cache = new QVJBBridgeInstanceCache();
    return *s_cache;
}

void QVJBBridgeInstanceCache::cacheBridge(const std::weak_ptr<QVJavascriptBatchBridge>& bridge, const std::string& scheme)
{
    if (scheme.empty())
        return;
    std::lock_guard lock(m_lock);
    // Caching a scheme again replaces its bridge.
    m_bridges[lowercaseString(scheme)] = bridge;
}

std::shared_ptr<QVJavascriptBatchBridge> QVJBBridgeInstanceCache::bridgeForSyncMessageScheme(const std::string& scheme) const
{
    std::lock_guard lock(m_lock);
    auto found = m_bridges.find(lowercaseString(scheme));
    return found == m_bridges.end() ? nullptr : found->second.lock();
}

// Includes schemes whose bridge is gone, since entries are not removed; the map gives them in
// sorted order.
std::vector<std::string> QVJBBridgeInstanceCache::allSyncMessageSchemes() const
{
    std::lock_guard lock(m_lock);
    std::vector<std::string> schemes;
    schemes.reserve(m_bridges.size());
    for (const auto& [scheme, bridge] : m_bridges)
        schemes.push_back(scheme);
    return schemes;
}
