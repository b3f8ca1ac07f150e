/*
 * Runs posted tasks, timers and extra event sources on the main thread, while other threads hand
 * in work under one mutex and wake the loop through an eventfd. A turn of runOnce() drains the
 * posted tasks, sleeps in poll() until a descriptor, a timer or the time limit ends the wait, lets
 * the sources dispatch, then fires due timers. With the virtual clock, advance() moves time from
 * timer to timer instead. Callbacks are taken out under the mutex but run without it, so they may
 * post, schedule or cancel.
 */
#include "dispatch/RunLoop.h"

#include "dispatch/MainThread.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <climits>
#include <cmath>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

// Static initialisation runs on the process's main thread.
const std::thread::id s_mainThreadId = std::this_thread::get_id();

double realNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}

RunLoop& RunLoop::main()
{
    // Never destroyed, so a thread that posts while statics are torn down still finds a loop.
    static auto* loop = new RunLoop;
    return *loop;
}

bool RunLoop::isMainThread()
{
    return std::this_thread::get_id() == s_mainThreadId;
}

RunLoop::RunLoop()
    : m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

double RunLoop::clockNow() const
{
    return m_virtual ? m_virtualNow : realNow();
}

double RunLoop::now() const
{
    std::lock_guard lock(m_mutex);
    return clockNow();
}

void RunLoop::useVirtualClock(double startTime)
{
    std::lock_guard lock(m_mutex);
    m_virtual = true;
    m_virtualNow = startTime;
}

void RunLoop::useRealClock()
{
    std::lock_guard lock(m_mutex);
    m_virtual = false;
}

bool RunLoop::isVirtualClock() const
{
    std::lock_guard lock(m_mutex);
    return m_virtual;
}

void RunLoop::advance(double seconds)
{
    assertMainThread();
    double target;
    {
        std::lock_guard lock(m_mutex);
        assert(m_virtual && "advance() needs the virtual clock");
        target = m_virtualNow + std::max(0.0, seconds);
    }
    // With the clock at 100 and a timer repeating every 0.25 s from there, advance(1) fires it at
    // 100.25, 100.5, 100.75 and 101, and now() gives that time inside the action. Tasks posted by
    // one fire run before the next.
    drainPosted();
    while (fireOneTimer(target))
        drainPosted();
    {
        std::lock_guard lock(m_mutex);
        // Covers the stretch after the last timer; the max keeps the clock from going back if a
        // callback has already moved it further.
        m_virtualNow = std::max(m_virtualNow, target);
    }
    drainPosted();
}

void RunLoop::post(std::function<void()> task)
{
    bool wasEmpty;
    {
        std::lock_guard lock(m_mutex);
        wasEmpty = m_posted.empty();
        m_posted.push_back(std::move(task));
    }
    // A loop about to sleep saw an empty queue, so only the first post needs to wake it.
    if (wasEmpty)
        wake();
}

// A negative delay counts as 0, and a repeatInterval of 0 or less makes a one-shot timer. The id
// stays the same through all repeats, so the caller can cancel with it at any time.
RunLoop::TimerId RunLoop::schedule(double delay, std::function<void()> action, double repeatInterval)
{
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    TimerId id;
    {
        std::lock_guard lock(m_mutex);
        id = scheduleAt(clockNow() + std::max(0.0, delay), std::max(0.0, repeatInterval), std::move(shared), 0);
    }
    wake();
    return id;
}

// The caller holds m_mutex. The sequence number in the key makes timers with equal fire times run
// in the order they were scheduled and keeps their keys distinct. A reuse of 0 asks for a new id;
// ids start at 1, so 0 is never a timer's. m_timers and m_timerKeys must change together, since
// cancel() finds the timer through its key.
RunLoop::TimerId RunLoop::scheduleAt(double fireTime, double interval, std::shared_ptr<std::function<void()>> action, TimerId reuse)
{
    TimerId id = reuse ? reuse : m_nextTimerId++;
    TimerKey key { fireTime, m_sequence++ };
    m_timers.emplace(key, Timer { id, interval, std::move(action) });
    m_timerKeys[id] = key;
    return id;
}

