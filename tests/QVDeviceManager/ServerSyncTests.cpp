/*
 * Runs the device sync between a phone store and a test server in both directions, and checks the
 * rows, the flags and the recorded requests afterwards. A row with syncFlag 0 waits to be pushed
 * and one with 1 matches the server; a pull must not overwrite the former, and a push marks rows 1
 * only after success. Pulls carry a per-user stamp kept in the user defaults. Faults set on the
 * server before a call refuse, drop, delay or hold back its answer, which lets a test act while a
 * request is outstanding. Completions write into local variables, so each test waits for them
 * before it goes on.
 */
#include "DeviceFlowFixture.h"

#include "maker-server/DeviceApi.h"

class ServerSync : public DeviceFlowTest {
protected:
    // A device bound to the user on the server.
    std::string boundOnServer(std::int64_t user, const std::string& mac, const std::string& broadcastId = "")
    {
        // The device goes in first because the server's store assigns the id that the user, ext
        // and status rows refer to.
        auto device = server.store().putDevice({ { "mac", mac }, { "broadcastId", broadcastId }, { "productTypeCode", "1" }, { "model", "QV318-C" } });
        std::string id = device["id"];
        server.store().putDeviceUser({ { "deviceId", id }, { "userId", user }, { "userNo", 1 } });
        // The last two arguments are the active flag and the last data time; a device starts out
        // inactive, and tests that need an active one call putExt again with true.
        server.store().putExt(id, user, false, 0);
        server.store().putDeviceStatus({ { "deviceId", id }, { "battery", 70 } });
        return id;
    }

    // The key ends in the user's id, so user 42 has the stamp under VeMar42 and two users never
    // share one.
    Value stamp(std::int64_t user) { return NSUserDefaults::standardUserDefaults().objectForKey("VeMar" + std::to_string(user)); }

    // Rows changed on the phone and not yet pushed.
    void unsyncedRows(const std::string& deviceId)
    {
        // The ids derive from the device's, so device D gets status T-D and setting S-D, which the
        // tests look up later. The device has isDelete 0 and the setting 1, so both values are
        // seen under the server's name. The updated and productProperties fields are filled in to
        // show that a push drops them.
        store().DeviceWithDictionary({ { "id", deviceId }, { "mac", "AA" }, { "isDelete", 0 }, { "syncFlag", 0 }, { "updated", 5 },
            { "productProperties", "[]" }, { "productTypeCode", "1" } });
        store().DeviceStatusWithDictionary({ { "id", "T-" + deviceId }, { "deviceId", deviceId }, { "battery", 50 }, { "isDelete", 0 }, { "syncFlag", 0 } });
        store().DeviceSettingWithDictionary({ { "id", "S-" + deviceId }, { "deviceId", deviceId }, { "settingClass", "JXK7SettingUnitData" },
            { "content", "{\"unit\":1}" }, { "isDelete", 1 }, { "syncFlag", 0 }, { "updated", 9 } });
        hub->saveDataBase();
    }
};

