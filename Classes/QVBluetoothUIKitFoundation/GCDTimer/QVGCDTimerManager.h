#pragma once

#include "dispatch/DispatchQueue.h"
#include "dispatch/DispatchSourceTimer.h"
#include "runtime/NSObject.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Timers on dispatch timer sources, each under a name by which it can be replaced or
// cancelled from any thread. Actions run on the timer's queue.
class QVGCDTimerManager : public NSObject {
public:
    static std::shared_ptr<QVGCDTimerManager> sharedInstance();

    QVGCDTimerManager();

    // First fire one interval from now, then every interval while it repeats; a timer already
    // under the name is cancelled and replaced. No queue means the global queue. A one-shot
    // timer leaves the table after its fire.
    void scheduleDispatchTimerWithTimerName(const std::optional<std::string>& timerName, double timeInterval, dispatch_queue_t queue,
        bool repeats, std::function<void()> action);
    void cancleTimerWithTimerName(const std::optional<std::string>& timerName);

    std::map<std::string, dispatch_source_t> timerContainer() const;
    const dispatch_queue_t& isolationQueue() const { return m_isolationQueue; }

private:
    // Forgets the one-shot timer after its fire, unless the name already holds a newer one.
    void finishOneShot(const std::string& timerName, const dispatch_source_t& timer);

    mutable std::mutex m_lock;
    std::map<std::string, dispatch_source_t> m_timerContainer;
    dispatch_queue_t m_isolationQueue;
};
