/*
 * Drives the hub through binding, unbinding, device id application, cancelled pairing and the
 * choice of the active wristband, against the fixture's server and simulated Bluetooth devices.
 * bindDevice takes the Bluetooth path: it pairs a simulated device, answers its requests for a
 * code and reads the broadcasts kept in binds. bindById goes straight to the server and keeps what
 * the callback brings. Faults are set on the server by request name to force refusals, lost
 * connections or handwritten replies, and have to be in place before the call that sends the
 * request. Outcomes are then checked in the local store, on the server and in the simulator.
 */
#include "DeviceFlowFixture.h"

#include "foundation/NSString.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// The simulator and the id application get the lower-case spelling, while server rows and expected
// values use the upper-case one, so a comparison catches an address whose case was not converted.
const std::string kMac = "c4:00:00:00:00:01";
const std::string kMacUpper = "C4:00:00:00:00:01";

// Makes the server answer with exactly this body, so a test decides the shape of the lists and can
// name rows the server's store does not hold.
Fault replyFault(const Value& reply)
{
    Fault fault;
    fault.kind = Fault::Kind::Reply;
    fault.reply = reply;
    return fault;
}

// The code starts at -1, which no test expects, so a callback that did not come cannot pass for an
// answer.
struct BindResult {
    int code { -1 };
    std::string msg;
    std::shared_ptr<Device> device;
    std::vector<std::shared_ptr<DeviceUser>> users;
};

}

class BindingFlow : public DeviceFlowTest {
protected:
    // Runs a binding of a simulated device through the hub, typing each code as the device
    // asks for one ("right" types the code it shows). Returns once it ended, or once nothing is
    // left to happen without a code the test no longer has.
    std::vector<BindEvent> bindDevice(const JXVirtualDeviceConfig& config, std::vector<std::string> codes = {},
        std::optional<unsigned> scriptedState = std::nullopt)
    {
        EXPECT_TRUE(JXSimulator::addDevice(config));
        // The state has to be scripted before pairDevice starts the binding that meets it.
        if (scriptedState)
            JXSimulator::scriptNextBindState(config.mac, *scriptedState);
        auto device = find(config.mac);
        EXPECT_TRUE(device);
        if (!device)
            return {};
        // binds keeps its events for the whole test, so a later run in the same test starts
        // counting after the earlier ones. From zero, the Bound or Failed of a previous run would
        // look like the end of this one.
        std::size_t handled = binds->events().size();
        hub->pairDevice(device);
        auto ended = [&] {
            auto events = binds->events();
            return events.size() > handled && (events.back().state == QVDeviceBindState::Bound || events.back().state == QVDeviceBindState::Failed);
        };
        while (!ended()) {
            // Waits for quiet and not for an event, because some runs bring none: a scale in state
            // 4 broadcasts nothing.
            EXPECT_TRUE(settleQuiet());
            auto events = binds->events();
            // Quiet without a new event means nothing more will come. With no codes left, one pass
            // steps over RandomCodeNeeded without typing, and the next finds no new event and
            // leaves here.
            if (events.size() == handled)
                break;
            for (; handled < events.size(); ++handled) {
                if (events[handled].state == QVDeviceBindState::Bound || events[handled].state == QVDeviceBindState::Failed || codes.empty())
                    continue;
                auto shown = JXSimulator::randomCode(config.mac).value_or("");
                // A word other than "right" types the shown code reversed with a 9 added. The
                // extra digit keeps it wrong even for a code that reads the same both ways: 1221
                // becomes 12219.
                auto typed = codes.front() == "right" ? shown : std::string(shown.rbegin(), shown.rend()) + "9";
                // codes is the function's own copy, so using it up leaves the caller's table as it
                // was.
                codes.erase(codes.begin());
                hub->inputCode(typed, device);
            }
        }
        // What follows the end (a pull, a late broadcast) lands before the events are read.
        EXPECT_TRUE(settleQuiet());
        // Hands back the whole record, earlier runs included; a caller with several runs in one
        // test has to skip the old events itself.
        return binds->events();
    }