TEST_F(ServerSync, APullStoresMarkedRowsAndKeepsTheUsersStamp)
{
    // The two devices cover the address handling: a lower-case MAC without a broadcast id comes
    // back in upper case in both fields, while an empty MAC leaves both empty.
    auto lowerMac = boundOnServer(userId, "c4:aa:bb:cc:dd:ee");
    auto bare = boundOnServer(userId, "");
    server.store().putDeviceSetting({ { "id", "S-server" }, { "deviceId", lowerMac }, { "settingClass", "JXK7SettingUnitData" }, { "content", "new" },
        { "settingTime", 77 } });
    // The phone already has that setting under its own row id.
    store().DeviceSettingWithDictionary(
        { { "id", "S-local" }, { "deviceId", lowerMac }, { "settingClass", "JXK7SettingUnitData" }, { "content", "old" }, { "isDelete", 0 } });
    hub->saveDataBase();

    auto result = pull();
    EXPECT_EQ(result.code, 200);
    ASSERT_FALSE(sent("QVSyncDataFromServer").empty());
    // The earliest recorded pull is the one to look at, since any pull after a successful one
    // carries the kept stamp.
    EXPECT_EQ(sent("QVSyncDataFromServer").front()["ts"], 0) << "a user without a stamp sends 0";

    auto device = store().deviceWithId(lowerMac);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->mac(), "C4:AA:BB:CC:DD:EE");
    EXPECT_EQ(device->broadcastId(), "C4:AA:BB:CC:DD:EE");
    EXPECT_EQ(device->syncFlag(), 1);
    EXPECT_EQ(device->isDelete(), 0);
    auto empty = store().deviceWithId(bare);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->mac(), "");
    EXPECT_EQ(empty->broadcastId(), "");

    // The server's row is S-server and the phone's S-local, so the match is made on device id and
    // setting class. Matching on the row id would leave two settings of one class; instead the
    // phone's id stays and the content and time are taken over.
    auto settings = store().deviceSettingWithDeviceId(lowerMac, "JXK7SettingUnitData");
    ASSERT_EQ(settings.size(), 1u) << "the matching row is updated, none is added";
    EXPECT_EQ(settings[0]->id(), "S-local");
    EXPECT_EQ(settings[0]->content(), "new");
    EXPECT_EQ(settings[0]->settingTime(), 77);
    EXPECT_EQ(settings[0]->syncFlag(), 1);
    auto status = store().deviceStatusWithDeviceId(lowerMac);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->syncFlag(), 1);
    EXPECT_EQ(hub->getBoundDevices()->size(), 2u);

    // The next pull sends the stamp back unchanged.
    Value kept = stamp(userId);
    ASSERT_TRUE(kept.is_number_integer());
    EXPECT_GT(kept.get<long long>(), 0);
    EXPECT_EQ(pull().code, 200);
    EXPECT_EQ(sent("QVSyncDataFromServer").back()["ts"], kept);
}

TEST_F(ServerSync, AFailedPullChangesNothing)
{
    struct Case {
        const char* name;
        Fault fault;
        // 0 stands for no fixed code: anything but 200 is accepted.
        int code;
        const char* msg;
    };
    const Case cases[] = {
        { "refused", Fault::of(Fault::Kind::Code, 500, "服务器忙"), 500, "服务器忙" },
        { "no network", Fault::of(Fault::Kind::Drop), 0, QVDeviceManager::kNetworkFailureMessage },
    };
    auto deviceId = boundOnServer(userId, "C4:00:00:00:00:01");
    // Logging in may already have pulled and left a stamp, so it is compared with its earlier
    // value and not expected to be missing.
    Value before = stamp(userId);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        server.faults().set("QVSyncDataFromServer", test.fault);
        auto result = pull();
        if (test.code)
            EXPECT_EQ(result.code, test.code);
        else
            EXPECT_NE(result.code, 200);
        EXPECT_EQ(result.msg, test.msg);
        EXPECT_EQ(stamp(userId), before);
        // The device was bound on the server after the login, so finding it here would mean the
        // failed pull had stored something.
        EXPECT_EQ(store().deviceWithId(deviceId), nullptr);
    }
}

TEST_F(ServerSync, EachUserHasTheirOwnStoreAndStamp)
{
    auto first = userId;
    auto firstDevice = boundOnServer(first, "C4:00:00:00:00:01");
    ASSERT_EQ(pull().code, 200);
    ASSERT_TRUE(store().deviceWithId(firstDevice));

    // The count taken before the login is the index of the first pull made by it: with 2 recorded
    // so far, the second user's first pull is entry 2.
    auto pullsBefore = sent("QVSyncDataFromServer").size();
    auto second = login("second-user");
    ASSERT_GT(sent("QVSyncDataFromServer").size(), pullsBefore);
    EXPECT_EQ(sent("QVSyncDataFromServer")[pullsBefore]["ts"], 0) << "the first user's stamp is not the second's";
    auto secondDevice = boundOnServer(second, "C4:00:00:00:00:02");
    EXPECT_EQ(store().deviceWithId(firstDevice), nullptr);
    ASSERT_EQ(pull().code, 200);
    EXPECT_TRUE(store().deviceWithId(secondDevice));
    EXPECT_EQ(store().deviceWithId(firstDevice), nullptr);
    EXPECT_NE(stamp(first), stamp(second));

    // Going back to the first user must switch stores again, not merge them: that user's device is
    // there and the second user's is not.
    login("flow-user");
    EXPECT_TRUE(store().deviceWithId(firstDevice));
    EXPECT_EQ(store().deviceWithId(secondDevice), nullptr);
}

