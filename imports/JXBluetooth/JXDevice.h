#pragma once

#include "JXBluetooth/JXDeviceProtocol.h"
#include "JXBluetooth/JXVirtualDeviceConfig.h"
#include "runtime/NSObject.h"

#include <mutex>

// The framework's live object for one device. The simulation updates it; the app reads it
// from any thread.
class JXDevice : public NSObject, public JXDeviceProtocol {
public:
    // The config with every default already filled in (see JXVirtualDevice).
    static std::shared_ptr<JXDevice> make(const JXVirtualDeviceConfig& config);

    std::string deviceId() const override;
    void setDeviceId(const std::string& deviceId) override;
    std::string mac() const override { return m_mac; }
    std::string name() const override { return m_name; }
    std::string sn() const override { return m_sn; }
    unsigned deviceType() const override { return m_deviceType; }
    int rssi() const override { return m_rssi; }
    Value deviceInfo() const override;
    std::optional<JXBatteryInfo> batteryInfo() const override;
    unsigned connectStatus() const override;
    std::string description() const override;

    void setSoftwareVersion(const std::string& version);
    void setBatteryInfo(const JXBatteryInfo& info);
    // False when the status was already the given one.
    bool setConnectStatus(JXDeviceConnectStatus status);

private:
    explicit JXDevice(const JXVirtualDeviceConfig& config);

    const std::string m_mac;
    const std::string m_name;
    const std::string m_sn;
    const unsigned m_deviceType;
    const int m_rssi;

    mutable std::mutex m_mutex;
    std::string m_deviceId;
    Value m_deviceInfo;
    std::optional<JXBatteryInfo> m_batteryInfo;
    JXDeviceConnectStatus m_connectStatus { JXDeviceConnectStatus::Disconnected };
};
