/*
 * Tests the hub together with a test server that holds the bindings. Devices are bound in the
 * server's store and placed in the simulator, then login or a refresh pulls them into the local
 * store and monitoring follows. Activating a wristband goes through the server first, and the
 * local flags are expected to change only when it answers 200. Answers arrive through the run
 * loop, so the helpers and tests wait for them with a time limit.
 */
#include "HubTestSupport.h"

#include "QVDeviceManager/Interface/DeviceManager/jxReceiveDataManager.h"

#include <set>

namespace {

// The hub against the maker server: what the server says the user has bound.
class HubOnServer : public HubTest {
protected:
    // A device bound to the user on the server and present in the simulated world.
    std::string boundOnServer(const std::string& mac, unsigned type)
    {
        EXPECT_TRUE(JXSimulator::addDevice(virtualDevice(type, mac)));
        // Type 1 is stored as product type "4", a wristband, and other types as "1".
        auto row = server.store().putDevice(
            { { "mac", mac }, { "broadcastId", "" }, { "productTypeCode", type == 1 ? "4" : "1" }, { "model", virtualDevice(type, mac).modelName } });
        // The store assigns the id, and the user binding and the ext entry below must both refer
        // to it.
        std::string id = row["id"];
        server.store().putDeviceUser({ { "deviceId", id }, { "userId", userId }, { "userNo", 1 } });
        server.store().putExt(id, userId, false, 0);
        return id;
    }

    std::set<std::string> boundIds()
    {
        std::set<std::string> found;
        // A missing list counts as empty. value_or returns a new vector, which the loop keeps
        // alive while it runs.
        for (const auto& device : hub->getBoundDevices().value_or(std::vector<std::shared_ptr<QVDevice>>()))
            found.insert(device->id().value_or(""));
        return found;
    }

    static std::set<std::string> monitored()
    {
        auto macs = JXSimulator::monitoredMacs();
        return { macs.begin(), macs.end() };
    }

    // The device must already be in the local store, as the result is used without a check.
    long long isActive(const std::string& id) { return hub->localDataHelper().deviceWithId(id)->isActive(); }

    struct Answer {
        // Stays -1 when no answer came, which differs from the codes 200, 0 and 1002 expected
        // below.
        int code { -1 };
        std::string msg;
        bool onMain { false };
    };

    Answer setActive(const std::optional<std::string>& deviceId)
    {
        std::optional<Answer> answer;
        hub->setActiveDevice(deviceId, [&](int code, const std::string& msg) { answer = Answer { code, msg, RunLoop::isMainThread() }; });
        // The answer needs the main run loop, so the loop is run here until it arrives or 15
        // seconds have passed.
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return answer.has_value(); }, 15));
        return answer.value_or(Answer {});
    }
};

TEST_F(HubOnServer, LoginAndRefreshPullTheUsersDevicesAndMonitorThem)
{
    auto band = boundOnServer("AA:00:00:00:00:01", 1);
    loginAndPull();
    EXPECT_EQ(boundIds(), std::set<std::string> { band });
    EXPECT_EQ(isActive(band), 1) << "the only wristband is the active one";
    EXPECT_EQ(monitored(), std::set<std::string> { "AA:00:00:00:00:01" });

    // Bound after login, so the hub can learn of it only through the refresh.
    auto scale = boundOnServer("BB:00:00:00:00:01", 2);
    hub->refreshDevices();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return monitored().size() == 2; }, 15));
    EXPECT_EQ(boundIds(), (std::set<std::string> { band, scale }));
}

TEST_F(HubOnServer, LoginUploadsTheMeasurementsThatWereWaiting)
{
    auto weight = std::make_shared<WeightData>();
    weight->userId = userId;
    weight->deviceId = "scale-1";
    weight->model = "QV318-C";
    weight->weight = 70.5;
    weight->measurementDate = 1'750'000'000'000LL;
    // Saved before login, so the measurement is already waiting when the user's data is pulled.
    jxReceiveDataManager::shareInstance()->saveWithDataAry({ weight }, 9);

    loginAndPull();
    // Waits until something has arrived; the next line then makes sure it was stored once and not
    // twice.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !server.store().measurements("QVUploadBtDeviceWeight", userId).empty(); }, 15));
    EXPECT_EQ(server.store().measurements("QVUploadBtDeviceWeight", userId).size(), 1u);
}

TEST_F(HubOnServer, TheServersActiveWristbandIsStoredAndAloneMonitored)
{
    auto first = boundOnServer("AA:00:00:00:00:01", 1);
    auto second = boundOnServer("AA:00:00:00:00:02", 1);
    auto scale = boundOnServer("BB:00:00:00:00:01", 2);
    loginAndPull();
    ASSERT_EQ(boundIds(), (std::set<std::string> { first, second, scale }));
    EXPECT_EQ(hub->getActivityDevice(), nullptr) << "two wristbands, neither active";

    auto answer = setActive(second);
    EXPECT_EQ(answer.code, 200);
    EXPECT_TRUE(answer.onMain);
    EXPECT_EQ(isActive(first), 0);
    EXPECT_EQ(isActive(second), 1);
    ASSERT_TRUE(hub->getActivityDevice());
    EXPECT_EQ(hub->getActivityDevice()->id(), second);
    // The first wristband is dropped, but the scale stays monitored, since being active matters
    // only among wristbands.
    EXPECT_EQ(monitored(), (std::set<std::string> { "AA:00:00:00:00:02", "BB:00:00:00:00:01" }));
    ASSERT_EQ(recorded("QVSetActiveDevice").size(), 1u);
    auto body = nlohmann::json::parse(recorded("QVSetActiveDevice")[0]["body"].get<std::string>(), nullptr, false);
    // The whole body is compared, so an additional field would fail as well.
    EXPECT_EQ(body, (nlohmann::json { { "deviceId", second }, { "userId", userIdText } }));
}

TEST_F(HubOnServer, AFailedActivationLeavesTheFlagsAsTheyWere)
{
    auto first = boundOnServer("AA:00:00:00:00:01", 1);
    auto second = boundOnServer("AA:00:00:00:00:02", 1);
    loginAndPull();
    // Makes the first wristband active, so that the three failures below have a known state to
    // leave alone.
    ASSERT_EQ(setActive(first).code, 200);

    std::optional<Answer> missing;
    // Called directly instead of through setActive, which would run the loop and hide whether the
    // answer came at once.
    hub->setActiveDevice(std::nullopt, [&](int code, const std::string& msg) { missing = Answer { code, msg, RunLoop::isMainThread() }; });
    ASSERT_TRUE(missing) << "at once";
    EXPECT_EQ(missing->code, 0);
    EXPECT_EQ(missing->msg, "参数错误");

    auto refused = setActive("not-bound");
    EXPECT_EQ(refused.code, 1002);
    EXPECT_EQ(refused.msg, "设备未绑定");

    // The request now fails on the network, so no exact code is expected, only one other than 200
    // and the connection message.
    server.faults().set("QVSetActiveDevice", fault(Fault::Kind::Drop));
    auto dropped = setActive(second);
    EXPECT_NE(dropped.code, 200);
    EXPECT_EQ(dropped.msg, "网络未连接，请检查网络并重试");
    EXPECT_TRUE(dropped.onMain);

    // After all three failures the flags are still 1 and 0, and only the first band is monitored.
    EXPECT_EQ(isActive(first), 1);
    EXPECT_EQ(isActive(second), 0);
    EXPECT_EQ(monitored(), std::set<std::string> { "AA:00:00:00:00:01" });
}

} // namespace
