/*
 * Runs named timers from a table guarded by one mutex: scheduling files a timer under its name and
 * cancels the one it displaces, and cancelling takes it out again. A one-shot timer cleans up by
 * calling back into the manager once its action has run. The manager takes no lock around an
 * action, so an action may itself schedule or cancel timers, even under its own name.
 */
#include "QVBluetoothUIKitFoundation/GCDTimer/QVGCDTimerManager.h"

#include <cmath>

namespace {

constexpr std::uint64_t kLeewayNanoseconds = 100'000'000;

}

std::shared_ptr<QVGCDTimerManager> QVGCDTimerManager::sharedInstance()
{
    static const auto s_shared = std::make_shared<QVGCDTimerManager>();
    return s_shared;
}

QVGCDTimerManager::QVGCDTimerManager()
    : m_isolationQueue(dispatch_queue_create("com.RUZodorede.QVGCDTimerManagerQueue"))
{
}

void QVGCDTimerManager::scheduleDispatchTimerWithTimerName(const std::optional<std::string>& timerName, double timeInterval,
    dispatch_queue_t queue, bool repeats, std::function<void()> action)
{
    if (!timerName)
        return;
    if (!queue)
        queue = dispatch_get_global_queue();
    dispatch_source_t timer = DispatchSourceTimer::make(queue);
    {
        std::lock_guard lock(m_lock);
        if (auto existing = m_timerContainer.find(*timerName); existing != m_timerContainer.end())
            existing->second->cancel();
        m_timerContainer[*timerName] = timer;
    }
    // Negative intervals count as 0; 1.5 seconds becomes 1,500,000,000 nanoseconds.
    auto interval = static_cast<std::int64_t>(std::max(0.0, timeInterval) * NSEC_PER_SEC);
    timer->setTimer(dispatch_time(DISPATCH_TIME_NOW, interval), static_cast<std::uint64_t>(interval), kLeewayNanoseconds);
    std::weak_ptr<QVGCDTimerManager> weakSelf = weakFrom(this);
    // The timer owns this handler, so a strong reference back to it would form a cycle and keep
    // both alive.
    std::weak_ptr<DispatchSourceTimer> weakTimer = timer;
    std::string name = *timerName;
    timer->setEventHandler([action = std::move(action), repeats, weakSelf, weakTimer, name] {
        if (action)
            action();
        if (repeats)
            return;
        auto self = weakSelf.lock();
        auto fired = weakTimer.lock();
        if (self && fired)
            self->finishOneShot(name, fired);
    });
    timer->resume();
}

void QVGCDTimerManager::cancleTimerWithTimerName(const std::optional<std::string>& timerName)
{
    if (!timerName)
        return;
    dispatch_source_t timer;
    {
        std::lock_guard lock(m_lock);
        auto it = m_timerContainer.find(*timerName);
        if (it == m_timerContainer.end())
            return;
        // Moved out under the lock, so the cancel below runs without it.
        timer = std::move(it->second);
        m_timerContainer.erase(it);
    }
    timer->cancel();
}

std::map<std::string, dispatch_source_t> QVGCDTimerManager::timerContainer() const
{
    std::lock_guard lock(m_lock);
    return m_timerContainer;
}

void QVGCDTimerManager::finishOneShot(const std::string& timerName, const dispatch_source_t& timer)
{
    {
        std::lock_guard lock(m_lock);
        auto it = m_timerContainer.find(timerName);
        // The action may have scheduled a new timer under this name; comparing the pointers keeps
        // that one in the table.
        if (it != m_timerContainer.end() && it->second == timer)
            m_timerContainer.erase(it);
    }
    timer->cancel();
}
