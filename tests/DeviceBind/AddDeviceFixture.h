#pragma once

#include "DeviceScreens/DeviceScreenFixture.h"

#include "DeviceBind/JXBindingViewController.h"
#include "DeviceBind/JXChooseBindDeviceViewController.h"
#include "DeviceBind/JXSearchBindContainerViewController.h"
#include "DeviceBind/JXSearchDeviceViewController.h"
#include "DeviceBind/QVWBindingDeviceView.h"
#include "DeviceBind/QVWEnterRandomCodeView.h"
#include "JXBluetooth/JXLogger.h"

#include <mutex>
#include <string>
#include <vector>

// The simulated Bluetooth framework's log, for what the screens cannot show (a search that
// was stopped).
class SimulatorLog {
public:
    SimulatorLog()
    {
        JXLogger::shareInstance().setLoggerHandler([this](const std::string& line) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    ~SimulatorLog() { JXLogger::shareInstance().setLoggerHandler(nullptr); }

    int count(const std::string& line) const
    {
        JXSimulator::waitUntilIdle();
        std::lock_guard lock(m_mutex);
        int found = 0;
        for (const auto& entry : m_lines)
            found += entry == "[JXBluetooth] " + line ? 1 : 0;
        return found;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Screens of the add-device flow against the hub, the maker server and the simulated devices.
class AddDeviceTest : public DeviceScreenTest {
protected:
    // A wristband in range that the maker registered, with that signal strength.
    JXVirtualDeviceConfig wristband(const std::string& mac, int rssi)
    {
        JXVirtualDeviceConfig config;
        config.deviceType = 1;
        config.mac = mac;
        config.modelName = "QV657-B";
        config.rssi = rssi;
        // As the maker registered it, with its product name.
        auto row = server.store().putDevice({ { "mac", uppercaseString(mac) }, { "broadcastId", "" }, { "productTypeCode", "4" },
            { "model", config.modelName }, { "name", config.modelName }, { "qrcode", "QR-" + mac } });
        config.deviceId = row["id"].get<std::string>();
        return config;
    }

    JXVirtualDeviceConfig addWristband(const std::string& mac, int rssi)
    {
        auto config = wristband(mac, rssi);
        EXPECT_TRUE(JXSimulator::addDevice(config));
        return config;
    }

    bool serverActive(const std::string& deviceId)
    {
        auto ext = server.store().ext(deviceId, userId);
        return ext && (*ext)["isActive"].get<std::int64_t>() != 0;
    }

    SimulatorLog simulatorLog;
};
