#pragma once

#include "QVNetwork/QVNetwokingURLResource.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/Data.h"
#include "foundation/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Successful JSON replies kept in memory and on disk by URL without its query, so that a
// request that asks for it can be answered from the last stored reply while the network
// reply is under way. A reply stored in this run is never handed back in the same run; one
// read from disk is handed back once.
class QVNetwokingURLCache {
public:
    static constexpr const char* kMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";

    static QVNetwokingURLCache& shareInstance();

    // Stores the reply in the background; nothing for an empty URL.
    void cacheResourcesFromThisURL(const std::string& url, const Value& resource);
    // Calls the handler, on the calling thread, with an entry not yet handed out.
    void resourceOfThisURL(const std::string& url, const std::function<void(const QVNetwokingURLResource&)>& handler);
    // The stored reply, from memory or disk, without marking it; null when there is none.
    Value queryResourceFromThisURL(const std::string& url);
    static std::optional<Value> parseObject(const Data& data);
    void clearMemory();
    // A suffix of the folder name: another set of stored replies.
    void setResourcesIdentifier(const std::string& identifier);

    // The query is not part of the key: scheme, "://", host and path.
    static std::string cacheKey(const std::string& url);
    // Lower-case hex MD5 of the key, with the key's path extension when it has one.
    static std::string cachedFileNameForKey(const std::string& key);
    std::string diskPath() const;
    // Waits until every store asked for so far is on disk.
    void flush();

private:
    QVNetwokingURLCache();
    std::shared_ptr<QVNetwokingURLResource> readDisk(const std::string& name) const;

    dispatch_queue_t m_ioQueue;
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<QVNetwokingURLResource>> m_memoryCaches;
    std::string m_resourcesIdentifier;
    std::shared_ptr<NSObject> m_memoryWarningObserver;
};