    // Binds for the logged-in user without any Bluetooth pairing. If no answer comes in time, the
    // expectation fails and the caller gets the default result with code -1.
    BindResult bindById(const std::optional<std::string>& deviceId)
    {
        std::optional<BindResult> result;
        hub->bindDeviceWithDeviceId(deviceId, std::to_string(userId), [&](int code, const std::string& msg, const auto& device, const auto& users) {
            result = BindResult { code, msg, device, users };
        });
        EXPECT_TRUE(settle([&] { return result.has_value(); }));

        return result.value_or(BindResult {});
    }

    JXVirtualDeviceConfig wristband(std::optional<std::string> deviceId)
    {
        JXVirtualDeviceConfig config;
        config.deviceType = 1;
        config.mac = kMac;
        config.modelName = "QV657-B";
        config.deviceId = std::move(deviceId);
        return config;
    }

    JXVirtualDeviceConfig scale(std::optional<std::string> deviceId = std::nullopt)
    {
        JXVirtualDeviceConfig config;
        config.deviceType = 2;
        config.mac = kMac;
        config.modelName = "QV318-C";
        config.deviceId = std::move(deviceId);
        return config;
    }
};

// Framework states x device types x server answers: what the screens hear and what is stored.
TEST_F(BindingFlow, BindStatesTable)
{
    enum class Server { Ok, Refuses, NoNetwork };
    constexpr auto Code = QVDeviceBindState::RandomCodeNeeded;
    constexpr auto Wrong = QVDeviceBindState::RandomCodeWrong;
    constexpr auto Bound = QVDeviceBindState::Bound;
    constexpr auto Failed = QVDeviceBindState::Failed;
    struct Case {
        const char* name;
        unsigned deviceType;
        bool registered;
        std::optional<unsigned> scripted;
        std::vector<std::string> codes;
        // Read just for Refuses and NoNetwork, so the Ok rows leave it empty.
        const char* faultedRequest;
        Server server;
        std::vector<QVDeviceBindState> states;
        bool stored;
    };
    // Reading the second row: the device asks for a code (Code), the wrong one is typed (Wrong),
    // then the right one (Bound), and the device is stored. The row with state 3 has no codes to
    // type, so its run stops at Code with nothing stored.
    const Case cases[] = {
        { "wristband, right code", 1, true, std::nullopt, { "right" }, "", Server::Ok, { Code, Bound }, true },
        { "wristband, wrong then right code", 1, true, std::nullopt, { "wrong", "right" }, "", Server::Ok, { Code, Wrong, Bound }, true },
        { "wristband, bind refused", 1, true, std::nullopt, { "right" }, "QVBindDeviceByDeviceId", Server::Refuses, { Code, Failed }, false },
        { "wristband, bind without network", 1, true, std::nullopt, { "right" }, "QVBindDeviceByDeviceId", Server::NoNetwork, { Code, Failed }, false },
        { "wristband, state 5", 1, true, 5u, {}, "", Server::Ok, { Failed }, false },
        { "wristband, state 6", 1, true, 6u, {}, "", Server::Ok, { Failed }, false },
        { "wristband, state 3 asks for the code", 1, true, 3u, {}, "", Server::Ok, { Code }, false },
        { "wristband, unregistered, refused id", 1, false, std::nullopt, {}, "QVApplyDeviceId", Server::Refuses, { Failed }, false },
        { "scale, registration", 2, false, std::nullopt, {}, "", Server::Ok, { Bound }, true },
        { "scale, id refused", 2, false, std::nullopt, {}, "QVApplyDeviceId", Server::Refuses, { Failed }, false },
        { "scale, id without network", 2, false, std::nullopt, {}, "QVApplyDeviceId", Server::NoNetwork, { Failed }, false },
        { "scale, registered, bind refused", 2, true, std::nullopt, {}, "QVBindDeviceByDeviceId", Server::Refuses, { Failed }, false },
        { "scale, registered, bind without network", 2, true, std::nullopt, {}, "QVBindDeviceByDeviceId", Server::NoNetwork, { Failed }, false },
        { "scale, state 4 is ignored", 2, true, 4u, {}, "", Server::Ok, {}, false },
        { "scale, state 7", 2, true, 7u, {}, "", Server::Ok, { Wrong }, false },
        { "blood pressure, state 4 is ignored", 3, true, 4u, {}, "", Server::Ok, {}, false },
        { "blood pressure, state 5", 3, true, 5u, {}, "", Server::Ok, { Failed }, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The simulator, the faults and the account are renewed for each row. A device or a fault
        // left over from the row before would otherwise change what this one hears.
        JXSimulator::reset();
        server.faults().clearAll();
        login(std::string("table-user-") + test.name);
        // Taken after the login and before the binding, so the slice below holds the broadcasts of
        // this row alone.
        auto before = binds->events().size();

        char mac[18];
        // Each row gets its own address from its index and device type: row 8 with type 2 gives
        // "c4:00:00:00:08:02". The buffer fits 17 characters and the closing zero, which holds for
        // up to 100 rows and a one-digit type. The subtraction needs test to be a reference into
        // cases, not a copy.
        std::snprintf(mac, sizeof mac, "c4:00:00:00:%02d:0%u", static_cast<int>(&test - cases), test.deviceType);
        // The simulator's device type and the server's product type code are separate numberings:
        // here type 1 goes with "4", type 2 with "1" and type 3 with "8".
        const char* productCode = test.deviceType == 1 ? "4" : test.deviceType == 2 ? "1" : "8";
        // Type 3 borrows the wristband's configuration; the type and the address are overwritten
        // just below.
        JXVirtualDeviceConfig config = test.deviceType == 2 ? scale() : wristband(std::nullopt);
        config.deviceType = test.deviceType;
        config.mac = mac;
        // A registered device carries the id of its server row and goes on to the bind request.
        // One with an empty id needs QVApplyDeviceId first, which is why the unregistered rows put
        // their fault there.
        if (test.registered)
            config.deviceId = serverDevice(uppercaseString(mac), productCode, config.modelName);
        else
            config.deviceId = "";
        // Set after the login, so the fault meets the binding's requests.
        if (test.server == Server::Refuses)
            server.faults().set(test.faultedRequest, Fault::of(Fault::Kind::Code, 500, "服务器拒绝"));
        if (test.server == Server::NoNetwork)
            server.faults().set(test.faultedRequest, Fault::of(Fault::Kind::Drop));

        auto all = bindDevice(config, test.codes, test.scripted);
        std::vector<BindEvent> events(all.begin() + static_cast<long>(before), all.end());
        std::vector<QVDeviceBindState> states;
        for (auto& event : events) {
            states.push_back(event.state);
            // The recorder notes the thread as the broadcast arrives; screens may touch their
            // views from it only on the main thread.
            EXPECT_TRUE(event.onMainThread);
        }
        EXPECT_EQ(states, test.states);
        // The rows for an ignored state expect no broadcast, so there is no last event to look at.
        if (events.empty())
            continue;
        const BindEvent& last = events.back();
        if (last.state == Bound) {
            EXPECT_EQ(last.code, 200);
            ASSERT_TRUE(last.device);
            EXPECT_EQ(last.device->mac(), uppercaseString(mac));
        } else if (last.state == Failed && test.server == Server::Refuses) {
            // A refusal reaches the delegate with the server's own code and text.
            EXPECT_EQ(last.code, 500);
            EXPECT_EQ(last.msg, "服务器拒绝");
        } else if (last.state == Failed && test.server == Server::NoNetwork) {
            // Without an answer there is no server text, so the hub supplies its own message.
            EXPECT_NE(last.code, 200);
            EXPECT_EQ(last.msg, QVDeviceManager::kNetworkFailureMessage);
        } else {
            // What the device itself brought about, such as a code request, a wrong code or a
            // failure by state 5, carries no server code and stays at 0.
            EXPECT_EQ(last.code, 0);
        }
        auto bound = hub->getBoundDevices().value_or(std::vector<std::shared_ptr<QVDevice>>());
        bool stored = std::any_of(bound.begin(), bound.end(), [&](const auto& device) { return device->mac() == uppercaseString(mac); });
        EXPECT_EQ(stored, test.stored);
        // A new account has no earlier binding to the scale, so the number expected on the device
        // is 1.
        if (test.stored && test.deviceType == 2) {
            EXPECT_EQ(JXSimulator::userNumber(mac), 1) << "the server's user number went to the scale";
        }
    }
}

TEST_F(BindingFlow, TheUserNumberGoesToTheDeviceInItsLowEightBits)
{
    auto deviceId = serverDevice(kMacUpper, "1", "QV318-C");
    // The server already holds a deleted row for this user with number 300, and the new binding
    // takes that number up again. The scale keeps its low eight bits: 300 - 256 = 44.
    server.store().putDeviceUser({ { "deviceId", deviceId }, { "userId", userId }, { "userNo", 300 }, { "deleted", 1 } });
    auto events = bindDevice(scale(deviceId));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().state, QVDeviceBindState::Bound);
    EXPECT_EQ(JXSimulator::userNumber(kMac), 44);
}