TEST_F(ServerSync, APullAnsweredAfterAnotherLoginStoresNothing)
{
    auto firstDevice = boundOnServer(userId, "C4:00:00:00:00:01");
    // The delay keeps the first user's answer outstanding while the second user logs in.
    server.faults().set("QVSyncDataFromServer", Fault::of(Fault::Kind::Delay, 0, {}, 0.5));
    std::optional<CodeMessage> result;
    hub->syncFromServerCompletion([&](int code, const std::string& msg) { result = CodeMessage { code, msg }; });
    auto second = login("second-user");
    // The abandoned pull must still call its completion, or its caller would wait forever. Waiting
    // here also keeps the local result alive until the callback has written to it.
    ASSERT_TRUE(settle([&] { return result.has_value(); }));
    EXPECT_NE(result->code, 200);
    EXPECT_EQ(store().deviceWithId(firstDevice), nullptr);
    EXPECT_EQ(hub->currentUserId(), std::to_string(second));
}

TEST_F(ServerSync, NothingToPushSendsNothing)
{
    ASSERT_EQ(pull().code, 200);
    // The list works only while all four members have the same signature, because the loop
    // variable takes a single type from it.
    for (auto method : { &QVDeviceManager::syncToServerCompletion, &QVDeviceManager::syncDeviceToServerCompletion,
             &QVDeviceManager::syncDeviceStatusToServerCompletion, &QVDeviceManager::syncDeviceSettingToServerCompletion }) {
        auto answers = push(method);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].code, 200);
        // The text says that no sync is needed; having nothing to send counts as success, hence
        // the 200.
        EXPECT_EQ(answers[0].msg, "无需同步");
    }
    EXPECT_TRUE(recorded("QVSyncDataToServer").empty());
}

TEST_F(ServerSync, PushedRowsGoUnderTheServersNamesAndAreMarkedSynced)
{
    auto deviceId = boundOnServer(userId, "C4:00:00:00:00:01");
    unsyncedRows(deviceId);

    auto answers = push(&QVDeviceManager::syncToServerCompletion);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 200);
    // The last recorded push is the one just made. Its rows are the server's form of the local
    // ones: isDelete becomes deleted, while updated and productProperties are left out.
    auto body = sent("QVSyncDataToServer").back();
    ASSERT_EQ(body["devices"].size(), 1u);
    auto device = body["devices"][0];
    EXPECT_EQ(device["deleted"], 0);
    EXPECT_FALSE(device.contains("isDelete"));
    EXPECT_FALSE(device.contains("updated"));
    EXPECT_FALSE(device.contains("productProperties"));
    EXPECT_TRUE(device.contains("deviceType")) << "the combined push keeps the device type";
    ASSERT_EQ(body["deviceSettings"].size(), 1u);
    EXPECT_EQ(body["deviceSettings"][0]["deleted"], 1);
    EXPECT_FALSE(body["deviceSettings"][0].contains("updated"));
    ASSERT_EQ(body["deviceStatus"].size(), 1u);
    // The answer to the combined push marks the rows of all three tables, not just the devices.
    EXPECT_EQ(store().deviceWithId(deviceId)->syncFlag(), 1);
    EXPECT_EQ(store().deviceStatusWithId("T-" + deviceId)->syncFlag(), 1);
    EXPECT_EQ(store().deviceSettingWithId("S-" + deviceId)->syncFlag(), 1);
    // The content must survive on both sides, since marking a row as synced may change only its
    // flag.
    EXPECT_EQ(store().deviceSettingWithId("S-" + deviceId)->content(), "{\"unit\":1}");
    EXPECT_EQ(server.store().deviceSetting("S-" + deviceId).value_or(nlohmann::json())["content"], "{\"unit\":1}");

    // A single device push also leaves out the device type.
    store().deviceWithId(deviceId)->setSyncFlag(0);
    // Only the device was set back to 0, so it is the one row waiting; the status and the setting
    // are still marked from the push above.
    answers = push(&QVDeviceManager::syncDeviceToServerCompletion);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 200);
    body = sent("QVSyncDataToServer").back();
    EXPECT_FALSE(body["devices"][0].contains("deviceType"));
    EXPECT_FALSE(body.contains("deviceSettings"));
}

