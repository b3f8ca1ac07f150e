#pragma once

#include "JXBluetooth/JXDeviceManagerProtocol.h"
#include "JXBluetooth/JXVirtualDevice.h"
#include "dispatch/DispatchQueue.h"
#include "runtime/NSObject.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <unordered_map>
#include <unordered_set>

// The simulated radio stack behind the framework's device manager. Timed steps run on the
// main run loop's clock (so a virtual clock drives them in tests); every callback is then
// delivered from the simulation's own serial queue, as a radio stack would.
// JXSimulator is the control side of the same object.
class JXDeviceManager : public NSObject, public JXDeviceManagerProtocol {
public:
    static std::shared_ptr<JXDeviceManager> shared();

    void addDeviceTypes(const std::vector<unsigned>& deviceTypes);

    // JXDeviceManagerProtocol
    int state() const override;
    void deleteAll() override;
    void setDevices(const Value& devices) override;
    void setDeviceManagerDelegate(std::weak_ptr<JXDeviceManagerDelegate> delegate) override;
    void setDelegate(std::weak_ptr<JXDeviceDelegate> delegate) override;
    void searchDeviceWithDeviceTypes(const std::optional<std::vector<unsigned>>& deviceTypes, DeviceHandler resultHandle) override;
    void stopSearch() override;
    std::shared_ptr<JXDeviceProtocol> deviceWithMac(const std::string& mac) const override;
    void bindWithDevice(const std::shared_ptr<JXDeviceProtocol>& device, std::weak_ptr<JXDeviceBindDelegate> bindDelegate) override;
    void inputRandomCode(const std::string& code, const std::string& macString, unsigned deviceType) override;
    void registWithDeviceId(const std::string& deviceId, const std::string& macString, unsigned deviceType) override;
    void inputUserNumber(std::uint8_t userNumber, bool bindResult, const std::string& macString, unsigned deviceType) override;
    void cancelBindWithMacString(const std::string& macString) override;
    void deleteMonitorDeviceWithMacString(const std::string& macString) override;
    void findDevicWithMacString(const std::string& macString, unsigned deviceType, bool shouldSystemConnectedDevice, DeviceHandler completion) override;
    void sendDataModel(const std::shared_ptr<JXDeviceSettingProtocol>& setting, const std::string& macString, ResultHandler completion) override;
    void otaWithMacString(const std::string& macString, unsigned deviceType, const NSURL& path, ProgressHandler progress, ResultHandler resultHandler) override;
    void cancelOtaWithMacString(const std::string& macString) override;

    // Control (see JXSimulator).
    void reset();
    bool addDevice(const JXVirtualDeviceConfig& config);
    void removeDevice(const std::string& mac);
    void setPoweredOn(bool on);
    bool isPoweredOn() const;
    void scriptNextBindState(const std::string& mac, unsigned state);
    std::optional<std::string> randomCode(const std::string& mac) const;
    std::optional<std::uint8_t> userNumber(const std::string& mac) const;
    std::optional<std::string> registeredDeviceId(const std::string& mac) const;
    void pushMeasurements(const std::string& mac, std::vector<std::shared_ptr<JXMeasurementData>> batch);
    void setBattery(const std::string& mac, unsigned percentage, bool isCharging);
    void disconnect(const std::string& mac);
    void scriptNextUpgrade(const std::string& mac, const JXUpgradeScript& script);
    void setWriteResult(const std::string& mac, int result);
    std::vector<std::shared_ptr<JXDeviceSettingProtocol>> writtenSettings(const std::string& mac) const;
    std::vector<std::string> monitoredMacs() const;
    const dispatch_queue_t& queue() const { return m_queue; }
    void waitUntilIdle() const;

private:
    struct Search {
        bool active { false };
        std::uint64_t epoch { 0 };
        std::optional<std::vector<unsigned>> deviceTypes;
        DeviceHandler handler;
        std::unordered_set<std::string> scheduled;
        std::unordered_set<std::string> reported;
    };

    JXDeviceManager();

    // All *Locked members expect m_mutex held.
    JXVirtualDevice* findLocked(const std::string& mac) const;
    bool handlesLocked(unsigned deviceType) const;
    void after(double seconds, std::function<void()> step) const;
    void deliver(std::function<void()> callback) const;
    void log(const std::string& line) const;

    void notifyStateLocked();
    void setConnectStatusLocked(JXVirtualDevice& device, JXDeviceConnectStatus status);
    void connectLocked(JXVirtualDevice& device);
    void didConnect(const std::string& mac, std::uint64_t epoch);
    void reportBattery(const std::string& mac, std::uint64_t epoch);
    void reportBatteryLocked(JXVirtualDevice& device);
    void becomeReady(const std::string& mac, std::uint64_t epoch);
    void dropConnectionLocked(JXVirtualDevice& device);
    void reconnect(const std::string& mac, std::uint64_t epoch);
    void deliverNextMeasurementLocked(JXVirtualDevice& device);
    void deliverMeasurement(const std::string& mac, std::uint64_t epoch);

    void scheduleDiscoveriesLocked();
    void discover(const std::string& mac, std::uint64_t epoch);
    void endFindsLocked();
    void checkFind(std::uint64_t findId, bool timedOut);

    void reportBindLocked(JXVirtualDevice& device, unsigned state);
    void endBindLocked(JXVirtualDevice& device, std::optional<unsigned> finalState);
    void bindConnected(const std::string& mac, std::uint64_t epoch);
    void askForCodeLocked(JXVirtualDevice& device);
    void checkRandomCode(const std::string& mac, std::uint64_t epoch, const std::string& code);
    void completeRegistration(const std::string& mac, std::uint64_t epoch, const std::string& deviceId);
    void completeUserNumber(const std::string& mac, std::uint64_t epoch, std::uint8_t userNumber, bool bindResult);

    void completeWrite(const std::string& mac, std::uint64_t epoch, std::shared_ptr<JXDeviceSettingProtocol> setting, ResultHandler completion);

    void upgradeStep(const std::string& mac, std::uint64_t epoch);
    void endUpgradeLocked(JXVirtualDevice& device, int result);

    dispatch_queue_t m_queue;
    // Callbacks handed to m_queue that have not finished yet.
    mutable std::atomic<std::size_t> m_pendingCallbacks { 0 };
    mutable std::mutex m_mutex;
    bool m_poweredOn { true };
    std::set<unsigned> m_deviceTypes;
    std::unordered_map<std::string, std::unique_ptr<JXVirtualDevice>> m_devices;
    std::uint64_t m_nextSequence { 1 };
    // MAC addresses the framework has seen: found, monitored or bound.
    std::unordered_set<std::string> m_known;
    std::unordered_set<std::string> m_monitored;
    std::weak_ptr<JXDeviceManagerDelegate> m_managerDelegate;
    std::weak_ptr<JXDeviceDelegate> m_deviceDelegate;
    Search m_search;
    std::map<std::uint64_t, std::pair<std::string, DeviceHandler>> m_finds;
    std::uint64_t m_nextEpoch { 1 };
    std::mt19937 m_random { 20250615u };
};
