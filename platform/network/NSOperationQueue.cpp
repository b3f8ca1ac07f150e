#include "network/NSOperationQueue.h"

#include "dispatch/RunLoop.h"
#include "network/OperationThreadPool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

struct NSOperationQueue::State {
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::function<void()>> pending;
    long maxCount { NSOperationQueueDefaultMaxConcurrentOperationCount };
    std::size_t running { 0 };
    std::size_t drainers { 0 }; // pool jobs taking this queue's operations
    std::uint64_t finished { 0 };
    bool rescuing { false }; // a rescue watches the operations left waiting
    NSOperationQueue* owner { nullptr };

    std::size_t limit() const
    {
        if (maxCount > 0)
            return static_cast<std::size_t>(maxCount);
        return std::max(2u, std::thread::hardware_concurrency());
    }
};

namespace {

thread_local NSOperationQueue* t_currentQueue = nullptr;

// A pool job that takes the queue's operations in order while any wait and the limit allows.
void drain(const std::shared_ptr<NSOperationQueue::State>& state)
{
    std::unique_lock lock(state->mutex);
    for (;;) {
        if (state->pending.empty() || state->drainers > state->limit()) {
            --state->drainers;
            return;
        }
        auto block = std::move(state->pending.front());
        state->pending.pop_front();
        ++state->running;
        auto* owner = state->owner;
        lock.unlock();
        t_currentQueue = owner;
        block();
        t_currentQueue = nullptr;
        block = nullptr;
        lock.lock();
        ++state->finished;
        if (--state->running == 0 && state->pending.empty())
            state->idle.notify_all();
    }
}

void startDrainers(const std::shared_ptr<NSOperationQueue::State>& state, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        OperationThreadPool::shared().submit([state] { drain(state); });
}

// Drainers the waiting operations call for, within the limit; counted as started.
std::size_t claimDrainers(NSOperationQueue::State& state)
{
    auto limit = state.limit();
    auto wanted = std::min(limit, state.pending.size() + state.running);
    auto start = wanted > state.drainers ? wanted - state.drainers : 0;
    state.drainers += start;
    return start;
}

// Looks in on operations left waiting for a busy drainer: while operations end, that drainer
// takes them; once none ended for a while, the running ones may be blocked, and more drainers
// start, as many as the limit allows.
void rescue(const std::shared_ptr<NSOperationQueue::State>& state)
{
    constexpr auto kPatience = std::chrono::milliseconds(5);
    std::unique_lock lock(state->mutex);
    auto seen = state->finished;
    for (;;) {
        lock.unlock();
        std::this_thread::sleep_for(kPatience);
        lock.lock();
        if (!state->pending.empty() && state->finished != seen) {
            seen = state->finished;
            continue;
        }
        state->rescuing = false;
        auto start = state->pending.empty() ? 0 : claimDrainers(*state);
        lock.unlock();
        startDrainers(state, start);
        return;
    }
}

} // namespace

NSOperationQueue::NSOperationQueue(std::string name, bool isMain)
    : m_name(std::move(name))
    , m_isMain(isMain)
    , m_state(std::make_shared<State>())
{
    m_state->owner = this;
    if (isMain)
        m_state->maxCount = 1;
}

NSOperationQueue::~NSOperationQueue()
{
    std::lock_guard lock(m_state->mutex);
    m_state->owner = nullptr;
}

std::shared_ptr<NSOperationQueue> NSOperationQueue::make(std::string name)
{
    return std::make_shared<NSOperationQueue>(std::move(name), false);
}

std::shared_ptr<NSOperationQueue> NSOperationQueue::mainQueue()
{
    static auto* queue = new std::shared_ptr<NSOperationQueue>(std::make_shared<NSOperationQueue>("NSOperationQueue Main Queue", true));
    return *queue;
}

NSOperationQueue* NSOperationQueue::currentQueue()
{
    if (t_currentQueue)
        return t_currentQueue;
    return RunLoop::isMainThread() ? mainQueue().get() : nullptr;
}

long NSOperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->maxCount;
}

void NSOperationQueue::setMaxConcurrentOperationCount(long count)
{
    if (m_isMain)
        return;
    std::size_t start = 0;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->maxCount = count;
        start = claimDrainers(*m_state);
    }
    startDrainers(m_state, start);
}

void NSOperationQueue::addOperationWithBlock(std::function<void()> block)
{
    if (m_isMain) {
        {
            std::lock_guard lock(m_state->mutex);
            ++m_state->running;
        }
        RunLoop::main().post([state = m_state, block = std::move(block)] {
            block();
            std::lock_guard lock(state->mutex);
            if (--state->running == 0)
                state->idle.notify_all();
        });
        return;
    }
    std::size_t start = 0;
    bool rescues = false;
    {
        std::lock_guard lock(m_state->mutex);
        auto& state = *m_state;
        state.pending.push_back(std::move(block));
        // A drainer under way takes it once it is free: short operations follow each other on
        // one thread instead of waking one each. Should the running ones block or take long, a
        // rescue starts more, up to the limit.
        if (state.drainers == 0) {
            ++state.drainers;
            start = 1;
        } else if (!state.rescuing && state.drainers < state.limit() && state.drainers < state.pending.size() + state.running) {
            state.rescuing = true;
            rescues = true;
        }
    }
    startDrainers(m_state, start);
    if (rescues)
        OperationThreadPool::shared().submit([state = m_state] { rescue(state); });
}

std::size_t NSOperationQueue::operationCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->pending.size() + m_state->running;
}

void NSOperationQueue::waitUntilAllOperationsAreFinished() const
{
    std::unique_lock lock(m_state->mutex);
    m_state->idle.wait(lock, [this] { return m_state->pending.empty() && m_state->running == 0; });
}
