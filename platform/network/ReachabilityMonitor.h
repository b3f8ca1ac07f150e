#pragma once

#include "network/SCNetworkReachability.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Watches the scheduled reachability targets: every second, and at once when the override
// changes, each is told when its flags changed. Created on first use, never destroyed; its
// thread is joined at the end of the process.
class ReachabilityMonitor {
public:
    static ReachabilityMonitor& shared();

    void add(const SCNetworkReachabilityRef& target);
    void remove(const SCNetworkReachability* target);
    // Re-reads every scheduled target's flags now.
    void check();

private:
    ReachabilityMonitor();
    void run();
    void stop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::weak_ptr<SCNetworkReachability>> m_targets;
    bool m_stopping { false };
    std::thread m_thread;
};