// The refusal text is dropped on this callback, although the same refusal during a pairing reaches
// the delegate with its text, as BindStatesTable checks. The second half sends the same info
// without the fault and looks at what the server received.
TEST_F(BindingFlow, AFailedDeviceIdApplicationReportsNoServerMessageToItsCaller)
{
    server.faults().set("QVApplyDeviceId", Fault::of(Fault::Kind::Code, 500, "服务器拒绝"));
    QVEApplyDeviceIdInfo info;
    info.mac = kMac;
    info.productTypeCode = "2";
    std::optional<CodeMessage> refused;
    hub->applyDeviceIdWithInfo(info, [&](int code, const std::string& msg, const auto& deviceId, const auto&) {
        refused = CodeMessage { code, msg };
        EXPECT_FALSE(deviceId);
    });
    ASSERT_TRUE(settle([&] { return refused.has_value(); }));
    EXPECT_EQ(refused->code, 500);
    EXPECT_EQ(refused->msg, "");

    server.faults().clearAll();
    std::optional<std::string> given;
    // "none" stands for a missing id, so the wait still ends and the lookup in the server's store
    // fails, instead of the test running into the time limit.
    hub->applyDeviceIdWithInfo(info, [&](int, const std::string&, const auto& deviceId, const auto&) { given = deviceId.value_or("none"); });
    ASSERT_TRUE(settle([&] { return given.has_value(); }));
    EXPECT_EQ(server.store().device(*given).value_or(nlohmann::json())["mac"], kMacUpper);
    // The refused attempt may be recorded too, so the last entry is the one to read.
    auto body = sent("QVApplyDeviceId").back();
    // A one-digit product type code is padded to two digits on its way out: "2" becomes "02".
    EXPECT_EQ(body["productTypeCode"], "02");
    EXPECT_EQ(body["communicationType"], 0);
    EXPECT_FALSE(body.contains("name")) << "an empty name is left out";
}

