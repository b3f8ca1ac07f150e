#pragma once

#include "JXBluetooth/JXBluetooth.h"
#include "JXBluetooth/JXSimulator.h"

#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// One callback of the framework as a delegate saw it.
struct JXRecordedEvent {
    std::string kind; // "state", "connect", "battery", "ready", "data", "bind"
    std::string mac;
    unsigned value { 0 }; // manager state, connect status, battery percent, bind state or data type
    std::shared_ptr<JXMeasurementData> data;
    bool onSimulationQueue { false };
};

// Records every callback of the three delegate protocols.
class JXRecorder : public JXDeviceManagerDelegate, public JXDeviceDelegate, public JXDeviceBindDelegate {
public:
    void deviceManagerStateDidUpdate(const std::shared_ptr<JXDeviceManagerProtocol>& manager) override { record("state", "", static_cast<unsigned>(manager->state())); }
    void deviceDidUpdateConnectStatus(const std::shared_ptr<JXDeviceProtocol>& device) override { record("connect", device->mac(), device->connectStatus()); }
    void deviceDidUpdateBatteryStatus(const std::shared_ptr<JXDeviceProtocol>& device) override
    {
        record("battery", device->mac(), device->batteryInfo() ? device->batteryInfo()->batteryPercentage : 999u);
    }
    void deviceDidReadyToReceiveData(const std::shared_ptr<JXDeviceProtocol>& device) override { record("ready", device->mac(), 0); }
    void device(const std::shared_ptr<JXDeviceProtocol>& device, const std::shared_ptr<JXMeasurementData>& data) override
    {
        record("data", device->mac(), data->measurementDataType, data);
    }
    void device(const std::shared_ptr<JXDeviceProtocol>& device, unsigned bindState) override { record("bind", device->mac(), bindState); }

    std::vector<JXRecordedEvent> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    // "kind value" per event of one kind (all kinds when empty), in order.
    std::vector<std::string> summary(const std::string& kind = "") const
    {
        std::vector<std::string> lines;
        for (const auto& event : events()) {
            if (kind.empty() || event.kind == kind)
                lines.push_back(event.kind + " " + std::to_string(event.value));
        }
        return lines;
    }
    std::vector<unsigned> values(const std::string& kind) const
    {
        std::vector<unsigned> result;
        for (const auto& event : events()) {
            if (event.kind == kind)
                result.push_back(event.value);
        }
        return result;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }

private:
    void record(std::string kind, std::string mac, unsigned value, std::shared_ptr<JXMeasurementData> data = nullptr)
    {
        bool onSimulationQueue = JXSimulator::queue()->isCurrent();
        std::lock_guard lock(m_mutex);
        m_events.push_back({ std::move(kind), std::move(mac), value, std::move(data), onSimulationQueue });
    }

    mutable std::mutex m_mutex;
    std::vector<JXRecordedEvent> m_events;
};

// A fresh simulated world on a virtual clock, with a recorder as every delegate. Public so that
// tables of cases can drive the fixture from lambdas.
class JXSimulationTest : public testing::Test {
public:
    void SetUp() override
    {
        JXSimulator::reset();
        manager = JXBluetooth::getDeviceManagerWithDeviceTypes({ 1, 2, 3 });
        manager->setDeviceManagerDelegate(recorder);
        manager->setDelegate(recorder);
    }

    // Moves the clock and waits until the callbacks it caused have run.
    void advance(double seconds)
    {
        clock.advance(seconds);
        JXSimulator::waitUntilIdle();
    }

    static JXVirtualDeviceConfig device(unsigned type, const std::string& mac, int rssi = -60)
    {
        JXVirtualDeviceConfig config;
        config.deviceType = type;
        config.mac = mac;
        config.rssi = rssi;
        config.modelName = type == 1 ? "QV657-B" : type == 2 ? "QV318-C" : "QV800";
        return config;
    }

    // Adds the device, monitors it and waits until it is ready.
    void connect(const JXVirtualDeviceConfig& config)
    {
        ASSERT_TRUE(JXSimulator::addDevice(config));
        manager->setDevices(Value::array({ { { "macString", config.mac }, { "deviceType", config.deviceType } } }));
        advance(2);
        recorder->clear();
    }

    VirtualClock clock;
    std::shared_ptr<JXDeviceManagerProtocol> manager;
    std::shared_ptr<JXRecorder> recorder = std::make_shared<JXRecorder>();
};
