/*
 * Keeps a list in order of use and an index of iterators into it, both changed together under one
 * mutex. A hit moves its entry to the front, and storing evicts from the back until the total cost
 * fits the limit.
 */
#include "SDMemoryCache.h"

#include <unordered_set>

std::size_t SDMemoryCache::costOf(const UIImage& image)
{
    std::unordered_set<const CGImage*> counted;
    std::size_t cost = 0;
    auto add = [&](const CGImageRef& bitmap) {
        // A bitmap of 100 rows at 400 bytes each adds 40000, once, even if it is also a frame.
        if (bitmap && counted.insert(bitmap.get()).second)
            cost += bitmap->height() * bitmap->bytesPerRow();
    };
    add(image.CGImage());
    for (const auto& frame : image.images())
        add(frame->CGImage());
    return cost;
}

std::shared_ptr<UIImage> SDMemoryCache::objectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    auto found = m_index.find(key);
    if (found == m_index.end())
        return nullptr;
    // Splicing moves the node without invalidating its iterator, so the index stays right.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->image;
}

void SDMemoryCache::setObject(const std::string& key, std::shared_ptr<UIImage> image)
{
    if (!image)
        return;
    std::size_t cost = costOf(*image);
    std::lock_guard lock(m_mutex);
    // The old entry goes even if the new image proves too big, so the key cannot return an
    // outdated image.
    if (auto found = m_index.find(key); found != m_index.end())
        removeLocked(found->second);
    if (cost > m_costLimit)
        return;
    m_entries.push_front({ key, std::move(image), cost });
    m_index[key] = m_entries.begin();
    m_totalCost += cost;
    // The new entry fits by itself, so the loop ends before reaching it.
    while (m_totalCost > m_costLimit)
        removeLocked(std::prev(m_entries.end()));
}

void SDMemoryCache::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    if (auto found = m_index.find(key); found != m_index.end())
        removeLocked(found->second);
}

void SDMemoryCache::removeAllObjects()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_index.clear();
    m_totalCost = 0;
}

std::size_t SDMemoryCache::totalCost() const
{
    std::lock_guard lock(m_mutex);
    return m_totalCost;
}

void SDMemoryCache::removeLocked(std::list<Entry>::iterator entry)
{
    m_totalCost -= entry->cost;
    // The key belongs to the list node, so the index is cleared first. The caller holds the mutex.
    m_index.erase(entry->key);
    m_entries.erase(entry);
}
