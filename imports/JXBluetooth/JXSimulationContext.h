#pragma once

#include "JXBluetooth/JXDeviceDelegate.h"
#include "JXBluetooth/JXDeviceManagerDelegate.h"
#include "JXBluetooth/JXVirtualDevice.h"
#include "dispatch/DispatchQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

// What the parts of the simulated radio share: the devices and the radio's state under one
// lock, and the means to act later (on the main run loop's clock, so a virtual clock drives the
// simulation in tests) and to call back (from the simulation's own serial queue, as a radio
// stack would). The fields and the members marked "locked" are used only while holding mutex.
class JXSimulationContext {
public:
    JXSimulationContext();

    mutable std::mutex mutex;

    bool poweredOn { true };
    std::set<unsigned> deviceTypes;
    std::unordered_map<std::string, std::unique_ptr<JXVirtualDevice>> devices;
    std::uint64_t nextSequence { 1 };
    // MAC addresses the framework has seen: found, monitored or bound.
    std::unordered_set<std::string> known;
    std::unordered_set<std::string> monitored;
    std::weak_ptr<JXDeviceManagerDelegate> managerDelegate;
    std::weak_ptr<JXDeviceDelegate> deviceDelegate;

    JXVirtualDevice* findLocked(const std::string& mac) const;
    bool handlesLocked(unsigned deviceType) const;
    // A number never handed out before: steps scheduled for an older epoch find it changed and stop.
    std::uint64_t newEpochLocked() { return m_nextEpoch++; }

    // Runs the step on the main thread once the time has passed on the run loop's clock.
    static void after(double seconds, std::function<void()> step);
    void deliver(std::function<void()> callback) const;
    void log(const std::string& line) const;

    const dispatch_queue_t& queue() const { return m_queue; }
    void waitUntilIdle() const;

private:
    dispatch_queue_t m_queue;
    // Callbacks handed to m_queue that have not finished yet.
    mutable std::atomic<std::size_t> m_pendingCallbacks { 0 };
    std::uint64_t m_nextEpoch { 1 };
};