TEST_F(ServerSync, AFailedPushLeavesTheRowsUnsynced)
{
    struct Case {
        const char* name;
        Push method;
        Fault fault;
        int code; // 0: the failure's own code
        const char* msg;
    };
    // The expected answers differ by push. Those for a single table give a fixed failure text,
    // with 0 when the server refuses and 10000 without a network, so the server's 500 and "busy"
    // do not reach the caller. The combined push passes both through.
    const Case cases[] = {
        { "status push answered 500", &QVDeviceManager::syncDeviceStatusToServerCompletion, Fault::of(Fault::Kind::Code, 500, "busy"), 0, "失败" },
        { "status push without network", &QVDeviceManager::syncDeviceStatusToServerCompletion, Fault::of(Fault::Kind::Drop), 10000, "失败" },
        { "device push without network", &QVDeviceManager::syncDeviceToServerCompletion, Fault::of(Fault::Kind::Drop), 10000, "失败" },
        { "combined push answered 500", &QVDeviceManager::syncToServerCompletion, Fault::of(Fault::Kind::Code, 500, "busy"), 500, "busy" },
        { "combined push without network", &QVDeviceManager::syncToServerCompletion, Fault::of(Fault::Kind::Drop), -1,
            QVDeviceManager::kNetworkFailureMessage },
    };
    auto deviceId = boundOnServer(userId, "C4:00:00:00:00:01");
    // The rows are made once for all the cases. That works because a failed push leaves them
    // waiting; if one case marked them, the next would find nothing to send and answer 200.
    unsyncedRows(deviceId);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        server.faults().set("QVSyncDataToServer", test.fault);
        auto answers = push(test.method);
        ASSERT_EQ(answers.size(), 1u) << "the completion hears once";
        // A code of 0 or more is compared exactly, 0 included; -1 accepts anything but 200.
        if (test.code >= 0)
            EXPECT_EQ(answers[0].code, test.code);
        else
            EXPECT_NE(answers[0].code, 200);
        EXPECT_EQ(answers[0].msg, test.msg);
        // Both rows are checked in each case, also when the push under test carries just one of
        // the tables.
        EXPECT_EQ(store().deviceStatusWithId("T-" + deviceId)->syncFlag(), 0);
        EXPECT_EQ(store().deviceWithId(deviceId)->syncFlag(), 0);
    }
}

