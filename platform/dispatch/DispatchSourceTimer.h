#pragma once

#include "dispatch/DispatchQueue.h"
#include "dispatch/RunLoop.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// A timer source: fires its handler on its queue from a start time, then every interval.
// Cancelling also stops a fire that is already queued but has not run.
class DispatchSourceTimer : public std::enable_shared_from_this<DispatchSourceTimer> {
public:
    static std::shared_ptr<DispatchSourceTimer> make(dispatch_queue_t queue);
    ~DispatchSourceTimer();

    // intervalNanoseconds of DISPATCH_TIME_FOREVER fires once.
    void setTimer(dispatch_time_t start, std::uint64_t intervalNanoseconds, std::uint64_t leewayNanoseconds);
    void setEventHandler(std::function<void()> handler);
    void setCancelHandler(std::function<void()> handler);
    void resume();
    void suspend();
    void cancel();
    bool isCancelled() const { return m_cancelled; }

private:
    explicit DispatchSourceTimer(dispatch_queue_t queue) : m_queue(std::move(queue)) { }
    void arm(); // m_mutex held
    void disarm(); // m_mutex held
    void fire(std::uint64_t generation);

    dispatch_queue_t m_queue;
    std::mutex m_mutex;
    std::function<void()> m_handler;
    std::function<void()> m_cancelHandler;
    dispatch_time_t m_start { DISPATCH_TIME_NOW };
    std::uint64_t m_interval { DISPATCH_TIME_FOREVER };
    std::uint64_t m_leeway { 0 };
    RunLoop::TimerId m_timer { 0 };
    std::uint64_t m_generation { 0 };
    bool m_resumed { false };
    std::atomic<bool> m_cancelled { false };
};

using dispatch_source_t = std::shared_ptr<DispatchSourceTimer>;
