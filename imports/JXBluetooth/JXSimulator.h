#pragma once

#include "JXBluetooth/JXDeviceSettingProtocol.h"
#include "JXBluetooth/JXMeasurementData.h"
#include "JXBluetooth/JXUpgradeScript.h"
#include "JXBluetooth/JXVirtualDeviceConfig.h"
#include "dispatch/DispatchQueue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The control side of the simulated Bluetooth world, for tests and the demo.
//
// Timeline on the main run loop's clock: a search reports each device 0.5 s after it starts
// (0.1 s apart, in the order the devices were added); a monitored device is connecting at once,
// connected after 1 s, reports its battery 0.2 s and is ready 0.4 s after that, then sends its
// pending measurements 0.1 s apart; a dropped link comes back after 3 s while the device is
// monitored. A binding answers 1 s after it starts and 0.5 s after each input; a setting write
// answers after 0.2 s; an upgrade reports 0 % after 1 s and 10 % more each second. A search
// for one device gives up after 10 s.
//
// Callbacks come on the simulation's queue; waitUntilIdle() lets a test wait for them after
// moving a virtual clock.
class JXSimulator {
public:
    // An empty world: no devices, nothing monitored or found, Bluetooth on. Delegates stay.
    static void reset();

    // False when the MAC address is empty or already taken.
    static bool addDevice(const JXVirtualDeviceConfig& config);
    // The device goes out of range: its link, binding and upgrade end.
    static void removeDevice(const std::string& mac);

    static void setPoweredOn(bool on);
    static bool isPoweredOn();

    // The state the device's next binding reports first instead of its own. 5 and 6 end the
    // binding; after 1 the device waits for a device id, after 2 for the user number, after 4
    // for the end of the binding, after any other state for the random code.
    static void scriptNextBindState(const std::string& mac, unsigned state);
    // The code a wristband shows while its binding waits for it.
    static std::optional<std::string> randomCode(const std::string& mac);
    // What the device keeps from bindings: its registered server id and its user number.
    static std::optional<std::string> registeredDeviceId(const std::string& mac);
    static std::optional<std::uint8_t> userNumber(const std::string& mac);

    // Records the device sends once it is connected and ready, oldest first.
    static void pushMeasurements(const std::string& mac, std::vector<std::shared_ptr<JXMeasurementData>> batch);
    static void setBattery(const std::string& mac, unsigned percentage, bool isCharging);
    // Drops the link as if the device went briefly out of range.
    static void disconnect(const std::string& mac);

    static void scriptNextUpgrade(const std::string& mac, const JXUpgradeScript& script);
    // 0 makes the device accept writes; any other value is the code it refuses them with.
    static void setWriteResult(const std::string& mac, int result);
    // Copies of the settings the device accepted, in order.
    static std::vector<std::shared_ptr<JXDeviceSettingProtocol>> writtenSettings(const std::string& mac);
    // The MAC addresses the framework keeps connected, sorted.
    static std::vector<std::string> monitoredMacs();

    static dispatch_queue_t queue();
    // Returns once every callback queued so far, and every callback those caused, has run.
    // Callbacks must not wait for the caller's thread meanwhile.
    static void waitUntilIdle();
};
