#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// Threads shared by every operation queue. A job goes to an idle thread, or to a new one when
// all are busy, so a blocked job never holds up another; an idle thread lingers for more work
// before it ends, so a steady stream of jobs reuses the same few threads whatever the number of
// queues. At the end of the process the threads run what is left and end.
class OperationThreadPool {
public:
    static OperationThreadPool& shared();

    void submit(std::function<void()> job);
    // Threads started and not yet ended.
    std::size_t threadCount() const;

private:
    OperationThreadPool() = default;
    void work();
    void finish();

    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_threads { 0 };
    std::size_t m_idle { 0 };
    bool m_ending { false };
};
