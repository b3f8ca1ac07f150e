/*
 * Declares one shared object with two faces: the device manager the app uses, and the controls
 * that drive the simulated devices behind it. The four simulation parts hold no separate world of
 * their own but are all built on the same context, so a device added through the control side is
 * the one that searches, links and bindings work on. App calls start work, and its outcome comes
 * back through handlers and delegates.
 */
#pragma once

#include "JXBluetooth/JXBindingSimulation.h"
#include "JXBluetooth/JXDeviceManagerProtocol.h"
#include "JXBluetooth/JXLinkSimulation.h"
#include "JXBluetooth/JXSearchSimulation.h"
#include "JXBluetooth/JXSimulationContext.h"
#include "JXBluetooth/JXUpgradeSimulation.h"
#include "runtime/NSObject.h"

// The framework's device manager over the simulated radio, and the control side of that radio
// (JXSimulator forwards here). The radio's power and setting writes are handled here; links,
// searches, bindings and upgrades by their own parts.
class JXDeviceManager : public NSObject, public JXDeviceManagerProtocol {
public:
    // The only way to get a manager, as the constructor is private.
    static std::shared_ptr<JXDeviceManager> shared();

    void addDeviceTypes(const std::vector<unsigned>& deviceTypes);

    // JXDeviceManagerProtocol
    JXDeviceManagerState state() const override;
    void deleteAll() override;
    void setDevices(const Value& devices) override;
    void setDeviceManagerDelegate(std::weak_ptr<JXDeviceManagerDelegate> delegate) override;
    void setDelegate(std::weak_ptr<JXDeviceDelegate> delegate) override;
    void searchDeviceWithDeviceTypes(const std::optional<std::vector<unsigned>>& deviceTypes, DeviceHandler resultHandle) override;
    void stopSearch() override;
    // Null also for a simulated device the framework has not come to know yet.
    std::shared_ptr<JXDeviceProtocol> deviceWithMac(const std::string& mac) const override;
    void bindWithDevice(const std::shared_ptr<JXDeviceProtocol>& device, std::weak_ptr<JXDeviceBindDelegate> bindDelegate) override;
    void inputRandomCode(const std::string& code, const std::string& macString, unsigned deviceType) override;
    void registWithDeviceId(const std::string& deviceId, const std::string& macString, unsigned deviceType) override;
    void inputUserNumber(std::uint8_t userNumber, bool bindResult, const std::string& macString, unsigned deviceType) override;
    void cancelBindWithMacString(const std::string& macString) override;
    void deleteMonitorDeviceWithMacString(const std::string& macString) override;
    void findDevicWithMacString(const std::string& macString, unsigned deviceType, bool shouldSystemConnectedDevice, DeviceHandler completion) override;
    // The setting is copied during the call, so the caller may change or drop its object
    // afterwards.
    void sendDataModel(const std::shared_ptr<JXDeviceSettingProtocol>& setting, const std::string& macString, ResultHandler completion) override;
    void otaWithMacString(const std::string& macString, unsigned deviceType, const NSURL& path, ProgressHandler progress, ResultHandler resultHandler) override;
    void cancelOtaWithMacString(const std::string& macString) override;

    // Control (see JXSimulator).
    void reset();
    // False, with nothing changed, for an empty address or one already present.
    bool addDevice(const JXVirtualDeviceConfig& config);
    void removeDevice(const std::string& mac);
    void setPoweredOn(bool on);
    bool isPoweredOn() const;
    // Takes a plain number, not a JXDeviceBindState, so states outside the enum can be scripted
    // too.
    void scriptNextBindState(const std::string& mac, unsigned state);
    std::optional<std::string> randomCode(const std::string& mac) const;
    std::optional<std::uint8_t> userNumber(const std::string& mac) const;
    std::optional<std::string> registeredDeviceId(const std::string& mac) const;
    // Takes over the batch; an unknown address discards it.
    void pushMeasurements(const std::string& mac, std::vector<std::shared_ptr<JXMeasurementData>> batch);
    void setBattery(const std::string& mac, unsigned percentage, bool isCharging);
    void disconnect(const std::string& mac);
    void scriptNextUpgrade(const std::string& mac, const JXUpgradeScript& script);
    void setWriteResult(const std::string& mac, int result);
    std::vector<std::shared_ptr<JXDeviceSettingProtocol>> writtenSettings(const std::string& mac) const;
    std::vector<std::string> monitoredMacs() const;
    // Hands out a reference without taking the mutex.
    const dispatch_queue_t& queue() const { return m_context.queue(); }
    // Waits without holding the manager's mutex, so that pending steps such as completeWrite can
    // still lock it and finish.
    void waitUntilIdle() const { m_context.waitUntilIdle(); }

private:
    JXDeviceManager();

    // Second half of sendDataModel; epoch is the device's connectionEpoch at the time of sending.
    void completeWrite(const std::string& mac, std::uint64_t epoch, std::shared_ptr<JXDeviceSettingProtocol> setting, ResultHandler completion);

    // Members are built in the order declared and destroyed in reverse. The context must stay
    // first because the parts below are built on it, and m_upgrades must stand before m_links,
    // which is given it.
    JXSimulationContext m_context;
    JXUpgradeSimulation m_upgrades { m_context };
    JXLinkSimulation m_links { m_context, m_upgrades };
    JXSearchSimulation m_searches { m_context };
    JXBindingSimulation m_bindings { m_context };
};
