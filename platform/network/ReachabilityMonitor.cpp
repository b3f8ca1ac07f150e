/*
 * Polls the scheduled targets from one thread and leaves it to each target to decide whether its
 * flags changed. The list holds weak references, so being scheduled doesn't keep a target alive. A
 * change of the override runs check on the thread that made it, so two checks can overlap.
 */
#include "network/ReachabilityMonitor.h"

#include "dispatch/ProcessExit.h"
#include "network/ReachabilityOverride.h"

#include <algorithm>
#include <chrono>

ReachabilityMonitor& ReachabilityMonitor::shared()
{
    static auto* monitor = new ReachabilityMonitor();
    return *monitor;
}

ReachabilityMonitor::ReachabilityMonitor()
{
    ReachabilityOverride::setChangeHandler([this] { check(); });
    m_thread = std::thread([this] { run(); });
    ProcessExit::addStoppingStep([this] { stop(); });
}

void ReachabilityMonitor::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ReachabilityMonitor::add(const SCNetworkReachabilityRef& target)
{
    std::lock_guard lock(m_mutex);
    m_targets.push_back(target);
    m_wake.notify_all();
}

void ReachabilityMonitor::remove(const SCNetworkReachability* target)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_targets, [target](const auto& weak) {
        auto strong = weak.lock();
        return !strong || strong.get() == target;
    });
}

void ReachabilityMonitor::check()
{
    std::vector<SCNetworkReachabilityRef> targets;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_targets, [](const auto& weak) { return weak.expired(); });
        for (auto& weak : m_targets) {
            if (auto target = weak.lock())
                targets.push_back(target);
        }
    }
    // Done with the mutex released, since reading the interfaces takes time and add or remove
    // would have to wait. The strong references keep the targets alive meanwhile.
    for (auto& target : targets)
        target->deliverIfChanged(target);
}

void ReachabilityMonitor::run()
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_targets.empty(); });
            // There is no predicate here: an add cuts the second short, which only makes the next
            // check come early.
            if (!m_stopping)
                m_wake.wait_for(lock, std::chrono::seconds(1));
            if (m_stopping)
                return;
        }
        check();
    }
}