TEST_F(BindingFlow, MissingArgumentsAreRefusedWithoutARequest)
{
    std::vector<CodeMessage> answers;
    // The answers are counted right after the calls with no settle between, so a refusal has to
    // call back before the method returns.
    auto keep = [&](int code, const std::string& msg, const auto&, const auto&) { answers.push_back({ code, msg }); };
    hub->bindDeviceWithDeviceId(std::nullopt, "1", keep);
    hub->bindDeviceWithDeviceId("1", std::nullopt, keep);
    // This method takes the user id first and the QR text second, while the one above takes the
    // device id first and the user id second.
    hub->bindingDeviceuserId("1", std::nullopt, 0, keep);
    hub->bindingDeviceuserId(std::nullopt, "QR", 0, keep);
    ASSERT_EQ(answers.size(), 4u);
    for (auto& answer : answers) {
        EXPECT_EQ(answer.code, 0);
        EXPECT_EQ(answer.msg, "参数错误");
    }
    EXPECT_TRUE(recorded("QVBindDeviceByDeviceId").empty());
    EXPECT_TRUE(recorded("QVBindDevice").empty());
}

// The server's rows are marked before they reach the store, whatever shape the lists come in.
TEST_F(BindingFlow, ABindReplyIsMarkedAndReplacesTheDevicesRows)
{
    const std::string id = "D-1";
    // Rows of the device from before: they are replaced, not merged.
    store().deviceUserWithDictionary({ { "id", "old-user" }, { "deviceId", id }, { "userId", 7 }, { "isDelete", 0 } });
    store().DeviceSettingWithDictionary({ { "id", "old-setting" }, { "deviceId", id }, { "settingClass", "JXK7SettingUnitData" }, { "isDelete", 0 } });
    store().DeviceStatusWithDictionary({ { "id", "old-status" }, { "deviceId", id }, { "isDelete", 0 } });
    // Saved before the bind, so the old rows are part of the stored state that the reply has to
    // replace.
    hub->saveDataBase();

    // The reply mixes shapes on purpose: users, settings and status are single rows, the exts a
    // list. The device has an empty mac, so its address can come from broadcastId alone, and the
    // deleted setting tests that such a row is still stored.
    server.faults().set("QVBindDeviceByDeviceId", replyFault({ { "code", 200 }, { "msg", "ok" },
        { "data", {
            { "device", { { "id", id }, { "mac", "" }, { "broadcastId", "ab:cd:ef:00:11:22" }, { "deleted", 0 }, { "productTypeCode", "4" } } },
            { "deviceUsers", { { "id", "U-1" }, { "deviceId", id }, { "userId", userId }, { "userNo", 2 }, { "deleted", 0 } } },
            { "deviceUserExts", Value::array({ { { "deviceId", id }, { "userId", userId }, { "isActive", 1 }, { "lastDataTime", 55 } } }) },
            { "deviceSettings", { { "id", "S-1" }, { "deviceId", id }, { "settingClass", "JXK7SettingUnitData" }, { "content", "{}" }, { "deleted", 1 } } },
            { "deviceStatus", { { "id", "T-1" }, { "deviceId", id }, { "battery", 90 }, { "deleted", 0 } } },
        } } }));
    auto result = bindById(id);

    EXPECT_EQ(result.code, 200);
    EXPECT_EQ(result.msg, "ok");
    ASSERT_TRUE(result.device);
    ASSERT_EQ(result.users.size(), 1u) << "a single user dictionary is a list of one";
    EXPECT_EQ(result.users[0]->userNo(), 2);

    auto device = store().deviceWithId(id);
    ASSERT_TRUE(device);
    // The empty mac is filled from broadcastId, and both end up in upper case: "ab:cd:ef:00:11:22"
    // becomes "AB:CD:EF:00:11:22".
    EXPECT_EQ(device->mac(), "AB:CD:EF:00:11:22");
    EXPECT_EQ(device->broadcastId(), "AB:CD:EF:00:11:22");
    EXPECT_EQ(device->syncFlag(), 1);
    // The server's "deleted" is stored under isDelete, and the next check makes sure the original
    // key did not come along.
    EXPECT_EQ(device->isDelete(), 0);
    EXPECT_TRUE(device->valueForKey("deleted").is_null());
    EXPECT_EQ(device->isActive(), 1) << "the active flags of the reply are applied";

    auto user = store().deviceUserWithId("U-1");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->valueForKey("syncFlag"), 1);
    // The reply names other ids, so merging by id would have left these three old rows in place.
    // They have to go because they belong to the bound device.
    EXPECT_EQ(store().deviceUserWithId("old-user"), nullptr);
    EXPECT_EQ(store().deviceSettingWithId("old-setting"), nullptr);
    EXPECT_EQ(store().deviceStatusWithId("old-status"), nullptr);

    auto setting = store().deviceSettingWithId("S-1");
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->isDelete(), 1);
    EXPECT_TRUE(setting->valueForKey("syncFlag").is_null()) << "settings and status carry no synced mark from a bind";
    auto status = store().deviceStatusWithId("T-1");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->battery(), 90);
    EXPECT_TRUE(status->valueForKey("syncFlag").is_null());
}

