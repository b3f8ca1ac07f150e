/*
 * Keeps the last JSON reply for each URL in a memory map and in files, both under the same hashed
 * name. Stores, identifier changes and flush() go through one queue, in order, while lookups run
 * on the caller's thread. m_mutex guards the map and the identifier. A lookup tries memory first,
 * then the folder diskPath() names, and the used mark decides whether an entry may still be handed
 * out.
 */
#include "QVNetwork/QVNetwokingURLCache.h"

#include "foundation/NSFileManager.h"
#include "foundation/NSNotificationCenter.h"
#include "foundation/NSPathUtilities.h"
#include "foundation/NSString.h"
#include "foundation/NSURL.h"
#include "network/CommonDigest.h"

QVNetwokingURLCache& QVNetwokingURLCache::shareInstance()
{
    static auto* cache = new QVNetwokingURLCache();
    return *cache;
}

QVNetwokingURLCache::QVNetwokingURLCache()
    : m_ioQueue(dispatch_queue_create("com.qvw.QVNetwokingURLCache"))
{
    m_memoryWarningObserver = NSNotificationCenter::defaultCenter().addObserverForName(kMemoryWarningNotification, nullptr, nullptr,
        [this](const NSNotification&) { clearMemory(); });
}

// Scheme https, host h, path /a/list.json and query page=2 give a key ending in h/a/list.json, so
// all pages share one entry. Text that does not parse as a URL is its own key.
std::string QVNetwokingURLCache::cacheKey(const std::string& url)
{
    auto parsed = NSURL::URLWithString(url);
    if (!parsed)
        return url;
    std::string key;
    if (auto scheme = parsed->scheme(); scheme && !scheme->empty())
        key = *scheme + "://";
    return key + parsed->host().value_or("") + parsed->path();
}

// The 16 digest bytes become 32 hex digits, so the name has a fixed length and no slashes; a key
// ending in list.json adds ".json".
std::string QVNetwokingURLCache::cachedFileNameForKey(const std::string& key)
{
    unsigned char digest[CC_MD5_DIGEST_LENGTH];
    CC_MD5(key.data(), static_cast<CC_LONG>(key.size()), digest);
    auto name = Data(digest, sizeof digest).hexString(false);
    auto parsed = NSURL::URLWithString(key);
    auto extension = parsed ? parsed->pathExtension() : pathExtension(key);
    return extension.empty() ? name : name + "." + extension;
}

// Takes m_mutex, which is not recursive, so callers must not hold it.
std::string QVNetwokingURLCache::diskPath() const
{
    std::lock_guard lock(m_mutex);
    return NSSearchPathForDirectoriesInDomains(NSCachesDirectory).front() + "/NetworkResources" + m_resourcesIdentifier;
}

void QVNetwokingURLCache::cacheResourcesFromThisURL(const std::string& url, const Value& resource)
{
    if (url.empty())
        return;
    dispatch_async(m_ioQueue, [this, url, resource] {
        // The folder is read inside the job, so an identifier change queued earlier already
        // applies.
        auto folder = diskPath();
        auto& files = NSFileManager::defaultManager();
        if (!files.fileExistsAtPath(folder))
            files.createDirectoryAtPath(folder, true);
        auto name = cachedFileNameForKey(cacheKey(url));
        {
            std::lock_guard lock(m_mutex);
            auto& entry = m_memoryCaches[name];
            if (!entry)
                entry = std::make_shared<QVNetwokingURLResource>(resource);
            entry->setResource(resource);
            // The caller that stores a reply already has it, so resourceOfThisURL() skips this
            // entry while it stays in memory.
            entry->setUsed(true);
        }
        Data::dataWithString(toJSONString(resource)).writeToFile(folder + "/" + name);
    });
}

std::shared_ptr<QVNetwokingURLResource> QVNetwokingURLCache::readDisk(const std::string& name) const
{
    auto data = Data::dataWithContentsOfFile(diskPath() + "/" + name);
    if (!data)
        return nullptr;
    auto resource = parseObject(*data);
    return resource ? std::make_shared<QVNetwokingURLResource>(std::move(*resource)) : nullptr;
}

void QVNetwokingURLCache::resourceOfThisURL(const std::string& url, const std::function<void(const QVNetwokingURLResource&)>& handler)
{
    if (url.empty())
        return;
    auto name = cachedFileNameForKey(cacheKey(url));
    std::shared_ptr<QVNetwokingURLResource> entry;
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_memoryCaches.find(name); found != m_memoryCaches.end()) {
            if (found->second->used())
                return;
            entry = found->second;
            entry->setUsed(true);
        }
    }
    // The file is read without the lock, since readDisk() takes it through diskPath(). The map
    // must therefore be looked at again before the entry goes in.
    if (!entry) {
        entry = readDisk(name);
        if (!entry)
            return;
        std::lock_guard lock(m_mutex);
        auto& slot = m_memoryCaches[name];
        // A store that landed meanwhile is newer, and already counts as handed out.
        if (slot)
            return;
        entry->setUsed(true);
        slot = entry;
    }
    if (handler)
        handler(*entry);
}

Value QVNetwokingURLCache::queryResourceFromThisURL(const std::string& url)
{
    auto name = cachedFileNameForKey(cacheKey(url));
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_memoryCaches.find(name); found != m_memoryCaches.end())
            return found->second->resource();
    }
    // What is read here is not put in the map, so resourceOfThisURL() can still hand it out later.
    auto entry = readDisk(name);
    return entry ? entry->resource() : Value();
}

std::optional<Value> QVNetwokingURLCache::parseObject(const Data& data)
{
    return parseJSON(data.view());
}

void QVNetwokingURLCache::clearMemory()
{
    std::lock_guard lock(m_mutex);
    m_memoryCaches.clear();
}

void QVNetwokingURLCache::setResourcesIdentifier(const std::string& identifier)
{
    // Queued so that stores asked for earlier still go to the old folder.
    dispatch_async(m_ioQueue, [this, identifier] {
        std::lock_guard lock(m_mutex);
        if (identifier.empty() || identifier == m_resourcesIdentifier)
            return;
        m_resourcesIdentifier = identifier;
        // Names in the map do not include the identifier, so entries of the old set would
        // otherwise answer for the new one.
        m_memoryCaches.clear();
    });
}

void QVNetwokingURLCache::flush()
{
    // The empty job runs after those queued before it. Calling this from a job on the same queue
    // would deadlock.
    dispatch_sync(m_ioQueue, [] { });
}
