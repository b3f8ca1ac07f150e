#pragma once

#include "graphics/UIImage.h"

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// Decoded images by key, least recently used first out once their pixels pass the cost limit.
// Thread-safe.
class SDMemoryCache {
public:
    static constexpr std::size_t kDefaultCostLimit = 64u << 20;

    explicit SDMemoryCache(std::size_t costLimit = kDefaultCostLimit) : m_costLimit(costLimit) { }

    std::shared_ptr<UIImage> objectForKey(const std::string& key);
    void setObject(const std::string& key, std::shared_ptr<UIImage> image);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    std::size_t totalCost() const;

    // The bytes of pixels an image holds, each distinct frame counted once.
    static std::size_t costOf(const UIImage& image);

private:
    struct Entry {
        std::string key;
        std::shared_ptr<UIImage> image;
        std::size_t cost;
    };
    void removeLocked(std::list<Entry>::iterator entry);

    mutable std::mutex m_mutex;
    std::size_t m_costLimit;
    std::size_t m_totalCost { 0 };
    std::list<Entry> m_entries; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};
