#pragma once

#include "dispatch/DispatchQueue.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class DispatchSemaphore {
public:
    explicit DispatchSemaphore(long value) : m_value(value) { }

    // Returns non-zero when a waiter was woken.
    long signal();
    // Returns 0 on success, non-zero on time-out. The time-out is read on the run loop's clock
    // and waited out in real time.
    long wait(dispatch_time_t timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    long m_value;
    long m_waiters { 0 };
};

using dispatch_semaphore_t = std::shared_ptr<DispatchSemaphore>;

inline dispatch_semaphore_t dispatch_semaphore_create(long value) { return std::make_shared<DispatchSemaphore>(value); }
inline long dispatch_semaphore_signal(const dispatch_semaphore_t& semaphore) { return semaphore->signal(); }
inline long dispatch_semaphore_wait(const dispatch_semaphore_t& semaphore, dispatch_time_t timeout) { return semaphore->wait(timeout); }