TEST_F(ServerSync, ARowEditedWhileThePushIsUnderWayGoesWithTheNextPush)
{
    auto deviceId = boundOnServer(userId, "C4:00:00:00:00:01");
    unsyncedRows(deviceId);
    // This second setting is not edited during the push, so it shows that an edit holds back its
    // own row only.
    store().DeviceSettingWithDictionary({ { "id", "S-other" }, { "deviceId", deviceId }, { "settingClass", "JXK7SettingLanguageData" },
        { "content", "{\"language\":1}" }, { "isDelete", 0 }, { "syncFlag", 0 } });
    hub->saveDataBase();
    // The delayed answer keeps the push open long enough for the edit to fall between sending and
    // answering.
    server.faults().set("QVSyncDataToServer", Fault::of(Fault::Kind::Delay, 0, {}, 0.5));

    std::optional<CodeMessage> result;
    hub->syncDeviceSettingToServerCompletion([&](int code, const std::string& msg) { result = CodeMessage { code, msg }; });
    // The push takes its rows on the main queue and sends them; the edit comes while they are on their way.
    ASSERT_TRUE(RunLoop::main().runUntil([] { return ServerCommunicationManager::GetServerCommunication()->sendedTaskCount() > 0; }, 10));
    store().deviceSettingWithId("S-" + deviceId)->setContent("{\"unit\":2}");
    hub->saveDataBase();
    ASSERT_TRUE(settle([&] { return result.has_value(); }));
    // The push still reports success, although one of its rows stays unsynced.
    EXPECT_EQ(result->code, 200);

    EXPECT_EQ(store().deviceSettingWithId("S-other")->syncFlag(), 1);
    // The answer confirms {"unit":1} while the store now holds {"unit":2}. Marking the row by its
    // id alone would set the flag to 1, and the newer content would never be pushed.
    auto edited = store().deviceSettingWithId("S-" + deviceId);
    EXPECT_EQ(edited->syncFlag(), 0);
    EXPECT_EQ(edited->content(), "{\"unit\":2}") << "the edit is not overwritten by what was sent";

    server.faults().clearAll();
    auto answers = push(&QVDeviceManager::syncDeviceSettingToServerCompletion);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 200);
    auto body = sent("QVSyncDataToServer").back();
    // Only the edited row goes out, because S-other was marked by the first push.
    ASSERT_EQ(body["deviceSettings"].size(), 1u);
    EXPECT_EQ(body["deviceSettings"][0]["content"], "{\"unit\":2}");
    EXPECT_EQ(store().deviceSettingWithId("S-" + deviceId)->syncFlag(), 1);
}

TEST_F(ServerSync, APullLeavesRowsNotYetPushedAsTheyAreAndThePushSendsThem)
{
    auto deviceId = boundOnServer(userId, "C4:00:00:00:00:07");
    // The server has older versions of the same rows; the phone changed them and has not pushed.
    server.store().putDeviceStatus({ { "id", "T-" + deviceId }, { "deviceId", deviceId }, { "battery", 90 } });
    // The status on the server shares its id with the phone's, but this setting has another id, so
    // the phone's row must be protected when matched by device and class as well.
    server.store().putDeviceSetting({ { "id", "S-server" }, { "deviceId", deviceId }, { "settingClass", "JXK7SettingUnitData" },
        { "content", "{\"unit\":0}" }, { "settingTime", 1 } });
    // Name and active flag both differ from the server's copy, where the device is inactive, so an
    // overwrite by the pull would show in either.
    store().DeviceWithDictionary({ { "id", deviceId }, { "mac", "C4:00:00:00:00:07" }, { "name", "mine" }, { "isActive", 1 }, { "isDelete", 0 },
        { "syncFlag", 0 } });
    store().DeviceStatusWithDictionary({ { "id", "T-" + deviceId }, { "deviceId", deviceId }, { "battery", 50 }, { "isDelete", 0 }, { "syncFlag", 0 } });
    store().DeviceSettingWithDictionary({ { "id", "S-local" }, { "deviceId", deviceId }, { "settingClass", "JXK7SettingUnitData" },
        { "content", "{\"unit\":1}" }, { "isDelete", 0 }, { "syncFlag", 0 } });
    hub->saveDataBase();

    ASSERT_EQ(pull().code, 200);
    auto device = store().deviceWithId(deviceId);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->name(), "mine");
    EXPECT_EQ(device->isActive(), 1);
    EXPECT_EQ(device->syncFlag(), 0);
    auto status = store().deviceStatusWithId("T-" + deviceId);
    ASSERT_TRUE(status);
    // The server says 90 and the phone 50; the pull leaves 50 and the push further down sends it.
    EXPECT_EQ(status->battery(), 50);
    EXPECT_EQ(status->syncFlag(), 0);
    auto settings = store().deviceSettingWithDeviceId(deviceId, "JXK7SettingUnitData");
    // A single row shows that S-server was neither merged into the phone's setting nor added
    // beside it.
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0]->id(), "S-local");
    EXPECT_EQ(settings[0]->content(), "{\"unit\":1}");
    EXPECT_EQ(settings[0]->syncFlag(), 0);
    EXPECT_TRUE(store().deviceUserWithUserId(userId)) << "rows the phone did not change come as usual";

    auto answers = push(&QVDeviceManager::syncToServerCompletion);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, 200);
    auto body = sent("QVSyncDataToServer").back();
    ASSERT_EQ(body["devices"].size(), 1u);
    EXPECT_EQ(body["devices"][0]["name"], "mine");
    ASSERT_EQ(body["deviceStatus"].size(), 1u);
    EXPECT_EQ(body["deviceStatus"][0]["battery"], 50);
    ASSERT_EQ(body["deviceSettings"].size(), 1u);
    EXPECT_EQ(body["deviceSettings"][0]["content"], "{\"unit\":1}");
    // With the push confirmed, nothing is left waiting in the three tables.
    EXPECT_TRUE(store().getNosyncDevice().empty());
    EXPECT_TRUE(store().getNosyncDeviceStatus().empty());
    EXPECT_TRUE(store().getNosyncDeviceSetting().empty());
}