// An unknown or finished id is ignored. An action that fireOneTimer() has already taken out still
// runs.
void RunLoop::cancel(TimerId timer)
{
    std::lock_guard lock(m_mutex);
    auto it = m_timerKeys.find(timer);
    if (it == m_timerKeys.end())
        return;
    m_timers.erase(it->second);
    m_timerKeys.erase(it);
}

bool RunLoop::isScheduled(TimerId timer) const
{
    std::lock_guard lock(m_mutex);
    return m_timerKeys.contains(timer);
}

std::size_t RunLoop::pendingTimerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_timers.size();
}

bool RunLoop::fireOneTimer(double limit)
{
    std::shared_ptr<std::function<void()>> action;
    {
        std::lock_guard lock(m_mutex);
        if (m_timers.empty())
            return false;
        auto first = m_timers.begin();
        double fireTime = first->first.first;
        if (fireTime > limit)
            return false;
        Timer timer = std::move(first->second);
        m_timers.erase(first);
        m_timerKeys.erase(timer.id);
        // The clock steps to the timer's own time before its action runs, but never backwards for
        // an overdue timer.
        if (m_virtual)
            m_virtualNow = std::max(m_virtualNow, fireTime);
        action = timer.action;
        if (timer.interval > 0) {
            // Missed fires of a repeating timer are skipped, as the platform does.
            double next = fireTime + timer.interval;
            double now = clockNow();
            // On the real clock the next fire keeps to the original rhythm. A timer due at 10 with
            // interval 2 that runs at 15 has missed 12 and 14: fmod(5, 2) is 1, so next is 15 + 2
            // - 1 = 16. The virtual clock skips nothing.
            if (next <= now && !m_virtual)
                next = now + timer.interval - std::fmod(now - fireTime, timer.interval);
            // Put back before the action runs, so that the action can cancel its own timer by id.
            scheduleAt(next, timer.interval, timer.action, timer.id);
        }
    }
    (*action)();
    return true;
}

void RunLoop::drainPosted()
{
    std::size_t count;
    {
        std::lock_guard lock(m_mutex);
        count = m_posted.size();
    }
    // Only what was there on entry, so a task that re-posts itself cannot starve timers.
    for (std::size_t i = 0; i < count; ++i) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            // A task may turn the loop itself and empty the queue, so there can be fewer tasks
            // left than were counted.
            if (m_posted.empty())
                return;
            task = std::move(m_posted.front());
            m_posted.pop_front();
        }
        task();
    }
}

void RunLoop::wake()
{
    // The eventfd adds up what is written, so several wakes before the loop reads it end in a
    // single wake-up.
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wakeFd, &one, sizeof one);
}

void RunLoop::performAfterDelay(const void* target, std::string selector, const void* object, double delay, std::function<void()> action)
{
    // The closure needs the id of its own timer, which exists only after scheduling, so it reads
    // it from this shared cell. The cell and the request are filled in under the mutex that
    // fireOneTimer() also takes, so the action cannot run before both are in place.
    auto pending = std::make_shared<TimerId>(0);
    auto fire = std::make_shared<std::function<void()>>([this, pending, action = std::move(action)] {
        // Forgotten before the action runs, so a new request the action makes for the same target
        // is left alone.
        forgetPerformRequest(*pending);
        action();
    });
    {
        std::lock_guard lock(m_mutex);
        *pending = scheduleAt(clockNow() + std::max(0.0, delay), 0, std::move(fire), 0);
        m_performRequests.emplace(target, PerformRequest { std::move(selector), object, *pending });
    }
    wake();
}

void RunLoop::forgetPerformRequest(TimerId timer)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_performRequests.begin(); it != m_performRequests.end(); ++it) {
        if (it->second.timer == timer) {
            m_performRequests.erase(it);
            return;
        }
    }
}

