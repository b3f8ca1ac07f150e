#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds the requests of a fault at the server until the test opens it, so a test orders two
// answers by its own step instead of by a delay of real time.
class FaultGate {
public:
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

    // True once open; false when the time is up first.
    bool waitFor(double seconds)
    {
        std::unique_lock lock(m_mutex);
        return m_opened.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open { false };
};
