#include "network/NSOperationQueue.h"

#include "dispatch/RunLoop.h"
#include "network/OperationThreadPool.h"

#include <algorithm>
#include <condition_variable>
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
        if (--state->running == 0 && state->pending.empty())
            state->idle.notify_all();
    }
}

void startDrainers(const std::shared_ptr<NSOperationQueue::State>& state, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        OperationThreadPool::shared().submit([state] { drain(state); });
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
        auto limit = m_state->limit();
        auto busy = m_state->drainers;
        start = limit > busy ? std::min(limit - busy, m_state->pending.size()) : 0;
        m_state->drainers += start;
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
    {
        std::lock_guard lock(m_state->mutex);
        m_state->pending.push_back(std::move(block));
        // A drainer already under way takes it once it is free.
        if (m_state->drainers < m_state->limit() && m_state->drainers < m_state->pending.size() + m_state->running) {
            ++m_state->drainers;
            start = 1;
        }
    }
    startDrainers(m_state, start);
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
