#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <span>
#include <unordered_map>
#include <vector>

// Another event source the main run loop pumps beside its own work (GLib's default context).
class RunLoopSource {
public:
    virtual ~RunLoopSource() = default;
    // Adds the descriptors to poll; may lower timeoutMs (-1 means no limit from this source).
    virtual void prepare(std::vector<pollfd>& fds, int& timeoutMs) = 0;
    // Called after every poll with this source's descriptors, revents filled in.
    virtual void dispatch(std::span<pollfd> fds) = 0;
};

// The main thread's loop: the main queue, timers on its clock, and extra event sources.
// The clock is real by default; tests switch to a virtual clock that only advance() moves.
class RunLoop {
public:
    using TimerId = std::uint64_t;

    static RunLoop& main();
    static bool isMainThread();

    // Seconds since 1970 on this loop's clock.
    double now() const;
    void useVirtualClock(double startTime);
    void useRealClock();
    bool isVirtualClock() const;
    // Virtual clock only: moves time forward, firing due timers in order and draining the
    // main queue between them.
    void advance(double seconds);

    // Thread-safe.
    void post(std::function<void()> task);
    TimerId schedule(double delay, std::function<void()> action, double repeatInterval = 0);
    void cancel(TimerId timer);
    bool isScheduled(TimerId timer) const;
    std::size_t pendingTimerCount() const;

    // Delayed calls that can be cancelled by target, selector name and argument.
    void performAfterDelay(const void* target, std::string selector, const void* object, double delay, std::function<void()> action);
    void cancelPreviousPerformRequests(const void* target);
    void cancelPreviousPerformRequests(const void* target, const std::string& selector, const void* object);

    // Main thread only.
    void runOnce(double maxWaitSeconds);
    // Pumps until the predicate holds or timeoutSeconds of real time pass; true when it held.
    bool runUntil(const std::function<bool()>& predicate, double timeoutSeconds);
    void run();
    void stop();

    void addSource(std::shared_ptr<RunLoopSource> source);
    void removeSource(const std::shared_ptr<RunLoopSource>& source);

private:
    RunLoop();
    struct Timer {
        TimerId id;
        double interval;
        std::shared_ptr<std::function<void()>> action;
    };
    struct PerformRequest {
        std::string selector;
        const void* object;
        TimerId timer;
    };
    using TimerKey = std::pair<double, std::uint64_t>;

    double clockNow() const; // m_mutex held
    TimerId scheduleAt(double fireTime, double interval, std::shared_ptr<std::function<void()>> action, TimerId reuse);
    // Runs one due timer at or before limit; false when none is due.
    bool fireOneTimer(double limit);
    void drainPosted();
    void wake();
    void forgetPerformRequest(TimerId timer);

    mutable std::mutex m_mutex;
    bool m_virtual { false };
    double m_virtualNow { 0 };
    std::deque<std::function<void()>> m_posted;
    std::map<TimerKey, Timer> m_timers;
    std::unordered_map<TimerId, TimerKey> m_timerKeys;
    std::uint64_t m_sequence { 0 };
    TimerId m_nextTimerId { 1 };
    std::unordered_multimap<const void*, PerformRequest> m_performRequests;
    std::vector<std::shared_ptr<RunLoopSource>> m_sources;
    int m_wakeFd { -1 };
    bool m_stopped { false };
};
