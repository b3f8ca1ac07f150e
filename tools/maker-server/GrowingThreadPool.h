#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The server's request workers. A thread starts only when a task finds no idle one, up to a
// limit, and stays until shutdown: most servers live for one test and see a few requests at a
// time, and starting every thread up front costs more than serving them.
class GrowingThreadPool : public httplib::TaskQueue {
public:
    explicit GrowingThreadPool(std::size_t maxThreads);
    ~GrowingThreadPool() override;

    void enqueue(std::function<void()> task) override;
    // Runs the tasks already queued, then joins the threads.
    void shutdown() override;

    std::size_t threadCount() const;

private:
    void work();

    const std::size_t m_maxThreads;
    mutable std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    std::size_t m_idle { 0 };
    bool m_stopping { false };
};
