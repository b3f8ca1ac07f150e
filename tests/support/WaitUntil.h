#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls the condition on the calling thread, in real time, until it holds or the time is up.
// For what other threads or processes do; the main run loop does not turn meanwhile.
inline bool waitUntil(const std::function<bool()>& condition, double seconds = 10)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
