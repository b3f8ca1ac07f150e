#pragma once

#include "JXBluetooth/JXDevice.h"
#include "JXBluetooth/JXDeviceManagerProtocol.h"
#include "JXBluetooth/JXMeasurementData.h"
#include "JXBluetooth/JXUpgradeScript.h"
#include "JXBluetooth/JXVirtualDeviceConfig.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The device side of the simulation: what one wristband, scale or blood-pressure monitor
// holds and is doing. Only the device manager touches it, under its lock.
class JXVirtualDevice {
public:
    enum class BindPhase { None, Connecting, WaitingCode, WaitingRegistration, WaitingUserNumber, Matched };

    struct Binding {
        BindPhase phase { BindPhase::None };
        std::weak_ptr<JXDeviceBindDelegate> delegate;
        std::uint64_t epoch { 0 };
        std::string randomCode;
    };

    struct Upgrade {
        bool running { false };
        std::uint64_t epoch { 0 };
        JXUpgradeScript script;
        int percent { 0 };
        JXDeviceManagerProtocol::ProgressHandler progress;
        JXDeviceManagerProtocol::ResultHandler result;
    };

    // Upper case, as MAC addresses are compared.
    static std::string normalizedMac(const std::string& mac);

    // sequence orders devices by the time they were added.
    JXVirtualDevice(const JXVirtualDeviceConfig& config, std::uint64_t sequence);

    const std::string& mac() const { return m_mac; }
    unsigned deviceType() const { return m_deviceType; }
    std::uint64_t sequence() const { return m_sequence; }
    const std::shared_ptr<JXDevice>& live() const { return m_live; }
    JXDeviceConnectStatus connectStatus() const { return static_cast<JXDeviceConnectStatus>(m_live->connectStatus()); }

    // Device memory.
    std::string registeredId;
    std::optional<std::uint8_t> userNumber;
    JXBatteryInfo battery;
    std::vector<std::shared_ptr<JXDeviceSettingProtocol>> written;
    std::deque<std::shared_ptr<JXMeasurementData>> pendingMeasurements;

    // Scripts for what comes next.
    std::optional<unsigned> scriptedBindState;
    std::optional<JXUpgradeScript> scriptedUpgrade;
    int writeResult { 0 };

    // The link: a new epoch with every connect or drop, so steps of an older link are dropped.
    std::uint64_t connectionEpoch { 0 };
    bool ready { false };
    bool sendingMeasurement { false };

    Binding binding;
    Upgrade upgrade;

private:
    static JXVirtualDeviceConfig completed(JXVirtualDeviceConfig config);

    const std::string m_mac;
    const unsigned m_deviceType;
    const std::uint64_t m_sequence;
    const std::shared_ptr<JXDevice> m_live;
};