void RunLoop::cancelPreviousPerformRequests(const void* target)
{
    // The ids are gathered first and cancelled after the lock is released, because cancel() takes
    // the same mutex.
    std::vector<TimerId> timers;
    {
        std::lock_guard lock(m_mutex);
        auto [begin, end] = m_performRequests.equal_range(target);
        for (auto it = begin; it != end; ++it)
            timers.push_back(it->second.timer);
        m_performRequests.erase(target);
    }
    for (auto timer : timers)
        cancel(timer);
}

void RunLoop::cancelPreviousPerformRequests(const void* target, const std::string& selector, const void* object)
{
    std::vector<TimerId> timers;
    {
        std::lock_guard lock(m_mutex);
        auto [begin, end] = m_performRequests.equal_range(target);
        for (auto it = begin; it != end;) {
            // The selector is compared as text, the object by address only.
            if (it->second.selector == selector && it->second.object == object) {
                timers.push_back(it->second.timer);
                it = m_performRequests.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto timer : timers)
        cancel(timer);
}

void RunLoop::runOnce(double maxWaitSeconds)
{
    assertMainThread();
    drainPosted();

    int timeoutMs;
    std::vector<std::shared_ptr<RunLoopSource>> sources;
    {
        std::lock_guard lock(m_mutex);
        double wait = std::max(0.0, maxWaitSeconds);
        // Tasks posted during the drain above are still waiting, so the loop must not sleep.
        if (!m_posted.empty())
            wait = 0;
        if (!m_timers.empty()) {
            double due = m_timers.begin()->first.first - clockNow();
            // On the virtual clock only timers already due count; time does not pass by itself.
            if (!m_virtual || due <= 0)
                wait = std::min(wait, std::max(0.0, due));
        }
        // Rounded up: a timer due in 0.4 ms gives 1 ms, where rounding down to 0 would make the
        // loop spin until it is due.
        timeoutMs = static_cast<int>(std::min(std::ceil(wait * 1000.0), double(INT_MAX)));
        // The copy keeps the sources alive through this turn, even if one is removed during a
        // dispatch.
        sources = m_sources;
    }

    std::vector<pollfd> fds { pollfd { m_wakeFd, POLLIN, 0 } };
    // Marks where each source's descriptors begin, with the end as a last entry. Entry 0 of fds is
    // the wake descriptor, so two sources adding 2 and 1 descriptors give 1, 3, 4.
    std::vector<std::size_t> firstFd;
    for (auto& source : sources) {
        firstFd.push_back(fds.size());
        source->prepare(fds, timeoutMs);
    }
    firstFd.push_back(fds.size());

    ::poll(fds.data(), fds.size(), timeoutMs);
    if (fds[0].revents & POLLIN) {
        std::uint64_t value;
        // Reading sets the counter back to 0; otherwise the next poll() would return at once.
        [[maybe_unused]] auto got = ::read(m_wakeFd, &value, sizeof value);
    }
    for (std::size_t i = 0; i < sources.size(); ++i)
        sources[i]->dispatch(std::span<pollfd>(fds.data() + firstFd[i], firstFd[i + 1] - firstFd[i]));

    // Taken once, so timers due later than this moment wait for the next turn.
    double limit = now();
    while (fireOneTimer(limit))
        drainPosted();
    drainPosted();
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double timeoutSeconds)
{
    using namespace std::chrono;
    auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(timeoutSeconds));
    while (!predicate()) {
        auto left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return predicate();
        // The cap of 0.05 s lets the predicate be looked at again even when nothing wakes the
        // loop.
        runOnce(std::min(left, 0.05));
    }
    return true;
}

void RunLoop::run()
{
    {
        std::lock_guard lock(m_mutex);
        // Cleared on entry, so a stop() made before run() has no effect on it.
        m_stopped = false;
    }
    while (true) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                return;
        }
        runOnce(1.0);
    }
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    wake();
}

void RunLoop::addSource(std::shared_ptr<RunLoopSource> source)
{
    {
        std::lock_guard lock(m_mutex);
        m_sources.push_back(std::move(source));
    }
    // A sleeping poll() does not know the new source's descriptors; waking it makes the next turn
    // include them.
    wake();
}

void RunLoop::removeSource(const std::shared_ptr<RunLoopSource>& source)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_sources, source);
}