// The data is there and the code is 200, yet without a device the caller gets code 10 and the
// hub's own text instead of the server's "ok".
TEST_F(BindingFlow, ABindReplyWithoutItsDeviceIsInvalidData)
{
    server.faults().set("QVBindDeviceByDeviceId", replyFault({ { "code", 200 }, { "msg", "ok" }, { "data", { { "deviceUsers", Value::array() } } } }));
    auto result = bindById("D-2");
    EXPECT_EQ(result.code, 10);
    EXPECT_EQ(result.msg, "数据异常");
    EXPECT_FALSE(result.device);
}

TEST_F(BindingFlow, ABindByQrCodeIsStoredAndPulledAgain)
{
    auto deviceId = serverDevice(kMacUpper, "1", "QV318-C");
    std::optional<BindResult> result;
    // serverDevice gave the row the QR text "QR-" plus its address, which is how the server finds
    // the device. The 3 is the user number asked for; it is checked both in the request sent and
    // in the user row that comes back.
    hub->bindingDeviceuserId(std::to_string(userId), "QR-" + kMacUpper, 3, [&](int code, const std::string& msg, const auto& device, const auto& users) {
        result = BindResult { code, msg, device, users };
    });
    ASSERT_TRUE(settle([&] { return result.has_value(); }));
    EXPECT_EQ(result->code, 200);
    ASSERT_TRUE(result->device);
    EXPECT_EQ(result->device->id(), deviceId);
    ASSERT_EQ(result->users.size(), 1u);
    EXPECT_EQ(result->users[0]->userNo(), 3);
    EXPECT_EQ(sent("QVBindDevice").back()["userNo"], 3);
    // The bind is followed by a pull of everything else that changed.
    EXPECT_TRUE(settle([&] { return !NSUserDefaults::standardUserDefaults().objectForKey("VeMar" + std::to_string(userId)).is_null(); }));
}

