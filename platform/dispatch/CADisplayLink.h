/*
 * Declares a link that is unpaused but idle until addToRunLoop(), and that loses its action for
 * good in invalidate().
 */
#pragma once

#include "dispatch/RunLoop.h"
#include "runtime/NSObject.h"

#include <functional>
#include <memory>

// A per-frame callback at 60 Hz of the run loop's clock.
class CADisplayLink : public NSObject {
public:
    using Action = std::function<void(CADisplayLink&)>;
    static constexpr double kFrameDuration = 1.0 / 60.0;

    static std::shared_ptr<CADisplayLink> displayLinkWithTarget(Action action);
    explicit CADisplayLink(Action action) : m_action(std::move(action)) { }
    ~CADisplayLink() override;

    void addToRunLoop();
    void invalidate();
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);
    // Clock time of the last frame.
    double timestamp() const { return m_timestamp; }
    double duration() const { return kFrameDuration; }

private:
    // Does nothing while a timer is scheduled, so there is at most one.
    void start();
    void stop();
    void frame();

    Action m_action;
    // Zero while no timer is scheduled.
    RunLoop::TimerId m_timer { 0 };
    bool m_added { false };
    bool m_paused { false };
    double m_timestamp { 0 };
    // Points to the link itself from addToRunLoop() until invalidate().
    std::shared_ptr<CADisplayLink> m_retainedByRunLoop;
};
