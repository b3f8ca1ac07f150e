/*
 * Keeps one process-wide forced flags value and one change handler behind a single mutex. Setting
 * and clearing share one path, which calls the handler even when the new value equals the old.
 */
#include "network/ReachabilityOverride.h"

#include <mutex>

namespace {

struct OverrideState {
    std::mutex mutex;
    std::optional<SCNetworkReachabilityFlags> flags;
    std::function<void()> handler;
};

OverrideState& state()
{
    static auto* shared = new OverrideState();
    return *shared;
}

void change(std::optional<SCNetworkReachabilityFlags> flags)
{
    std::function<void()> handler;
    {
        std::lock_guard lock(state().mutex);
        state().flags = flags;
        handler = state().handler;
    }
    // Called with the mutex released: the monitor's handler ends up in current(), which locks the
    // same non-recursive mutex.
    if (handler)
        handler();
}

} // namespace

void ReachabilityOverride::set(SCNetworkReachabilityFlags flags)
{
    change(flags);
}

void ReachabilityOverride::clear()
{
    change(std::nullopt);
}

std::optional<SCNetworkReachabilityFlags> ReachabilityOverride::current()
{
    std::lock_guard lock(state().mutex);
    return state().flags;
}

void ReachabilityOverride::setChangeHandler(std::function<void()> handler)
{
    std::lock_guard lock(state().mutex);
    state().handler = std::move(handler);
}
