/*
 * Calls an action on each tick of a repeating main run loop timer. The timer runs only while the
 * link is both added and unpaused, and an added link holds itself until invalidate().
 */
#include "dispatch/CADisplayLink.h"

std::shared_ptr<CADisplayLink> CADisplayLink::displayLinkWithTarget(Action action)
{
    return std::make_shared<CADisplayLink>(std::move(action));
}

CADisplayLink::~CADisplayLink()
{
    stop();
}

void CADisplayLink::addToRunLoop()
{
    if (m_added)
        return;
    m_added = true;
    m_retainedByRunLoop = sharedFrom(this);
    if (!m_paused)
        start();
}

void CADisplayLink::invalidate()
{
    m_added = false;
    stop();
    m_action = nullptr;
    m_retainedByRunLoop.reset();
}

void CADisplayLink::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    if (paused)
        stop();
    else if (m_added)
        start();
}

void CADisplayLink::start()
{
    if (m_timer)
        return;
    // Held weakly, so a scheduled timer does not by itself keep the link alive.
    std::weak_ptr<CADisplayLink> weak = sharedFrom(this);
    m_timer = RunLoop::main().schedule(kFrameDuration, [weak] {
        if (auto self = weak.lock())
            self->frame();
    }, kFrameDuration);
}

void CADisplayLink::stop()
{
    if (m_timer)
        RunLoop::main().cancel(m_timer);
    m_timer = 0;
}

void CADisplayLink::frame()
{
    // The action may invalidate the link and so drop its last reference.
    auto protectedThis = sharedFrom(this);
    m_timestamp = RunLoop::main().now();
    if (m_action)
        m_action(*this);
}
