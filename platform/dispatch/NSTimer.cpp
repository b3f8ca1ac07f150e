/*
 * Runs an action on the main run loop after an interval, once or repeatedly. An added timer holds
 * itself until it is invalidated or its single shot is done. The loop's fired() and a caller's
 * fire() both go through runAction(), and an invalidated timer can't be added again.
 */
#include "dispatch/NSTimer.h"

// An interval of zero or less becomes 0.0001 seconds, so a repeating timer does not hand the loop
// a 0, which stands for a single shot.
NSTimer::NSTimer(double interval, bool repeats, Action action, std::any userInfo)
    : m_interval(interval > 0 ? interval : 0.0001)
    , m_repeats(repeats)
    , m_action(std::move(action))
    , m_userInfo(std::move(userInfo))
{
}

NSTimer::~NSTimer()
{
    if (m_timer)
        RunLoop::main().cancel(m_timer);
}

std::shared_ptr<NSTimer> NSTimer::timerWithTimeInterval(double interval, bool repeats, Action action, std::any userInfo)
{
    return std::make_shared<NSTimer>(interval, repeats, std::move(action), std::move(userInfo));
}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Action action, std::any userInfo)
{
    auto timer = timerWithTimeInterval(interval, repeats, std::move(action), std::move(userInfo));
    timer->addToRunLoop();
    return timer;
}

void NSTimer::addToRunLoop()
{
    if (!m_valid || m_timer)
        return;
    auto& loop = RunLoop::main();
    m_fireDate = loop.now() + m_interval;
    m_retainedByRunLoop = sharedFrom(this);
    std::weak_ptr<NSTimer> weak = sharedFrom(this);
    m_timer = loop.schedule(m_interval, [weak] {
        if (auto self = weak.lock())
            self->fired();
    }, m_repeats ? m_interval : 0);
}

void NSTimer::fired()
{
    auto protectedThis = sharedFrom(this);
    if (!m_valid)
        return;
    if (m_repeats) {
        m_fireDate = RunLoop::main().now() + m_interval;
    } else {
        // The single shot is spent, so its id is cleared first and invalidate() has nothing to
        // cancel.
        m_timer = 0;
        m_valid = false;
    }
    runAction();
    // Reached after a single shot or when the action invalidated the timer; this drops the timer's
    // hold on itself.
    if (!m_valid)
        invalidate();
}

void NSTimer::fire()
{
    auto protectedThis = sharedFrom(this);
    if (!m_valid)
        return;
    // An extra run: a repeating timer keeps its schedule and fire date.
    runAction();
    if (!m_repeats)
        invalidate();
}

void NSTimer::runAction()
{
    // The action may invalidate its own timer, which drops the action: it is held here until
    // its call returns, so what it captured stays alive for the call.
    auto action = std::move(m_action);
    if (!action)
        return;
    action(*this);
    if (m_valid && !m_action)
        m_action = std::move(action);
}

void NSTimer::invalidate()
{
    m_valid = false;
    if (m_timer)
        RunLoop::main().cancel(m_timer);
    m_timer = 0;
    m_action = nullptr;
    m_retainedByRunLoop.reset();
}
