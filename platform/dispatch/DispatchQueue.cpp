/*
 * Runs blocks on three kinds of queue: main blocks are posted to the main run loop, serial blocks
 * go to a thread per queue, and concurrent blocks go to one shared pool. Both async() and sync()
 * pass through runBlock(), which marks the queue as current on the running thread. Two counters,
 * of live threads and of blocks under way, support an orderly end: dispatchFinishThreads() tells
 * the threads to drain, and dispatchThreadsEnded() reports when the last has left.
 */
#include "dispatch/DispatchQueue.h"

#include "dispatch/DispatchThreads.h"
#include "dispatch/MainThread.h"
#include "dispatch/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>
#include <vector>

namespace {

// Null outside a block; current() then falls back to the main queue on the main thread.
thread_local DispatchQueue* t_currentQueue = nullptr;

// Puts back the previous queue, not null, because blocks nest: a block of A that syncs onto a
// concurrent B sees B as current, then A again.
class CurrentQueueScope {
public:
    explicit CurrentQueueScope(DispatchQueue* queue) : m_previous(t_currentQueue) { t_currentQueue = queue; }
    ~CurrentQueueScope() { t_currentQueue = m_previous; }
private:
    DispatchQueue* m_previous;
};

// Dispatch threads that have not ended yet, the pool's and the serial queues'.
std::atomic<int> s_liveThreads { 0 };
// Blocks handed to those threads and not yet run to their end.
std::atomic<std::size_t> s_blocksUnderWay { 0 };

// Threads shared by every concurrent queue. Once told to finish, each thread runs what is left
// and ends.
class ThreadPool {
public:
    static ThreadPool& shared()
    {
        // Made on first use and never deleted, so the detached threads can't outlive the mutex and
        // condition they wait on.
        static auto* pool = [] {
            // At least four threads, also where the hardware count is unknown and reads 0: a count
            // of 2 gives 4, a count of 12 gives 12.
            auto* made = new ThreadPool(std::max(4u, std::thread::hardware_concurrency()));
            // Published for ifMade(), so that finishing does not start a pool just to stop it.
            s_pool.store(made);
            return made;
        }();
        return *pool;
    }
    // Null until a concurrent queue was first used.
    static ThreadPool* ifMade() { return s_pool.load(); }

    void submit(std::function<void()> task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_condition.notify_one();
    }

    void finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finishing = true;
        }
        // Every thread has to wake to see the flag; waking one would leave the others waiting.
        m_condition.notify_all();
    }

private:
    explicit ThreadPool(unsigned count)
    {
        // Counted before the threads start, so the count can't read zero while they are still
        // being made.
        s_liveThreads += static_cast<int>(count);
        for (unsigned i = 0; i < count; ++i)
            std::thread([this] { work(); }).detach();
    }

    void work()
    {
        while (true) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_condition.wait(lock, [this] { return m_finishing || !m_tasks.empty(); });
                // The wait ended with nothing queued, so the pool is finishing. While tasks remain
                // they are run first, even after finish().
                if (m_tasks.empty()) {
                    --s_liveThreads;
                    return;
                }
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            // Run with the lock released, so other threads can take tasks meanwhile and this one
            // may submit more.
            task();
        }
    }

    static inline std::atomic<ThreadPool*> s_pool { nullptr };
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<std::function<void()>> m_tasks;
    bool m_finishing { false };
};

}

// A serial queue's thread and its pending blocks. The thread holds the worker, not the
// queue, so a queue released from one of its own blocks is still drained safely.
struct DispatchQueue::Worker {
    std::mutex mutex;
    std::condition_variable condition;
    std::deque<std::function<void()>> blocks;
    bool stopping { false };
    std::thread thread;

    // One thread takes the blocks from the front, one at a time, which gives a serial queue its
    // order.
    void run()
    {
        while (true) {
            std::function<void()> block;
            {
                std::unique_lock lock(mutex);
                condition.wait(lock, [this] { return stopping || !blocks.empty(); });
                if (blocks.empty()) {
                    --s_liveThreads;
                    return;
                }
                block = std::move(blocks.front());
                blocks.pop_front();
            }
            block();
        }
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        condition.notify_one();
    }
};

