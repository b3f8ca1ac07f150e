/*
 * Counts permits under one mutex: signal() adds one and wakes a waiter, and wait() blocks until it
 * can take one or time runs out.
 */
#include "dispatch/DispatchSemaphore.h"

#include <chrono>

long DispatchSemaphore::signal()
{
    std::lock_guard lock(m_mutex);
    ++m_value;
    bool woke = m_waiters > 0;
    m_condition.notify_one();
    return woke ? 1 : 0;
}

long DispatchSemaphore::wait(dispatch_time_t timeout)
{
    std::unique_lock lock(m_mutex);
    auto ready = [this] { return m_value > 0; };
    ++m_waiters;
    bool acquired;
    if (timeout == DISPATCH_TIME_FOREVER) {
        m_condition.wait(lock, ready);
        acquired = true;
    } else {
        // A time already past gives a zero wait, which still takes an available permit.
        double seconds = std::max(0.0, dispatch_time_seconds_from_now(timeout));
        acquired = m_condition.wait_for(lock, std::chrono::duration<double>(seconds), ready);
    }
    --m_waiters;
    if (!acquired)
        return 1;
    --m_value;
    return 0;
}
