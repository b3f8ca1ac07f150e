#include "network/OperationThreadPool.h"

#include "dispatch/ProcessExit.h"

#include <chrono>
#include <thread>

OperationThreadPool& OperationThreadPool::shared()
{
    // Reached from any thread until the very end: never destroyed.
    static auto* pool = [] {
        auto* made = new OperationThreadPool;
        ProcessExit::addStoppingStep([made] { made->finish(); });
        ProcessExit::addThreadsEndedCheck([made] { return made->threadCount() == 0; });
        return made;
    }();
    return *pool;
}

void OperationThreadPool::submit(std::function<void()> job)
{
    bool starts = false;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // Idle threads already woken for earlier jobs are counted until they take one.
        if (m_jobs.size() > m_idle) {
            ++m_threads;
            starts = true;
        }
    }
    if (starts)
        std::thread([this] { work(); }).detach();
    else
        m_work.notify_one();
}

std::size_t OperationThreadPool::threadCount() const
{
    std::lock_guard lock(m_mutex);
    return m_threads;
}

void OperationThreadPool::work()
{
    // Long enough to bridge the gaps of a request stream; a thread costs little while it waits.
    constexpr auto kLinger = std::chrono::seconds(5);
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (!m_jobs.empty()) {
            auto job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr; // what it holds goes before the thread looks for more
            lock.lock();
        }
        if (m_ending)
            break;
        ++m_idle;
        bool more = m_work.wait_for(lock, kLinger, [this] { return m_ending || !m_jobs.empty(); });
        --m_idle;
        if (!more)
            break;
    }
    --m_threads;
}

void OperationThreadPool::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_work.notify_all();
    // Before the flushing steps: what the last operations write is written with the rest. A
    // thread still busy past this is reported by the end's own check.
    ProcessExit::waitOnMainThread([this] { return threadCount() == 0; }, 10);
}