namespace {

// Every serial queue's worker, for the end of the process. Never destroyed.
struct Workers {
    std::mutex mutex;
    // Weak, so the list does not keep the worker of a released queue alive.
    std::vector<std::weak_ptr<DispatchQueue::Worker>> list;
};

Workers& workers()
{
    static auto* s_workers = new Workers;
    return *s_workers;
}

} // namespace

void dispatchFinishThreads()
{
    // Workers are gathered under the list's lock and stopped after it is released, so the list's
    // lock and a worker's lock are not held together.
    std::vector<std::shared_ptr<DispatchQueue::Worker>> live;
    {
        std::lock_guard lock(workers().mutex);
        for (const auto& weak : workers().list) {
            if (auto worker = weak.lock())
                live.push_back(std::move(worker));
        }
        workers().list.clear();
    }
    for (const auto& worker : live)
        worker->stop();
    if (auto* pool = ThreadPool::ifMade())
        pool->finish();
}

bool dispatchThreadsEnded()
{
    return s_liveThreads.load() == 0;
}

dispatch_time_t dispatch_time(dispatch_time_t base, std::int64_t deltaNanoseconds)
{
    if (base == DISPATCH_TIME_FOREVER)
        return DISPATCH_TIME_FOREVER;
    // A base of now reads the clock; another base is taken as nanoseconds. A base of 2000000000
    // with a delta of 500000000 gives 2.5 seconds, returned as 2500000000.
    double origin = base == DISPATCH_TIME_NOW ? RunLoop::main().now() : double(base) / NSEC_PER_SEC;
    // A time before the clock's origin is clamped to 0, which reads back as DISPATCH_TIME_NOW.
    double when = std::max(0.0, origin + double(deltaNanoseconds) / NSEC_PER_SEC);
    return static_cast<dispatch_time_t>(std::llround(when * NSEC_PER_SEC));
}

double dispatch_time_seconds_from_now(dispatch_time_t when)
{
    if (when == DISPATCH_TIME_NOW)
        return 0;
    return double(when) / NSEC_PER_SEC - RunLoop::main().now();
}

DispatchQueue::DispatchQueue(Kind kind, std::string label)
    : m_kind(kind)
    , m_label(std::move(label))
{
}

DispatchQueue::~DispatchQueue()
{
    // Only a serial queue has a worker.
    if (!m_worker)
        return;
    m_worker->stop();
    // When a block drops the last reference, the queue is destroyed on its own thread, which
    // cannot join itself. Detached, it drains its blocks and ends; from another thread the
    // destructor waits for that.
    if (m_worker->thread.get_id() == std::this_thread::get_id())
        m_worker->thread.detach();
    else
        m_worker->thread.join();
}