TEST_F(ServerSync, APullSentBeforeAnAnswerAboutTheDevicesIsSentAgain)
{
    struct Case {
        const char* name;
        // The user's change, which the server confirms while the pull is under way.
        std::function<void(const std::string& first, const std::string& second, std::optional<CodeMessage>& result)> change;
        // Runs after the pull has completed, so it judges the state the store ends up in.
        std::function<void(const std::string& first, const std::string& second)> check;
    };
    const Case cases[] = {
        { "the other device made the active one",
            [&](const std::string&, const std::string& second, std::optional<CodeMessage>& result) {
                // The inner lambda refers to the caller's variable behind the result parameter,
                // not to the parameter itself, so it may run after this function has returned. The
                // loop waits for it before that variable goes out of scope.
                hub->setActiveDevice(second, [&result](int code, const std::string& msg) { result = CodeMessage { code, msg }; });
            },
            [&](const std::string& first, const std::string& second) {
                EXPECT_EQ(store().deviceWithId(first)->isActive(), 0);
                EXPECT_EQ(store().deviceWithId(second)->isActive(), 1);
            } },
        { "the active device unbound",
            [&](const std::string& first, const std::string&, std::optional<CodeMessage>& result) {
                hub->unbindDeviceWithId(first, [&result](int code, const std::string& msg) { result = CodeMessage { code, msg }; });
            },
            [&](const std::string& first, const std::string& second) {
                auto unbound = store().deviceWithId(first);
                // Two outcomes are accepted: the row is gone, or it is kept with isDelete 1.
                EXPECT_TRUE(!unbound || unbound->isDelete() == 1) << "the unbound device does not come back";
                for (const auto& device : hub->getBoundDevices().value_or(std::vector<std::shared_ptr<QVDevice>>()))
                    EXPECT_NE(device->id(), first);
                EXPECT_TRUE(store().deviceWithId(second));
            } },
    };
    // Counts on across the cases so that no address repeats: the first case uses endings 01 and
    // 02, the second 03 and 04.
    int macs = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto first = boundOnServer(userId, "C4:00:00:00:01:0" + std::to_string(++macs));
        auto second = boundOnServer(userId, "C4:00:00:00:01:0" + std::to_string(++macs));
        // Both changes start from the first device being active, so the server's flag is set and
        // pulled before anything else happens.
        server.store().putExt(first, userId, true, 0);
        ASSERT_EQ(pull().code, 200);
        ASSERT_EQ(store().deviceWithId(first)->isActive(), 1);

        // The server reads the devices for the next pull now and answers it once the change
        // has landed.
        Value devices = Value::array(), users = Value::array();
        // This snapshot must be taken before the change. It still has the first device bound and
        // active, which is what an outdated answer would bring back.
        for (const auto& id : { first, second }) {
            devices.push_back(DeviceApi::deviceForUser(server.store(), server.store().device(id).value(), userId, server.httpsUrl()));
            for (const auto& user : server.store().deviceUsers(id))
                users.push_back(user);
        }
        Fault late;
        // The pull gets this prepared reply instead of the server's current data, and the gate
        // holds it until it is opened. With times at 1 only the next pull is affected, so the
        // repeated one reads the server's real state.
        late.kind = Fault::Kind::Reply;
        late.gate = std::make_shared<FaultGate>();
        late.times = 1;
        // The reply repeats the stamp the phone already has, so the outdated answer does not move
        // it forward.
        late.reply = { { "code", 200 }, { "msg", "success" },
            { "data", { { "devices", devices }, { "deviceUsers", users }, { "maxTs", stamp(userId) } } } };
        server.faults().set("QVSyncDataFromServer", late);
        // The held pull and its repeat make two more requests, so with 3 recorded here at least 5
        // are expected at the end.
        auto pullsBefore = recorded("QVSyncDataFromServer").size();
        std::optional<CodeMessage> pulled;
        hub->syncFromServerCompletion([&](int code, const std::string& msg) { pulled = CodeMessage { code, msg }; });

        std::optional<CodeMessage> changed;
        test.change(first, second, changed);
        ASSERT_TRUE(settle([&] { return changed.has_value(); }));
        ASSERT_EQ(changed->code, 200);
        // Without this check the test could pass with the pull finished before the change, and the
        // overlap would never have been tried.
        ASSERT_FALSE(pulled.has_value()) << "the late pull had not landed yet";
        // Opened only after the change is confirmed, so the outdated reply lands on a store that
        // already holds the newer state.
        late.gate->open();
        ASSERT_TRUE(settle([&] { return pulled.has_value(); }));
        EXPECT_EQ(pulled->code, 200);
        EXPECT_GE(recorded("QVSyncDataFromServer").size(), pullsBefore + 2) << "the late pull is sent again";
        test.check(first, second);
    }
}

