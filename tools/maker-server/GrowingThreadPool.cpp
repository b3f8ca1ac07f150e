/*
 * Runs queued tasks on threads made on demand. enqueue adds a task and perhaps a thread, and the
 * workers loop in work, taking tasks in order; one mutex guards the queue, the idle count and the
 * stop flag.
 */
#include "maker-server/GrowingThreadPool.h"

#include <utility>

GrowingThreadPool::GrowingThreadPool(std::size_t maxThreads)
    : m_maxThreads(maxThreads)
{
}

GrowingThreadPool::~GrowingThreadPool()
{
    shutdown();
}

void GrowingThreadPool::enqueue(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        // Each idle thread takes one of the waiting tasks; the rest need threads of their own.
        // After shutdown no thread starts: nothing would join it.
        if (!m_stopping && m_tasks.size() > m_idle && m_threads.size() < m_maxThreads)
            m_threads.emplace_back([this] { work(); });
    }
    m_queued.notify_one();
}

void GrowingThreadPool::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Taken out under the lock and joined outside it, since workers need the lock to finish; a
        // second shutdown finds no threads left.
        threads.swap(m_threads);
    }
    m_queued.notify_all();
    for (auto& thread : threads)
        thread.join();
}

std::size_t GrowingThreadPool::threadCount() const
{
    std::lock_guard lock(m_mutex);
    return m_threads.size();
}

void GrowingThreadPool::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_queued.wait(lock, [this] { return !m_tasks.empty() || m_stopping; });
        --m_idle;
        // An empty queue here means stopping, so tasks already queued run before a worker leaves.
        if (m_tasks.empty())
            return;
        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}