// A single wristband is the active one; with two, the one the server has as active is.
TEST_F(BindingFlow, TheActiveWristbandIsTheOnlyOneOrTheChosenOne)
{
    const std::string secondMac = "C4:00:00:00:00:02";
    auto first = serverDevice(kMacUpper, "4", "QV657-B");
    auto second = serverDevice(secondMac, "4", "QV657-B");
    auto monitored = [] { return JXSimulator::monitoredMacs(); };
    // Reads the list anew at each call, since binding and choosing change it.
    auto isMonitored = [&](const std::string& mac) {
        auto macs = monitored();
        return std::find(macs.begin(), macs.end(), mac) != macs.end();
    };
    EXPECT_EQ(bindById(first).code, 200);
    ASSERT_TRUE(hub->getActivityDevice());
    EXPECT_EQ(hub->getActivityDevice()->id(), first);
    EXPECT_EQ(store().deviceWithId(first)->isActive(), 1);
    EXPECT_TRUE(isMonitored(kMacUpper));

    EXPECT_EQ(bindById(second).code, 200);
    // The pull that follows the bind has to land before the active device is read, so that its
    // rows cannot change the answer between the checks.
    EXPECT_TRUE(settleQuiet());
    ASSERT_TRUE(hub->getActivityDevice());
    EXPECT_EQ(hub->getActivityDevice()->id(), second) << "the server makes a newly bound wristband the active one";
    EXPECT_TRUE(isMonitored(secondMac));
    // Monitoring moves along with the active wristband: the new one is listened to and the former
    // one dropped.
    EXPECT_FALSE(isMonitored(kMacUpper));

    std::optional<int> chosen;
    // Chooses the first wristband again, so the switch is tested in the direction opposite to the
    // server's own choice.
    hub->setActiveDevice(first, [&](int code, const std::string&) { chosen = code; });
    ASSERT_TRUE(settle([&] { return chosen.has_value(); }));
    EXPECT_EQ(*chosen, 200);
    ASSERT_TRUE(hub->getActivityDevice());
    EXPECT_EQ(hub->getActivityDevice()->id(), first);
    EXPECT_TRUE(isMonitored(kMacUpper));
    EXPECT_FALSE(isMonitored(secondMac));
}

