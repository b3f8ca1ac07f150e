#pragma once

#include "dispatch/RunLoop.h"
#include "runtime/NSObject.h"

#include <any>
#include <functional>
#include <memory>

// A run loop timer. The run loop keeps a scheduled timer alive until it is invalidated or,
// for a one-shot timer, has fired.
class NSTimer : public NSObject {
public:
    using Action = std::function<void(NSTimer&)>;

    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats, Action action, std::any userInfo = {});
    // An unscheduled timer; addToRunLoop() starts it.
    static std::shared_ptr<NSTimer> timerWithTimeInterval(double interval, bool repeats, Action action, std::any userInfo = {});
    ~NSTimer() override;

    void addToRunLoop();
    void fire();
    void invalidate();
    bool isValid() const { return m_valid; }
    double timeInterval() const { return m_interval; }
    double fireDate() const { return m_fireDate; }
    const std::any& userInfo() const { return m_userInfo; }

    NSTimer(double interval, bool repeats, Action action, std::any userInfo);

private:
    void fired();
    void runAction();

    double m_interval;
    bool m_repeats;
    Action m_action;
    std::any m_userInfo;
    double m_fireDate { 0 };
    RunLoop::TimerId m_timer { 0 };
    bool m_valid { true };
    std::shared_ptr<NSTimer> m_retainedByRunLoop;
};
