/*
 * Plans reports as delayed steps and checks, when each step runs, that it still applies.
 * startLocked replaces the running search under a new epoch, scheduleDiscoveriesLocked plans one
 * discover step per matching device, and discover moves the device from scheduled to reported.
 * Finds for a single address live apart in m_finds and are removed as their completion is handed
 * on. Handlers go through the context's deliver, so none runs under the lock.
 */
#include "JXBluetooth/JXSearchSimulation.h"

#include <algorithm>

namespace {

constexpr double kDiscoverySeconds = 0.5;
constexpr double kDiscoveryStaggerSeconds = 0.1;
constexpr double kFindTimeoutSeconds = 10;

}

// Pending finds carry on; steps planned for the previous search hold an older epoch and do
// nothing.
void JXSearchSimulation::startLocked(const std::optional<std::vector<unsigned>>& deviceTypes, JXDeviceManagerProtocol::DeviceHandler handler)
{
    m_context.log("search started");
    m_search = Search { true, m_context.newEpochLocked(), deviceTypes, std::move(handler), {}, {} };
    scheduleDiscoveriesLocked();
}

void JXSearchSimulation::stopLocked()
{
    if (m_search.active)
        m_context.log("search stopped");
    m_search = Search {};
    endFindsLocked();
}

void JXSearchSimulation::scheduleDiscoveriesLocked()
{
    if (!m_search.active || !m_context.poweredOn)
        return;
    std::vector<const JXVirtualDevice*> found;
    for (const auto& [mac, device] : m_context.devices) {
        if (m_search.scheduled.count(mac) || m_search.reported.count(mac) || !m_context.handlesLocked(device->deviceType()))
            continue;
        const auto& types = m_search.deviceTypes;
        if (types && std::find(types->begin(), types->end(), device->deviceType()) == types->end())
            continue;
        found.push_back(device.get());
    }
    // The map has no order of its own; sorted by sequence, three devices added in turn are
    // reported after 0.5, 0.6 and 0.7 s.
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->sequence() < b->sequence(); });
    double delay = kDiscoverySeconds;
    for (const auto* device : found) {
        m_search.scheduled.insert(device->mac());
        m_context.after(delay, [this, mac = device->mac(), epoch = m_search.epoch] { discover(mac, epoch); });
        delay += kDiscoveryStaggerSeconds;
    }
}

// The search stays active and keeps its reported set, so once the radio is on again
// scheduleDiscoveriesLocked plans only the devices still missing.
void JXSearchSimulation::powerOffLocked()
{
    m_search.scheduled.clear();
    endFindsLocked();
}

// The address stays in reported, so a device that leaves and returns is not reported twice in one
// search.
void JXSearchSimulation::forgetLocked(const std::string& mac)
{
    m_search.scheduled.erase(mac);
}

void JXSearchSimulation::discover(const std::string& mac, std::uint64_t epoch)
{
    std::lock_guard lock(m_context.mutex);
    // Erasing claims the device: if two steps wait for the same address, the first takes it and
    // the second stops here.
    if (!m_search.active || m_search.epoch != epoch || !m_search.scheduled.erase(mac))
        return;
    auto* device = m_context.findLocked(mac);
    if (!device || !m_context.poweredOn)
        return;
    m_search.reported.insert(mac);
    m_context.known.insert(mac);
    m_context.log("found " + device->live()->name() + " " + mac + " rssi " + std::to_string(device->live()->rssi()));
    std::shared_ptr<JXDeviceProtocol> live = device->live();
    m_context.deliver([handler = m_search.handler, live] {
        if (handler)
            handler(live);
    });
}

void JXSearchSimulation::findLocked(const std::string& mac, JXDeviceManagerProtocol::DeviceHandler completion)
{
    m_context.log("find device " + mac);
    if (!m_context.poweredOn) {
        m_context.deliver([completion = std::move(completion)] {
            if (completion)
                completion(nullptr);
        });
        return;
    }
    std::uint64_t findId = m_context.newEpochLocked();
    m_finds.emplace(findId, std::make_pair(JXVirtualDevice::normalizedMac(mac), std::move(completion)));
    m_context.after(kDiscoverySeconds, [this, findId] { checkFind(findId, false); });
    m_context.after(kFindTimeoutSeconds, [this, findId] { checkFind(findId, true); });
}

// Runs at 0.5 s and, if the find is still pending, at 10 s. The early check leaves a miss pending,
// so a device that appears after 3 s is reported by the late one.
void JXSearchSimulation::checkFind(std::uint64_t findId, bool timedOut)
{
    std::lock_guard lock(m_context.mutex);
    auto it = m_finds.find(findId);
    if (it == m_finds.end())
        return;
    auto* device = m_context.findLocked(it->second.first);
    bool found = device && m_context.poweredOn && m_context.handlesLocked(device->deviceType());
    if (!found && !timedOut)
        return;
    std::shared_ptr<JXDeviceProtocol> live;
    if (found) {
        m_context.known.insert(device->mac());
        live = device->live();
    }
    m_context.deliver([completion = std::move(it->second.second), live] {
        if (completion)
            completion(live);
    });
    m_finds.erase(it);
}

void JXSearchSimulation::endFindsLocked()
{
    for (auto& [findId, find] : m_finds) {
        m_context.deliver([completion = std::move(find.second)] {
            if (completion)
                completion(nullptr);
        });
    }
    m_finds.clear();
}
