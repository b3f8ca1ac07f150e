#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QVJavascriptBatchBridge;

// The process's table from synchronous-call scheme to its engine. The engine is held weakly:
// once it is gone its scheme finds nothing.
class QVJBBridgeInstanceCache {
public:
    static QVJBBridgeInstanceCache& shareInstance();

    // Nothing for an empty scheme.
    void cacheBridge(const std::weak_ptr<QVJavascriptBatchBridge>& bridge, const std::string& scheme);
    // nullptr for an unknown scheme or an engine that no longer exists. Schemes compare without
    // regard to case.
    std::shared_ptr<QVJavascriptBatchBridge> bridgeForSyncMessageScheme(const std::string& scheme) const;
    std::vector<std::string> allSyncMessageSchemes() const;

private:
    QVJBBridgeInstanceCache() = default;

    mutable std::mutex m_lock;
    std::map<std::string, std::weak_ptr<QVJavascriptBatchBridge>> m_bridges;
};
