#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Views that scrolled out, waiting by key to be dequeued again, and how to make a new view for
// a registered key. What table and collection views share for their cells.
template<typename View>
class UIReusePool {
public:
    using Factory = std::function<std::shared_ptr<View>(const std::string& reuseIdentifier)>;

    void registerFactory(const std::string& key, Factory factory) { m_factories[key] = std::move(factory); }

    void recycle(const std::string& key, std::shared_ptr<View> view) { m_waiting[key].push_back(std::move(view)); }

    // A waiting view, prepared for reuse; else a new one from the key's factory; else null.
    std::shared_ptr<View> dequeue(const std::string& key, const std::string& reuseIdentifier)
    {
        if (auto waiting = m_waiting.find(key); waiting != m_waiting.end() && !waiting->second.empty()) {
            auto view = std::move(waiting->second.back());
            waiting->second.pop_back();
            view->prepareForReuse();
            return view;
        }
        auto factory = m_factories.find(key);
        return factory == m_factories.end() ? nullptr : factory->second(reuseIdentifier);
    }

private:
    std::unordered_map<std::string, Factory> m_factories;
    std::unordered_map<std::string, std::vector<std::shared_ptr<View>>> m_waiting;
};
