/*
 * Keeps a list of registrations and delivers each notification to those whose name and sender
 * match. Both ways of observing end in add(). Posting picks the receivers under the mutex but runs
 * their blocks after releasing it, so a block may itself add, remove or post. Removal also flags
 * the shared registration, which is how a delivery already under way or queued learns of it.
 * Blocks without a queue run on the posting thread before the post returns.
 */
#include "foundation/NSNotificationCenter.h"

#include <algorithm>

namespace {

// What addObserverForName hands back: the key for removing the block.
class NSNotificationObserverToken : public NSObject { };

}

NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    static auto* s_center = new NSNotificationCenter;
    return *s_center;
}

std::shared_ptr<NSObject> NSNotificationCenter::addObserverForName(std::string name, const void* object, dispatch_queue_t queue, Block block)
{
    auto token = std::make_shared<NSNotificationObserverToken>();
    {
        std::lock_guard lock(m_mutex);
        // The center keeps the token alive, so the block stays registered even if the caller drops
        // the returned pointer.
        m_tokens.push_back(token);
    }
    // The empty weak pointer means this registration does not expire by itself. add() locks the
    // mutex, so the scope above must have released it.
    add(token.get(), {}, std::move(name), object, std::move(queue), std::move(block));
    return token;
}

void NSNotificationCenter::addObserver(const std::shared_ptr<void>& observer, std::string name, const void* object, Block block)
{
    // The address serves as the key for removal, while the weak pointer lets the observer die
    // without being removed first.
    add(observer.get(), observer, std::move(name), object, nullptr, std::move(block));
}

void NSNotificationCenter::add(const void* observer, std::weak_ptr<void> liveness, std::string name, const void* object, dispatch_queue_t queue, Block block)
{
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    // Must be read before liveness is moved away. An empty weak pointer also reports itself
    // expired, so this flag separates an observer that has died from one that was never tracked.
    registration->weaklyHeld = !liveness.expired();
    registration->liveness = std::move(liveness);
    registration->name = std::move(name);
    registration->object = object;
    registration->queue = std::move(queue);
    registration->block = std::move(block);
    std::lock_guard lock(m_mutex);
    m_registrations.push_back(std::move(registration));
}

void NSNotificationCenter::removeObserver(const void* observer)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_registrations, [&](const std::shared_ptr<Registration>& registration) {
        if (registration->observer != observer)
            return false;
        registration->removed = true;
        return true;
    });
    std::erase_if(m_tokens, [&](const std::shared_ptr<NSObject>& token) { return token.get() == observer; });
}

// An empty name or a null object matches anything, so passing both removes all of this observer's
// registrations.
void NSNotificationCenter::removeObserver(const void* observer, const std::string& name, const void* object)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_registrations, [&](const std::shared_ptr<Registration>& registration) {
        bool matches = registration->observer == observer && (name.empty() || registration->name == name)
            && (!object || registration->object == object);
        if (matches)
            registration->removed = true;
        return matches;
    });
}

void NSNotificationCenter::postNotification(const NSNotification& notification)
{
    // Holding shared pointers keeps a registration valid even if a block erases it from the list
    // during delivery.
    std::vector<std::shared_ptr<Registration>> receivers;
    {
        std::lock_guard lock(m_mutex);
        // Dead observers are dropped here, at the next post of any name, rather than when they
        // die.
        std::erase_if(m_registrations, [](const std::shared_ptr<Registration>& registration) {
            return registration->weaklyHeld && registration->liveness.expired();
        });
        for (const auto& registration : m_registrations) {
            // A registration with an empty name and no object receives every notification.
            if ((registration->name.empty() || registration->name == notification.name)
                && (!registration->object || registration->object == notification.object))
                receivers.push_back(registration);
        }
    }
    for (const auto& registration : receivers) {
        // An earlier observer may have removed this one.
        if (registration->removed)
            continue;
        // When the post already runs on the observer's queue, the block is called directly and
        // finishes before the post returns.
        if (registration->queue && !registration->queue->isCurrent()) {
            // Copies are captured because this runs after the post may have returned. The flag is
            // tested again since the observer can be removed while the work waits. The sender is
            // copied as a bare pointer, which does not keep it alive.
            registration->queue->async([registration, notification] {
                if (!registration->removed)
                    registration->block(notification);
            });
            continue;
        }
        registration->block(notification);
    }
}

void NSNotificationCenter::postNotificationName(std::string name, const void* object, Value userInfo)
{
    postNotification(NSNotification { std::move(name), object, std::move(userInfo) });
}
