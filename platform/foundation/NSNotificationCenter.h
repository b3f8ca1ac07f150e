#pragma once

#include "dispatch/DispatchQueue.h"
#include "foundation/NSNotification.h"
#include "runtime/NSObject.h"

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Delivers notifications synchronously, on the poster's thread, to the observers registered
// for the name (empty: every name) and sender (null: any sender) at the time of posting.
// Target observers are held weakly: one that has gone away is skipped and forgotten.
class NSNotificationCenter {
public:
    using Block = std::function<void(const NSNotification&)>;

    static NSNotificationCenter& defaultCenter();
    NSNotificationCenter() = default;
    NSNotificationCenter(const NSNotificationCenter&) = delete;
    NSNotificationCenter& operator=(const NSNotificationCenter&) = delete;

    // A block observer; the centre keeps it until removeObserver(token.get()). With a queue the
    // block runs there (inline when posted on that queue).
    std::shared_ptr<NSObject> addObserverForName(std::string name, const void* object, dispatch_queue_t queue, Block block);

    // A target observer: the member function is called while the observer lives.
    template<typename T, typename Base>
        requires std::derived_from<T, Base>
    void addObserver(const std::shared_ptr<T>& observer, void (Base::*selector)(const NSNotification&), std::string name, const void* object = nullptr)
    {
        std::weak_ptr<T> weak = observer;
        add(observer.get(), observer, std::move(name), object, nullptr, [weak, selector](const NSNotification& notification) {
            if (auto target = weak.lock())
                ((*target).*selector)(notification);
        });
    }
    // A target observer with a block in place of a selector.
    void addObserver(const std::shared_ptr<void>& observer, std::string name, const void* object, Block block);

    // Removes every registration of the observer (or of the block observer's token).
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name, const void* object = nullptr);

    void postNotification(const NSNotification& notification);
    void postNotificationName(std::string name, const void* object = nullptr, Value userInfo = Value());

private:
    struct Registration {
        const void* observer;
        std::weak_ptr<void> liveness; // empty for block observers, which the centre owns
        bool weaklyHeld;
        std::string name;
        const void* object;
        dispatch_queue_t queue;
        Block block;
        std::atomic<bool> removed { false };
    };

    void add(const void* observer, std::weak_ptr<void> liveness, std::string name, const void* object, dispatch_queue_t queue, Block block);

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Registration>> m_registrations;
    std::vector<std::shared_ptr<NSObject>> m_tokens;
};
