#pragma once

#include "JXBluetooth/JXSimulator.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVNetwork/ServerClientFixture.h"
#include "dispatch/RunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// One broadcast of the hub as a listener saw it.
struct HubEvent {
    std::string kind; // "state", "connect", "battery", "bind"
    std::shared_ptr<QVDevice> device;
    long long value { 0 };
    bool onMainThread { false };
};

class HubRecorder : public QVDeviceManagerDelegate {
public:
    void onBluetoothStateChange(JXDeviceManagerState state) override { record("state", nullptr, static_cast<long long>(state)); }
    void deviceDidUpdateConnectStatus(const std::shared_ptr<QVDevice>& device) override { record("connect", device, 0); }
    void deviceDidUpdateBatteryStatus(const std::shared_ptr<QVDevice>& device) override { record("battery", device, 0); }

    std::vector<HubEvent> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<HubEvent> events(const std::string& kind) const
    {
        std::vector<HubEvent> found;
        for (auto& event : events()) {
            if (event.kind == kind)
                found.push_back(event);
        }
        return found;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }

private:
    void record(std::string kind, std::shared_ptr<QVDevice> device, long long value)
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back({ std::move(kind), std::move(device), value, RunLoop::isMainThread() });
    }

    mutable std::mutex m_mutex;
    std::vector<HubEvent> m_events;
};

// The hub over a fresh simulated Bluetooth world on a virtual clock, with a recorder listening,
// and a maker server that knows one account, whose token the client sends.
class HubTest : public ServerClientFixture {
protected:
    void SetUp() override
    {
        ServerClientFixture::SetUp();
        if (HasFatalFailure())
            return;
        JXSimulator::reset();
        hub = QVDeviceManager::shareInstance();
        hub->addDelegate(recorder);
        auto account = server.store().createAccount("qvdemo", "hub-user");
        NSUserDefaults::standardUserDefaults().setObject(Value(account.accessToken), "vk_token");
        userId = account.userId;
        userIdText = std::to_string(userId);
    }

    // Logs the account in and waits until the pull that follows has been stored.
    void loginAndPull()
    {
        hub->loginWithUserId(userIdText);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !NSUserDefaults::standardUserDefaults().objectForKey("VeMar" + userIdText).is_null(); }, 15));
    }

    // Moves the clock, lets the framework's callbacks run, then the main queue.
    void advance(double seconds)
    {
        clock.advance(seconds);
        JXSimulator::waitUntilIdle();
        clock.advance(0);
    }

    VirtualClock clock;
    std::shared_ptr<QVDeviceManager> hub;
    std::shared_ptr<HubRecorder> recorder = std::make_shared<HubRecorder>();
    std::int64_t userId { 0 };
    std::string userIdText;
};

inline JXVirtualDeviceConfig virtualDevice(unsigned type, const std::string& mac, int rssi = -60)
{
    JXVirtualDeviceConfig config;
    config.deviceType = type;
    config.mac = mac;
    config.rssi = rssi;
    config.modelName = type == 1 ? "QV657-B" : "QV318-C";
    return config;
}

// The hub with the account logged in.
class HubWithUser : public HubTest {
protected:
    void SetUp() override
    {
        HubTest::SetUp();
        if (!HasFatalFailure())
            loginAndPull();
    }

    // A stored device of the user: product type "4" is a wristband, "1" a scale.
    void storeDevice(const std::string& id, const std::string& mac, const std::string& productTypeCode, long long isActive = 0, long long created = 0)
    {
        QVLocalDataHelper& store = hub->localDataHelper();
        store.DeviceWithDictionary({ { "id", id }, { "mac", mac }, { "productTypeCode", productTypeCode }, { "isActive", isActive }, { "created", created },
            { "isDelete", 0 } });
        store.deviceUserWithDictionary({ { "id", "user-of-" + id }, { "deviceId", id }, { "userId", userId }, { "isDelete", 0 } });
        hub->saveDataBase();
    }

    std::vector<std::string> ids(const std::vector<std::shared_ptr<QVDevice>>& devices)
    {
        std::vector<std::string> found;
        for (const auto& device : devices)
            found.push_back(device->id().value_or("?"));
        return found;
    }
};
