#pragma once

#include "JXBluetooth/JXSimulator.h"
#include "RealWork.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVNetwork/ServerClientFixture.h"
#include "QVNetwork/ServerCommunicationManager.h"
#include "dispatch/DispatchThreads.h"
#include "dispatch/QuietTime.h"
#include "foundation/NSString.h"
#include "foundation/NSUserDefaults.h"
#include "support/VirtualClock.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// One device:bindStateChanged:netCode:netMsg: broadcast.
struct BindEvent {
    QVDeviceBindState state { QVDeviceBindState::RandomCodeNeeded };
    std::shared_ptr<QVDevice> device;
    int code { 0 };
    std::string msg;
    bool onMainThread { false };
};

class BindRecorder : public QVDeviceManagerDelegate {
public:
    void device(const std::shared_ptr<QVDevice>& device, QVDeviceBindState state, int code, const std::string& msg) override
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back({ state, device, code, msg, RunLoop::isMainThread() });
    }
    std::vector<BindEvent> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<BindEvent> m_events;
};

struct CodeMessage {
    int code { 0 };
    std::string msg;
};

// The hub with a logged-in user against the maker server and the simulated Bluetooth world on a
// virtual clock.
class DeviceFlowTest : public ServerClientFixture {
protected:
    void SetUp() override
    {
        ServerClientFixture::SetUp();
        if (HasFatalFailure())
            return;
        JXSimulator::reset();
        hub = QVDeviceManager::shareInstance();
        hub->addDelegate(binds);
        userId = login("flow-user");
    }

    void TearDown() override
    {
        if (hub)
            hub->logout();
    }

    // A new account on the server whose token the client sends, logged in to the hub.
    std::int64_t login(const std::string& associatedId)
    {
        auto account = server.store().accountByAssociatedId("qvdemo", associatedId).value_or(MakerAccount {});
        if (!account.userId)
            account = server.store().createAccount("qvdemo", associatedId);
        NSUserDefaults::standardUserDefaults().setObject(Value(account.accessToken), "vk_token");
        hub->loginWithUserId(std::to_string(account.userId));
        // The login's own pull lands before the test goes on.
        settle([&] { return !lastPullMark(account.userId).is_null(); }, 5);
        return account.userId;
    }

    // What the hub stores when a pull from the server lands; it changes with every pull.
    static Value lastPullMark(std::int64_t user) { return NSUserDefaults::standardUserDefaults().objectForKey("VeMar" + std::to_string(user)); }

    // The hub pulls after every bind. Tests let that pull land before they change anything
    // else, so it cannot bring back an older state afterwards.
    bool settlePullAfter(std::int64_t user, const Value& markBefore)
    {
        return settle([&] { return lastPullMark(user) != markBefore; }, 5);
    }

    QVLocalDataHelper& store() { return hub->localDataHelper(); }

    // The JSON bodies of the requests of that name the server answered, oldest first.
    std::vector<nlohmann::json> sent(const std::string& name)
    {
        std::vector<nlohmann::json> bodies;
        for (auto& entry : recorded(name))
            bodies.push_back(nlohmann::json::parse(entry["body"].get<std::string>(), nullptr, false));
        return bodies;
    }

    // Moves the simulated world on until the predicate holds; false after that many seconds of
    // real time.
    bool settle(const std::function<bool()>& done, double seconds = 15) { return time.until(done, seconds); }

    // Moves the simulated world on until nothing is left to happen without the test: no timer
    // waits on the clock and no request is under way. False after that many seconds.
    bool settleQuiet(double seconds = 15) { return time.untilQuiet(seconds); }

    // The hub's device for a simulated device, found by a search.
    std::shared_ptr<QVDevice> find(const std::string& mac)
    {
        std::shared_ptr<QVDevice> found;
        hub->searchDeviceBlock([&](const std::shared_ptr<QVDevice>& device, int) {
            if (device && uppercaseString(device->mac()) == uppercaseString(mac))
                found = device;
        });
        settle([&] { return found != nullptr; });
        hub->stopSearchDevice();
        return found;
    }

    // A device the server knows, as the maker made it.
    std::string serverDevice(const std::string& mac, const std::string& productTypeCode, const std::string& model)
    {
        auto row = server.store().putDevice(
            { { "mac", mac }, { "broadcastId", "" }, { "productTypeCode", productTypeCode }, { "model", model }, { "qrcode", "QR-" + mac } });
        return row["id"].get<std::string>();
    }

    CodeMessage pull()
    {
        std::optional<CodeMessage> result;
        hub->syncFromServerCompletion([&](int code, const std::string& msg) { result = CodeMessage { code, msg }; });
        EXPECT_TRUE(settle([&] { return result.has_value(); }));
        return result.value_or(CodeMessage { -1, "no answer" });
    }

    using Push = void (QVDeviceManager::*)(QVDeviceManager::CodeMessageBlock);
    // The answers of one push, once nothing more can come.
    std::vector<CodeMessage> push(Push method)
    {
        std::vector<CodeMessage> answers;
        (hub.get()->*method)([&](int code, const std::string& msg) { answers.push_back({ code, msg }); });
        EXPECT_TRUE(settle([&] { return !answers.empty(); }));
        EXPECT_TRUE(settleQuiet());
        return answers;
    }

    VirtualClock clock;
    // The clock stands still while real work is under way; each step lets the simulated devices
    // do what it brings.
    QuietTime time { RealWork::checks(), RealWork::devicesCatchUp };
    std::shared_ptr<QVDeviceManager> hub;
    std::shared_ptr<BindRecorder> binds = std::make_shared<BindRecorder>();
    std::int64_t userId { 0 };
};