TEST_F(BindingFlow, UnbindingRemovesTheDeviceAndTheServersBinding)
{
    auto deviceId = serverDevice(kMacUpper, "1", "QV318-C");
    // Read before the bind, because the bind's pull may land before bindById returns. A mark read
    // afterwards could already be the new one, and the wait for a change would run out.
    auto pulledBefore = lastPullMark(userId);
    ASSERT_EQ(bindById(deviceId).code, 200);
    ASSERT_TRUE(store().deviceWithId(deviceId));
    ASSERT_TRUE(settlePullAfter(userId, pulledBefore));

    std::optional<CodeMessage> result;
    hub->unbindDeviceWithId(deviceId, [&](int code, const std::string& msg) { result = CodeMessage { code, msg }; });
    ASSERT_TRUE(settle([&] { return result.has_value(); }));
    EXPECT_EQ(result->code, 200);
    // Gone, or back as deleted when the pull that follows the unbind has landed already.
    auto left = store().deviceWithId(deviceId);
    EXPECT_TRUE(!left || left->isDelete() == 1);
    // Holds in either case above: a row that came back as deleted does not count as bound.
    EXPECT_TRUE(hub->getBoundDevices()->empty());
    EXPECT_FALSE(server.store().ext(deviceId, userId));
    EXPECT_EQ(sent("QVUnBindingDeviceByDeviceId").back()["userId"], std::to_string(userId));

    // A second unbind is refused by the server and changes nothing.
    result.reset();
    // result was emptied first; with the earlier answer still in it, the wait would end at once
    // and check the first unbind again.
    hub->unbindDeviceWithId(deviceId, [&](int code, const std::string& msg) { result = CodeMessage { code, msg }; });
    ASSERT_TRUE(settle([&] { return result.has_value(); }));
    EXPECT_NE(result->code, 200);
    EXPECT_EQ(result->msg, "设备未绑定");
}

// Each round stores the device under one spelling and unbinds it by the other: stored as "abc-1",
// asked for as "ABC-1", then the reverse. The row must be gone under the spelling it was stored
// with.
TEST_F(BindingFlow, UnbindingFindsUsersStoredUnderEitherSpellingOfTheId)
{
    const char* spellings[] = { "abc-1", "ABC-1" };
    for (const char* stored : spellings) {
        SCOPED_TRACE(stored);
        store().DeviceWithDictionary({ { "id", stored }, { "mac", "AA" }, { "isDelete", 0 } });
        store().deviceUserWithDictionary({ { "id", std::string("user-") + stored }, { "deviceId", stored }, { "userId", userId }, { "isDelete", 0 } });
        hub->saveDataBase();
        // These devices exist just in the local store, so the server's answer is written here. Its
        // list is empty and names no row to remove.
        server.faults().set("QVUnBindingDeviceByDeviceId", replyFault({ { "code", 200 }, { "msg", "ok" }, { "data", { { "list", Value::array() } } } }));

        std::optional<int> code;
        hub->unbindDeviceWithId(std::string(stored) == "abc-1" ? "ABC-1" : "abc-1", [&](int answer, const std::string&) { code = answer; });
        ASSERT_TRUE(settle([&] { return code.has_value(); }));
        EXPECT_EQ(*code, 200);
        EXPECT_EQ(store().deviceWithId(stored), nullptr);
    }
}

TEST_F(BindingFlow, CancellingAPairingEndsTheDevicesBinding)
{
    auto deviceId = serverDevice(kMacUpper, "4", "QV657-B");
    ASSERT_TRUE(JXSimulator::addDevice(wristband(deviceId)));
    auto device = find(kMac);
    ASSERT_TRUE(device);
    hub->pairDevice(device);
    ASSERT_TRUE(settle([&] { return !binds->events().empty(); }));
    EXPECT_EQ(binds->events().back().state, QVDeviceBindState::RandomCodeNeeded);
    // Confirms that the device shows a code before the cancellation; without this, the final check
    // would also pass for a device that had shown none.
    ASSERT_TRUE(JXSimulator::randomCode(kMac));
    hub->cancelPair(device);
    EXPECT_TRUE(settleQuiet());
    EXPECT_FALSE(JXSimulator::randomCode(kMac));
}
