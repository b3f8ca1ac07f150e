#include "JXBluetooth/JXSimulationContext.h"

#include "JXBluetooth/JXLogger.h"
#include "dispatch/RunLoop.h"

JXSimulationContext::JXSimulationContext()
    : m_queue(dispatch_queue_create("com.jx.bluetooth.simulation"))
{
}

JXVirtualDevice* JXSimulationContext::findLocked(const std::string& mac) const
{
    auto it = devices.find(JXVirtualDevice::normalizedMac(mac));
    return it == devices.end() ? nullptr : it->second.get();
}

bool JXSimulationContext::handlesLocked(unsigned deviceType) const
{
    return deviceTypes.count(deviceType) > 0;
}

void JXSimulationContext::after(double seconds, std::function<void()> step)
{
    RunLoop::main().schedule(seconds, std::move(step));
}

void JXSimulationContext::deliver(std::function<void()> callback) const
{
    ++m_pendingCallbacks;
    m_queue->async([this, callback = std::move(callback)] {
        callback();
        --m_pendingCallbacks;
    });
}

void JXSimulationContext::log(const std::string& line) const
{
    // Handed on from the simulation's queue, so that a handler never runs under the lock.
    deliver([line = "[JXBluetooth] " + line] { JXLogger::shareInstance().log(line); });
}

void JXSimulationContext::waitUntilIdle() const
{
    if (m_queue->isCurrent())
        return;
    // A callback may cause further callbacks; wait until none is left.
    do
        dispatch_sync(m_queue, [] { });
    while (m_pendingCallbacks > 0);
}