std::shared_ptr<DispatchQueue> DispatchQueue::main()
{
    static auto* queue = new std::shared_ptr<DispatchQueue>(new DispatchQueue(Kind::Main, "com.apple.main-thread"));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global()
{
    static auto* queue = new std::shared_ptr<DispatchQueue>(new DispatchQueue(Kind::Concurrent, "com.apple.root.default-qos"));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeSerial(std::string label)
{
    std::shared_ptr<DispatchQueue> queue(new DispatchQueue(Kind::Serial, std::move(label)));
    auto worker = std::make_shared<Worker>();
    // Raised before the thread exists, because the thread lowers it on its way out.
    ++s_liveThreads;
    worker->thread = std::thread([worker] { worker->run(); });
    {
        std::lock_guard lock(workers().mutex);
        // Entries of workers already gone are dropped here, so the list does not grow with each
        // queue ever made.
        std::erase_if(workers().list, [](const auto& weak) { return weak.expired(); });
        workers().list.push_back(worker);
    }
    queue->m_worker = std::move(worker);
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeConcurrent(std::string label)
{
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(Kind::Concurrent, std::move(label)));
}

DispatchQueue* DispatchQueue::current()
{
    if (t_currentQueue)
        return t_currentQueue;
    return RunLoop::isMainThread() ? main().get() : nullptr;
}

void DispatchQueue::runBlock(const std::function<void()>& block)
{
    CurrentQueueScope scope(this);
    block();
}

void DispatchQueue::async(std::function<void()> block)
{
    // Blocks keep their queue alive until they have run, as the platform does.
    auto self = shared_from_this();
    if (m_kind == Kind::Main) {
        RunLoop::main().post([self, block = std::move(block)] { self->runBlock(block); });
        return;
    }
    // Main queue blocks have returned above and are not counted.
    ++s_blocksUnderWay;
    auto task = [self, block = std::move(block)] {
        self->runBlock(block);
        --s_blocksUnderWay;
    };
    if (m_kind == Kind::Concurrent) {
        ThreadPool::shared().submit(std::move(task));
        return;
    }
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->blocks.push_back(std::move(task));
    }
    m_worker->condition.notify_one();
}

void DispatchQueue::sync(const std::function<void()>& block)
{
    bool inline_ = isCurrent() || m_kind == Kind::Concurrent || (m_kind == Kind::Main && RunLoop::isMainThread());
    if (inline_) {
        runBlock(block);
        return;
    }
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
    // Capturing locals by reference works because the caller stays in this call until done is set.
    async([&] {
        block();
        std::lock_guard lock(mutex);
        done = true;
        // Notified under the lock, so the caller cannot return and destroy the condition while it
        // is still in use here.
        condition.notify_one();
    });
    std::unique_lock lock(mutex);
    condition.wait(lock, [&] { return done; });
}

void DispatchQueue::after(double delaySeconds, std::function<void()> block)
{
    // Timed work rides on the main run loop's clock so the virtual clock governs it too.
    auto self = shared_from_this();
    // The block is moved out when the timer fires, which happens once because no interval is
    // given. The delay thus ends on the main run loop, and the block then queues behind those
    // already waiting.
    RunLoop::main().schedule(delaySeconds, [self, block = std::move(block)]() mutable {
        self->async(std::move(block));
    });
}

void DispatchQueue::setSpecific(const void* key, void* context)
{
    std::lock_guard lock(m_specificMutex);
    // A null context removes the key, so a lookup gives null just as for a key never set.
    if (context)
        m_specific[key] = context;
    else
        m_specific.erase(key);
}

void* DispatchQueue::specific(const void* key) const
{
    std::lock_guard lock(m_specificMutex);
    auto it = m_specific.find(key);
    return it == m_specific.end() ? nullptr : it->second;
}

dispatch_queue_t dispatch_get_main_queue() { return DispatchQueue::main(); }

// Priority and flags are ignored: one global queue serves them all.
dispatch_queue_t dispatch_get_global_queue(long, unsigned long) { return DispatchQueue::global(); }

dispatch_queue_t dispatch_queue_create(const std::string& label, dispatch_queue_attr_t attr)
{
    return attr == DISPATCH_QUEUE_CONCURRENT ? DispatchQueue::makeConcurrent(label) : DispatchQueue::makeSerial(label);
}

void dispatch_async(const dispatch_queue_t& queue, std::function<void()> block) { queue->async(std::move(block)); }

void dispatch_sync(const dispatch_queue_t& queue, const std::function<void()>& block) { queue->sync(block); }

void dispatch_after(dispatch_time_t when, const dispatch_queue_t& queue, std::function<void()> block)
{
    // A time already past becomes a delay of 0.
    queue->after(std::max(0.0, dispatch_time_seconds_from_now(when)), std::move(block));
}

void dispatch_queue_set_specific(const dispatch_queue_t& queue, const void* key, void* context) { queue->setSpecific(key, context); }

void* dispatch_queue_get_specific(const dispatch_queue_t& queue, const void* key) { return queue->specific(key); }

void* dispatch_get_specific(const void* key)
{
    auto* queue = DispatchQueue::current();
    return queue ? queue->specific(key) : nullptr;
}

void dispatch_assert_queue(const dispatch_queue_t& queue)
{
    // The main queue is judged by thread, so the check also passes on the main thread inside a
    // block that sync() runs there for another queue, where isCurrent() would be false.
    bool onQueue = queue->kind() == DispatchQueue::Kind::Main ? RunLoop::isMainThread() : queue->isCurrent();
    if (onQueue)
        return;
    std::fprintf(stderr, "dispatch_assert_queue: not on queue %s\n", queue->label().c_str());
    std::fflush(stderr);
    std::abort();
}

void assertMainThread()
{
    dispatch_assert_queue(dispatch_get_main_queue());
}

std::size_t dispatchBlocksUnderWay()
{
    return s_blocksUnderWay;
}