TEST_F(ServerSync, TheLastUploadTimeAppliesTheServersActiveFlags)
{
    auto deviceId = boundOnServer(userId, "C4:00:00:00:00:01");
    ASSERT_EQ(pull().code, 200);
    // Changed on the server after the pull, so the phone's copy is still inactive and the new
    // values can come only from the call below.
    server.store().putExt(deviceId, userId, true, 1234);

    // The optional tells a completion that has not been called from one called with false and no
    // device.
    std::optional<std::pair<bool, std::shared_ptr<Device>>> result;
    hub->syncDeviceLastUploadTime(deviceId, [&](bool success, const std::shared_ptr<Device>& device) { result.emplace(success, device); });
    ASSERT_TRUE(settle([&] { return result.has_value(); }));
    EXPECT_TRUE(result->first);
    ASSERT_TRUE(result->second);
    EXPECT_EQ(result->second->id(), deviceId);
    EXPECT_EQ(result->second->isActive(), 1);
    EXPECT_EQ(result->second->valueForKey("lastDataTime"), 1234);

    server.faults().set("QVGetDeviceLastUploadTime", Fault::of(Fault::Kind::Drop));
    // Without the reset the wait below would end at once on the first call's result.
    result.reset();
    hub->syncDeviceLastUploadTime(deviceId, [&](bool success, const std::shared_ptr<Device>& device) { result.emplace(success, device); });
    ASSERT_TRUE(settle([&] { return result.has_value(); }));
    EXPECT_FALSE(result->first);
    // No device is handed over on failure, even though the store still has it from the pull.
    EXPECT_FALSE(result->second);
}
