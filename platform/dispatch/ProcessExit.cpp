/*
 * Collects callbacks in three lists behind one mutex and plays them out when the main thread gets
 * ready to leave. Once the stopping and flushing lists have run, the dispatch queues are told to
 * finish, and the main run loop turns until their threads and the registered checks report an end
 * or the time is up.
 */
#include "dispatch/ProcessExit.h"

#include "dispatch/DispatchThreads.h"
#include "dispatch/MainThread.h"
#include "dispatch/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

struct Steps {
    std::mutex mutex;
    std::vector<std::function<void()>> stopping;
    std::vector<std::function<void()>> flushing;
    std::vector<std::function<bool()>> threadsEnded;
};

// Reached from any thread until the very end: never destroyed.
Steps& steps()
{
    static auto* s_steps = new Steps;
    return *s_steps;
}

void runLatestFirst(std::vector<std::function<void()>> list)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        (*it)();
}

} // namespace

void ProcessExit::addStoppingStep(std::function<void()> step)
{
    std::lock_guard lock(steps().mutex);
    steps().stopping.push_back(std::move(step));
}

void ProcessExit::addFlushingStep(std::function<void()> step)
{
    std::lock_guard lock(steps().mutex);
    steps().flushing.push_back(std::move(step));
}

void ProcessExit::addThreadsEndedCheck(std::function<bool()> ended)
{
    std::lock_guard lock(steps().mutex);
    steps().threadsEnded.push_back(std::move(ended));
}

bool ProcessExit::waitOnMainThread(const std::function<bool()>& condition, double seconds)
{
    assertMainThread();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // A turn sleeps at most 5 ms, because a condition that changes on another thread need not
        // wake the loop.
        RunLoop::main().runOnce(0.005);
    }
    return true;
}

bool prepareForExit(double seconds)
{
    assertMainThread();
    std::vector<std::function<void()>> stopping;
    std::vector<std::function<void()>> flushing;
    std::vector<std::function<bool()>> threadsEnded;
    {
        // Copied so that no step runs under the mutex: a step that adds another would lock it
        // twice. What is added after this copy does not run.
        std::lock_guard lock(steps().mutex);
        stopping = steps().stopping;
        flushing = steps().flushing;
        threadsEnded = steps().threadsEnded;
    }
    runLatestFirst(std::move(stopping));
    runLatestFirst(std::move(flushing));
    dispatchFinishThreads();
    // The time limit starts here; the steps above are not counted in it.
    return ProcessExit::waitOnMainThread([&] {
        return dispatchThreadsEnded() && std::all_of(threadsEnded.begin(), threadsEnded.end(), [](const auto& ended) { return ended(); });
    }, seconds);
}
