/*
 * Turns a main run loop timer into handler calls on a chosen queue. Setting, resuming, suspending
 * and cancelling arm or disarm that timer under one mutex. When it fires, a block goes to the
 * queue and checks the state again before calling the handler. Arming and disarming each take a
 * new generation number, by which a block queued for an earlier arming knows it is outdated.
 */
#include "dispatch/DispatchSourceTimer.h"

std::shared_ptr<DispatchSourceTimer> DispatchSourceTimer::make(dispatch_queue_t queue)
{
    return std::shared_ptr<DispatchSourceTimer>(new DispatchSourceTimer(std::move(queue)));
}

DispatchSourceTimer::~DispatchSourceTimer()
{
    if (m_timer)
        RunLoop::main().cancel(m_timer);
}

void DispatchSourceTimer::setTimer(dispatch_time_t start, std::uint64_t intervalNanoseconds, std::uint64_t leewayNanoseconds)
{
    std::lock_guard lock(m_mutex);
    m_start = start;
    m_interval = intervalNanoseconds;
    m_leeway = leewayNanoseconds;
    // Before resume() the values are only stored; resume() then arms with them.
    if (m_resumed && !m_cancelled) {
        disarm();
        arm();
    }
}

void DispatchSourceTimer::setEventHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void DispatchSourceTimer::setCancelHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_cancelHandler = std::move(handler);
}

void DispatchSourceTimer::resume()
{
    std::lock_guard lock(m_mutex);
    if (m_resumed || m_cancelled)
        return;
    m_resumed = true;
    arm();
}

void DispatchSourceTimer::suspend()
{
    std::lock_guard lock(m_mutex);
    if (!m_resumed)
        return;
    m_resumed = false;
    disarm();
}

void DispatchSourceTimer::cancel()
{
    std::function<void()> cancelHandler;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return;
        m_cancelled = true;
        disarm();
        // Releases what the handler captured, so a handler holding its own timer no longer keeps
        // it alive.
        m_handler = nullptr;
        cancelHandler = std::move(m_cancelHandler);
    }
    if (cancelHandler)
        m_queue->async(std::move(cancelHandler));
}

void DispatchSourceTimer::arm()
{
    double delay = std::max(0.0, dispatch_time_seconds_from_now(m_start));
    // An interval of 0 makes the run loop timer fire once; 500000000 becomes 0.5 seconds.
    double interval = m_interval == DISPATCH_TIME_FOREVER ? 0 : double(m_interval) / NSEC_PER_SEC;
    std::uint64_t generation = ++m_generation;
    std::weak_ptr<DispatchSourceTimer> weak = weak_from_this();
    m_timer = RunLoop::main().schedule(delay, [weak, generation] {
        if (auto self = weak.lock())
            self->fire(generation);
    }, interval);
}

void DispatchSourceTimer::disarm()
{
    ++m_generation;
    if (m_timer)
        RunLoop::main().cancel(m_timer);
    m_timer = 0;
}

void DispatchSourceTimer::fire(std::uint64_t generation)
{
    std::weak_ptr<DispatchSourceTimer> weak = weak_from_this();
    m_queue->async([weak, generation] {
        auto self = weak.lock();
        if (!self)
            return;
        std::function<void()> handler;
        {
            std::lock_guard lock(self->m_mutex);
            // A cancel or re-arm between the fire and this block drops the fire.
            if (self->m_cancelled || generation != self->m_generation)
                return;
            handler = self->m_handler;
        }
        // Called from a copy and outside the lock, so the handler may itself cancel or set the
        // timer.
        if (handler)
            handler();
    });
}
