#include "network/NSOperationQueue.h"

#include "dispatch/ProcessExit.h"
#include "dispatch/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct NSOperationQueue::State {
    std::mutex mutex;
    std::condition_variable idle;
    std::condition_variable work;
    std::deque<std::function<void()>> pending;
    long maxCount { NSOperationQueueDefaultMaxConcurrentOperationCount };
    std::size_t running { 0 };
    std::size_t workers { 0 };
    std::size_t waiting { 0 }; // workers with nothing to do, lingering for more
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

// Worker threads of every queue, so that the end of the process can wait for them: when it
// comes, workers run what is pending and end without lingering. Never destroyed.
struct Workers {
    std::atomic<int> live { 0 };
    std::atomic<bool> ending { false };
    std::mutex mutex;
    std::vector<std::weak_ptr<NSOperationQueue::State>> states;
};

Workers& workers()
{
    static auto* s_workers = [] {
        auto* made = new Workers;
        ProcessExit::addStoppingStep([made] {
            made->ending = true;
            std::vector<std::shared_ptr<NSOperationQueue::State>> states;
            {
                std::lock_guard lock(made->mutex);
                for (const auto& weak : made->states) {
                    if (auto state = weak.lock())
                        states.push_back(std::move(state));
                }
            }
            for (const auto& state : states) {
                std::lock_guard lock(state->mutex);
                state->work.notify_all();
            }
            ProcessExit::waitOnMainThread([made] { return made->live.load() == 0; }, 10);
        });
        return made;
    }();
    return *s_workers;
}

// A worker takes operations while any wait and the limit allows. It lingers a little for more
// work before it ends, so a steady stream of operations does not start a thread for each.
void work(const std::shared_ptr<NSOperationQueue::State>& state)
{
    constexpr auto kLinger = std::chrono::milliseconds(500);
    std::unique_lock lock(state->mutex);
    for (;;) {
        while (!state->pending.empty() && state->running < state->limit()) {
            auto block = std::move(state->pending.front());
            state->pending.pop_front();
            ++state->running;
            auto* owner = state->owner;
            lock.unlock();
            t_currentQueue = owner;
            block();
            t_currentQueue = nullptr;
            lock.lock();
            --state->running;
        }
        if (state->pending.empty() && state->running == 0)
            state->idle.notify_all();
        ++state->waiting;
        bool more = state->work.wait_for(lock, kLinger, [&] {
            return workers().ending.load() || (!state->pending.empty() && state->running < state->limit());
        });
        more = more && !state->pending.empty() && state->running < state->limit();
        --state->waiting;
        if (!more)
            break;
    }
    --state->workers;
}

void startWorker(const std::shared_ptr<NSOperationQueue::State>& state)
{
    Workers& all = workers();
    {
        std::lock_guard lock(all.mutex);
        std::erase_if(all.states, [](const auto& weak) { return weak.expired(); });
        if (std::none_of(all.states.begin(), all.states.end(), [&](const auto& weak) { return weak.lock() == state; }))
            all.states.push_back(state);
    }
    ++all.live;
    std::thread([state] {
        work(state);
        --workers().live;
    }).detach();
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
        auto busy = m_state->workers;
        start = limit > busy ? std::min(limit - busy, m_state->pending.size()) : 0;
        m_state->workers += start;
        m_state->work.notify_all();
    }
    for (std::size_t i = 0; i < start; ++i)
        startWorker(m_state);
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
    bool startsWorker = false;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->pending.push_back(std::move(block));
        if (m_state->waiting > 0) {
            m_state->work.notify_one();
        } else if (m_state->workers < m_state->limit()) {
            ++m_state->workers;
            startsWorker = true;
        }
    }
    if (startsWorker)
        startWorker(m_state);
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
