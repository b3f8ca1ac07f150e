/*
 * Gives tests and the demo a static way into the simulation: each call goes straight to the
 * manager that JXDeviceManager::shared() returns, and its answer comes back unchanged. Nothing is
 * stored, checked or locked at this level, so whatever a call sets lives in the manager and
 * outlasts the caller. A test that needs an empty world therefore calls reset() first, and one
 * that moves a virtual clock calls waitUntilIdle() before it looks at what the callbacks did.
 */
#include "JXBluetooth/JXSimulator.h"

#include "JXBluetooth/JXDeviceManager.h"

void JXSimulator::reset() { JXDeviceManager::shared()->reset(); }

bool JXSimulator::addDevice(const JXVirtualDeviceConfig& config) { return JXDeviceManager::shared()->addDevice(config); }

void JXSimulator::removeDevice(const std::string& mac) { JXDeviceManager::shared()->removeDevice(mac); }

void JXSimulator::setPoweredOn(bool on) { JXDeviceManager::shared()->setPoweredOn(on); }

bool JXSimulator::isPoweredOn() { return JXDeviceManager::shared()->isPoweredOn(); }

void JXSimulator::scriptNextBindState(const std::string& mac, unsigned state) { JXDeviceManager::shared()->scriptNextBindState(mac, state); }

std::optional<std::string> JXSimulator::randomCode(const std::string& mac) { return JXDeviceManager::shared()->randomCode(mac); }

std::optional<std::string> JXSimulator::registeredDeviceId(const std::string& mac) { return JXDeviceManager::shared()->registeredDeviceId(mac); }

std::optional<std::uint8_t> JXSimulator::userNumber(const std::string& mac) { return JXDeviceManager::shared()->userNumber(mac); }

// The vector is handed on without a further copy here. Its elements are shared pointers, so the
// manager receives the caller's own record objects rather than duplicates of them.
void JXSimulator::pushMeasurements(const std::string& mac, std::vector<std::shared_ptr<JXMeasurementData>> batch)
{
    JXDeviceManager::shared()->pushMeasurements(mac, std::move(batch));
}

void JXSimulator::setBattery(const std::string& mac, unsigned percentage, bool isCharging)
{
    JXDeviceManager::shared()->setBattery(mac, percentage, isCharging);
}

void JXSimulator::disconnect(const std::string& mac) { JXDeviceManager::shared()->disconnect(mac); }

void JXSimulator::scriptNextUpgrade(const std::string& mac, const JXUpgradeScript& script) { JXDeviceManager::shared()->scriptNextUpgrade(mac, script); }

void JXSimulator::setWriteResult(const std::string& mac, int result) { JXDeviceManager::shared()->setWriteResult(mac, result); }

std::vector<std::shared_ptr<JXDeviceSettingProtocol>> JXSimulator::writtenSettings(const std::string& mac)
{
    return JXDeviceManager::shared()->writtenSettings(mac);
}

std::vector<std::string> JXSimulator::monitoredMacs() { return JXDeviceManager::shared()->monitoredMacs(); }

dispatch_queue_t JXSimulator::queue() { return JXDeviceManager::shared()->queue(); }

void JXSimulator::waitUntilIdle() { JXDeviceManager::shared()->waitUntilIdle(); }
