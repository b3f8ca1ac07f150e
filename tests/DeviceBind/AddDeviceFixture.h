#pragma once

#include "DeviceScreens/DeviceScreenFixture.h"

#include "DeviceBind/DeviceBindClasses.h"
#include "DeviceBind/JXBindingViewController.h"
#include "DeviceBind/JXChooseBindDeviceViewController.h"
#include "DeviceBind/JXSearchBindContainerViewController.h"
#include "DeviceBind/JXSearchDeviceViewController.h"
#include "DeviceBind/QVWBindingDeviceView.h"
#include "DeviceBind/QVWEnterRandomCodeView.h"
#include "JXBluetooth/JXLogger.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The simulated Bluetooth framework's log, for what the screens cannot show (a search that
// was stopped).
class SimulatorLog {
public:
    SimulatorLog()
    {
        // The logger may still be running a handler after it was replaced: the lines outlive
        // this object.
        JXLogger::shareInstance().setLoggerHandler([lines = m_lines](const std::string& line) {
            std::lock_guard lock(lines->mutex);
            lines->entries.push_back(line);
        });
    }
    ~SimulatorLog() { JXLogger::shareInstance().setLoggerHandler(nullptr); }

    int count(const std::string& line) const
    {
        JXSimulator::waitUntilIdle();
        std::lock_guard lock(m_lines->mutex);
        int found = 0;
        for (const auto& entry : m_lines->entries)
            found += entry == "[JXBluetooth] " + line ? 1 : 0;
        return found;
    }

private:
    struct Lines {
        std::mutex mutex;
        std::vector<std::string> entries;
    };
    std::shared_ptr<Lines> m_lines = std::make_shared<Lines>();
};

// Screens of the add-device flow against the hub, the maker server and the simulated devices.
class AddDeviceTest : public DeviceScreenTest {
protected:
    // The framework registers the add-device screens when it starts; these programs start at the
    // device list, which opens them by name.
    AddDeviceTest() { registerDeviceBindClasses(); }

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
