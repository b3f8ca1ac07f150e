// The device requests as the framework's hub sends them, against the server's state.
#include "MakerClient.h"

#include "maker-server/MakerServer.h"

#include <gtest/gtest.h>

namespace {

// Shared setup for the device tests. GoogleTest builds a new object of this class for each test,
// so a test starts with its own server, client and logged-in account. Tests send requests as that
// account through send(), then check either the reply or the row that server.store() holds.
class DeviceFlowTest : public ::testing::Test {
protected:
    // The steps depend on each other: the client can log in once the server runs, and the user id
    // comes from the login's data. A failed ASSERT here makes GoogleTest skip the test body, so
    // the tests may rely on token and userId being set.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        nlohmann::json data;
        token = client.login("flow-user", &data);
        ASSERT_FALSE(token.empty());
        // The login gives the id as a number, but the bind requests carry it as text, so it is
        // kept as a string. Tests that look into the store turn it back with std::stol.
        userId = std::to_string(data["userId"].get<long>());
    }

    // Sends as the fixture's user and expects HTTP 200 even when the server refuses, because a
    // refusal of these requests is told by "code" in the body. Tests that need another account, or
    // no login, call client.send directly.
    nlohmann::json send(const std::string& name, const nlohmann::json& body)
    {
        auto reply = client.send(name, body, token);
        EXPECT_EQ(reply.status, 200) << name;
        return reply.json;
    }

    // Registers a device by its MAC and returns the id the server gave it. The device is not bound
    // to a user yet; tests do that as a separate step. The check is an EXPECT because ASSERT
    // macros work only in functions that return void.
    std::string applyDeviceId(const std::string& mac, const std::string& type = "01")
    {
        auto reply = send("QVApplyDeviceId", { { "mac", mac }, { "hardwareVersion", "H1" }, { "softwareVersion", "V104" }, { "venderId", "QV" },
                                                 { "communicationType", 4 }, { "model", "QV657" }, { "productTypeCode", type } });
        EXPECT_EQ(reply["code"], 200);
        return reply["data"]["deviceId"];
    }

    // Must stay above client: members are built in the order of declaration and destroyed in
    // reverse, so the client is made from a live server and goes away before it.
    MakerServer server;
    MakerClient client { server };
    std::string token;
    std::string userId;
};

} // namespace

TEST_F(DeviceFlowTest, ApplyingTwiceForOneMacGivesOneDevice)
{
    // The MAC goes in as lower case and comes back as upper case. The next request sends the
    // upper-case form, so the two match only because the server brings MACs to one form.
    auto first = send("QVApplyDeviceId", { { "mac", "aa:bb:cc:dd:ee:01" }, { "productTypeCode", "01" }, { "model", "QV657" } });
    ASSERT_EQ(first["code"], 200);
    EXPECT_EQ(first["data"]["mac"], "AA:BB:CC:DD:EE:01");
    // Carries only the MAC and a newer version. The known device is found and its softwareVersion
    // becomes V105; no second device is made.
    auto again = send("QVApplyDeviceId", { { "mac", "AA:BB:CC:DD:EE:01" }, { "softwareVersion", "V105" } });
    EXPECT_EQ(again["data"]["deviceId"], first["data"]["deviceId"]);
    auto device = server.store().device(first["data"]["deviceId"]).value();
    // The request said "01", yet the stored row says "4": the type is translated on the way in, so
    // do not expect to read back what was sent.
    EXPECT_EQ(device["productTypeCode"], "4") << "a wristband is product type 4";
    EXPECT_EQ(device["softwareVersion"], "V105");
    EXPECT_EQ(send("QVApplyDeviceId", { { "model", "QV657" } })["code"], 400);

    // This request names a device by thirdDeviceId instead of the MAC. Sending T-9 again with no
    // other field must lead to the same deviceId.
    auto third = send("QVApplyThirdDeviceId", { { "thirdDeviceId", "T-9" }, { "mac", "" }, { "hardwareVersion", "" }, { "softwareVersion", "" } });
    EXPECT_EQ(third["code"], 200);
    EXPECT_EQ(send("QVApplyThirdDeviceId", { { "thirdDeviceId", "T-9" } })["data"]["deviceId"], third["data"]["deviceId"]);
}

TEST_F(DeviceFlowTest, BindReplyCarriesTheDeviceItsUsersAndSettings)
{
    auto deviceId = applyDeviceId("aa:00:00:00:00:01");
    auto reply = send("QVBindDeviceByDeviceId", { { "deviceId", deviceId }, { "userId", userId } });
    ASSERT_EQ(reply["code"], 200);
    // A reference into reply, so reply has to outlive it.
    auto& data = reply["data"];
    EXPECT_EQ(data["device"]["id"], deviceId);
    EXPECT_EQ(data["device"]["mac"], "AA:00:00:00:00:01");
    EXPECT_EQ(data["device"]["deleted"], 0);
    ASSERT_EQ(data["deviceUsers"].size(), 1u);
    // The id was sent as text but comes back as a number, hence the std::stol.
    EXPECT_EQ(data["deviceUsers"][0]["userId"], std::stol(userId));
    EXPECT_EQ(data["deviceUsers"][0]["userNo"], 1);
    ASSERT_EQ(data["deviceUserExts"].size(), 1u);
    EXPECT_EQ(data["deviceUserExts"][0]["deviceId"], deviceId);
    EXPECT_TRUE(data["deviceSettings"].is_array());
    EXPECT_TRUE(data["deviceStatus"].is_object()) << "the one status row comes as an object";

    // The second account binds with its own token, since a bind for somebody else's user id is
    // refused with 403. It gives no userNo, and because 1 is taken it gets 2.
    nlohmann::json other;
    auto otherToken = client.login("second-user", &other);
    auto shared = client.send("QVBindDeviceByDeviceId", { { "deviceId", deviceId }, { "userId", std::to_string(other["userId"].get<long>()) } }, otherToken).json;
    EXPECT_EQ(shared["data"]["deviceUsers"].size(), 2u);
    EXPECT_EQ(shared["data"]["deviceUsers"][1]["userNo"], 2) << "the next free slot";
}

TEST_F(DeviceFlowTest, BindRefusals)
{
    // The device is registered but never bound in this test. That is what lets the unbind and
    // activate cases reach 1002 instead of succeeding.
    auto deviceId = applyDeviceId("aa:00:00:00:00:02");
    struct Case {
        const char* what;
        const char* name;
        nlohmann::json body;
        int code;
    };
    // The codes tell the refusals apart: 1001 for a device or QR code that is not known, 1002 for
    // a device the user has not bound, 403 for another user's id and 400 for a missing field. No
    // case changes what a later one relies on.
    const Case cases[] = {
        { "unknown device", "QVBindDeviceByDeviceId", { { "deviceId", "404" }, { "userId", userId } }, 1001 },
        { "someone else's user id", "QVBindDeviceByDeviceId", { { "deviceId", deviceId }, { "userId", "1" } }, 403 },
        { "no user id", "QVBindDeviceByDeviceId", { { "deviceId", deviceId } }, 400 },
        { "unknown QR code", "QVBindDevice", { { "qrcode", "none" }, { "userId", userId }, { "userNo", 0 } }, 1001 },
        { "unbind what is not bound", "QVUnBindingDeviceByDeviceId", { { "deviceId", deviceId }, { "userId", userId } }, 1002 },
        { "activate what is not bound", "QVSetActiveDevice", { { "deviceId", deviceId }, { "userId", userId } }, 1002 },
    };
    for (auto& c : cases)
        EXPECT_EQ(send(c.name, c.body)["code"], c.code) << c.what;
}

TEST_F(DeviceFlowTest, QrBindTakesTheGivenUserNumber)
{
    // A QR code cannot be set through applyDeviceId, so the device is registered through the
    // control interface, with the code that the bind below looks up.
    client.control("POST", "/devices", R"({"qrcode": "QR-77", "mac": "cc:00:00:00:00:07", "model": "QV-S1", "productTypeCode": "2"})");
    // Asks for slot 3 although no slot is taken. A bind by device id would give 1 here, so the 3
    // in the reply shows that the requested number is used.
    auto reply = send("QVBindDevice", { { "qrcode", "QR-77" }, { "userId", userId }, { "userNo", 3 } });
    ASSERT_EQ(reply["code"], 200);
    EXPECT_EQ(reply["data"]["deviceUsers"][0]["userNo"], 3);
}

TEST_F(DeviceFlowTest, ActiveDeviceAndUnbindReplyWithTheUsersList)
{
    auto first = applyDeviceId("aa:00:00:00:00:11");
    auto second = applyDeviceId("aa:00:00:00:00:12");
    send("QVBindDeviceByDeviceId", { { "deviceId", first }, { "userId", userId } });
    send("QVBindDeviceByDeviceId", { { "deviceId", second }, { "userId", userId } });

    // Gives the isActive value of the device's row, or -1 when the list has no such row. This
    // keeps "listed but not active" (0) apart from "no longer listed" (-1), which the unbind check
    // below needs.
    auto activeOf = [](const nlohmann::json& list, const std::string& deviceId) {
        for (auto& row : list) {
            if (row["deviceId"] == deviceId)
                return row["isActive"].get<int>();
        }
        return -1;
    };
    // Activation is tried on the second device and then on the first. Each time the other one must
    // drop to 0, so one device at most is active and the order of binding does not decide which.
    auto active = send("QVSetActiveDevice", { { "deviceId", second }, { "userId", userId } });
    EXPECT_EQ(activeOf(active["data"]["list"], second), 1);
    EXPECT_EQ(activeOf(active["data"]["list"], first), 0);
    active = send("QVSetActiveDevice", { { "deviceId", first }, { "userId", userId } });
    EXPECT_EQ(activeOf(active["data"]["list"], first), 1);
    EXPECT_EQ(activeOf(active["data"]["list"], second), 0);

    auto last = send("QVGetDeviceLastUploadTime", { { "deviceId", first }, { "userId", userId } });
    EXPECT_EQ(last["data"]["isActive"], 1);

    auto unbound = send("QVUnBindingDeviceByDeviceId", { { "deviceId", first }, { "userId", userId } });
    ASSERT_EQ(unbound["code"], 200);
    // -1 means the row is gone from the list; the size of 1 in the next check shows that the other
    // device stayed.
    EXPECT_EQ(activeOf(unbound["data"]["list"], first), -1);
    EXPECT_EQ(unbound["data"]["list"].size(), 1u);
    // For a device that is no longer bound the request still succeeds, with nothing in data. The
    // json empty() is true for null as well as for an empty object or array.
    EXPECT_TRUE(send("QVGetDeviceLastUploadTime", { { "deviceId", first }, { "userId", userId } })["data"].empty());
}

TEST_F(DeviceFlowTest, PullSendsWhatChangedSinceTheStamp)
{
    auto deviceId = applyDeviceId("aa:00:00:00:00:21");
    send("QVBindDeviceByDeviceId", { { "deviceId", deviceId }, { "userId", userId } });

    // A stamp of 0 asks for everything the user has. The maxTs in the reply is the stamp to send
    // with the next pull.
    auto full = send("QVSyncDataFromServer", { { "ts", 0 } });
    ASSERT_EQ(full["code"], 200);
    ASSERT_EQ(full["data"]["devices"].size(), 1u);
    EXPECT_EQ(full["data"]["deviceUsers"].size(), 1u);
    EXPECT_EQ(full["data"]["deviceStatus"].size(), 1u);
    auto stamp = full["data"]["maxTs"].get<std::int64_t>();
    EXPECT_GT(stamp, 0);

    // Pulling with the stamp just received must bring no rows, so a row changed exactly at the
    // stamp is not sent again. With nothing new, maxTs stays where it was.
    auto nothing = send("QVSyncDataFromServer", { { "ts", stamp } });
    EXPECT_TRUE(nothing["data"]["devices"].empty());
    EXPECT_TRUE(nothing["data"]["deviceUsers"].empty());
    EXPECT_EQ(nothing["data"]["maxTs"], stamp);

    send("QVUnBindingDeviceByDeviceId", { { "deviceId", deviceId }, { "userId", userId } });
    // Uses the old stamp again. The unbind has to give the row a later stamp than that; otherwise
    // the phone would never learn that the device is gone.
    auto afterUnbind = send("QVSyncDataFromServer", { { "ts", stamp } });
    ASSERT_EQ(afterUnbind["data"]["devices"].size(), 1u);
    EXPECT_EQ(afterUnbind["data"]["devices"][0]["deleted"], 1) << "the unbound device reaches the phone as deleted";
    EXPECT_GT(afterUnbind["data"]["maxTs"].get<std::int64_t>(), stamp);
}

TEST_F(DeviceFlowTest, PushedRowsReachTheNextPull)
{
    auto deviceId = applyDeviceId("aa:00:00:00:00:31");
    send("QVBindDeviceByDeviceId", { { "deviceId", deviceId }, { "userId", userId } });
    // Taken after the bind and before the push, so the pull further down holds only what the push
    // changed.
    auto stamp = send("QVSyncDataFromServer", { { "ts", 0 } })["data"]["maxTs"].get<std::int64_t>();

    // content is JSON kept as text inside a string, and it is compared as text below. syncFlag is
    // there to show that the server drops it.
    nlohmann::json setting { { "id", "0123456789abcdef0123456789abcdef" }, { "deviceId", deviceId }, { "settingClass", "NoDisturbModeCfg" },
        { "content", R"({"isOpen":true})" }, { "settingTime", 1750000000000 }, { "deleted", 0 }, { "syncFlag", 0 }, { "created", 1750000000000 } };
    nlohmann::json device { { "id", deviceId }, { "softwareVersion", "V105" }, { "deleted", 0 }, { "deviceType", 6 } };
    // Braces around a single object make an array of one, which is the form the request wants for
    // its lists.
    auto pushed = send("QVSyncDataToServer", { { "devices", { device } }, { "deviceSettings", { setting } }, { "deviceStatus", nlohmann::json::array() } });
    ASSERT_EQ(pushed["code"], 200);

    auto pulled = send("QVSyncDataFromServer", { { "ts", stamp } });
    ASSERT_EQ(pulled["data"]["deviceSettings"].size(), 1u);
    auto& row = pulled["data"]["deviceSettings"][0];
    EXPECT_EQ(row["content"], R"({"isOpen":true})");
    EXPECT_FALSE(row.contains("syncFlag")) << "the phone's own marks stay on the phone";
    ASSERT_EQ(pulled["data"]["devices"].size(), 1u);
    EXPECT_EQ(pulled["data"]["devices"][0]["softwareVersion"], "V105");
    // deviceType was pushed with the value 6 but does not come back, while softwareVersion from
    // the same row does.
    EXPECT_FALSE(pulled["data"]["devices"][0].contains("deviceType"));

    // The innermost pairs form an object and the braces around it a one-element array. The reply
    // is 200 although the row is not stored, so the check on the store is the one that proves the
    // skip.
    auto stranger = send("QVSyncDataToServer", { { "deviceSettings", { { { "id", "x" }, { "deviceId", "not-mine" } } } } });
    EXPECT_EQ(stranger["code"], 200) << "rows of devices the user does not hold are skipped";
    EXPECT_FALSE(server.store().deviceSetting("x"));
    // A list that is not an array refuses the request, unlike a row of a foreign device, which is
    // passed over silently.
    EXPECT_EQ(send("QVSyncDataToServer", { { "devices", "none" } })["code"], 400);
    EXPECT_EQ(send("QVSyncDataToServer", { { "deviceStatus", { { { "deviceId", deviceId } } } } })["code"], 400) << "rows need an id";
}

TEST_F(DeviceFlowTest, ADevicePushedAsDeletedEndsOnlyThatUsersBinding)
{
    auto deviceId = applyDeviceId("aa:00:00:00:00:35");
    send("QVBindDeviceByDeviceId", { { "deviceId", deviceId }, { "userId", userId } });
    nlohmann::json other;
    auto otherToken = client.login("sharing-user", &other);
    auto otherId = std::to_string(other["userId"].get<long>());
    // Sent with the other user's token so that both accounts hold the device before one of them
    // gives it up.
    client.send("QVBindDeviceByDeviceId", { { "deviceId", deviceId }, { "userId", otherId } }, otherToken);

    // The row says deleted = 1 for a device that two users share. The flag must end the sender's
    // binding and leave the device itself alone, so the two pulls below give different values for
    // the same device.
    ASSERT_EQ(send("QVSyncDataToServer", { { "devices", { { { "id", deviceId }, { "deleted", 1 } } } } })["code"], 200);
    auto mine = send("QVSyncDataFromServer", { { "ts", 0 } })["data"]["devices"];
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]["deleted"], 1);
    auto theirs = client.send("QVSyncDataFromServer", { { "ts", 0 } }, otherToken).json["data"]["devices"];
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0]["deleted"], 0) << "the other user still has the device";
}

TEST_F(DeviceFlowTest, MeasurementUploadsAreStoredPerUser)
{
    auto deviceId = applyDeviceId("aa:00:00:00:00:41");
    send("QVBindDeviceByDeviceId", { { "deviceId", deviceId }, { "userId", userId } });
    nlohmann::json steps = nlohmann::json::array({ { { "id", "s1" }, { "deviceId", deviceId }, { "step", "100" } }, { { "id", "s2" }, { "deviceId", deviceId }, { "step", "250" } } });
    ASSERT_EQ(send("QVUploadBraceletStep", { { "list", steps } })["code"], 200);
    ASSERT_EQ(send("QVUploadBpData", { { "systolicPressure", 120 }, { "diastolicPressure", 80 }, { "deviceId", deviceId } })["code"], 200);

    // Measurements are filed under the name of the request that brought them and the user who sent
    // them. The blood pressure lookup below leaves out the user and goes by the request name
    // alone.
    auto stored = server.store().measurements("QVUploadBraceletStep", std::stol(userId));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1]["step"], "250");
    EXPECT_EQ(server.store().measurements("QVUploadBpData").at(0)["systolicPressure"], 120);
    // The two uploads above must have moved the last data time off 0.
    EXPECT_GT(send("QVGetDeviceLastUploadTime", { { "deviceId", deviceId }, { "userId", userId } })["data"]["lastDataTime"].get<std::int64_t>(), 0);

    struct Case {
        const char* name;
        nlohmann::json body;
    };
    // Each body is wrong in its own way: the sleep request wants its records under
    // "sleepOriginRecords" and not "list", the heart rate list is a string, and the weight list
    // holds numbers where records belong.
    const Case refusals[] = {
        { "QVUploadBraceletSleep", { { "list", steps } } },
        { "QVSyncHeartRate", { { "heartRateList", "x" } } },
        { "QVUploadBtDeviceWeight", { { "recordList", { 1, 2 } } } },
    };
    for (auto& c : refusals)
        EXPECT_EQ(send(c.name, c.body)["code"], 400) << c.name;
}

namespace {

// Each upload with records as the framework sends them; record(i, sent) is the i-th record on
// its sent-th sending (a resend carries fresh "created" and "updated" stamps).
struct RepeatCase {
    // Serves twice: as the request to send and as the name under which the store files its
    // records.
    const char* name;
    const char* listKey; // empty: the body is the one record
    // A plain function pointer, so the lambdas in the table must not capture anything.
    nlohmann::json (*record)(int i, int sent);
};

// Gives a distinct time for each i, for example "2026-12-12 02:00:00" for 2. Keep i between 0 and
// 9: the zero in front is fixed, so 10 would give "010".
std::string hour(int i)
{
    return "2026-12-12 0" + std::to_string(i) + ":00:00";
}

// In each entry i changes the field that identifies the record, while sent changes only fields
// that must not count towards its identity. The test below picks entries 0 and 2 by index, so add
// new ones at the end.
const RepeatCase kRepeats[] = {
    { "QVUploadBraceletStep", "list", [](int i, int sent) -> nlohmann::json {
         return { { "id", "step-" + std::to_string(i) }, { "deviceId", "dev" }, { "measurementTime", 1765500000000 + i }, { "step", 100 + i }, { "requestTime", sent } };
     } },
    { "QVUploadBraceletSleep", "sleepOriginRecords", [](int i, int sent) -> nlohmann::json {
         return { { "id", "sleep-" + std::to_string(i) }, { "deviceId", "dev" }, { "measurementDate", hour(i) }, { "levelSet", "0102" }, { "created", sent } };
     } },
    { "QVSyncHeartRate", "heartRateList", [](int i, int sent) -> nlohmann::json {
         // Has no id of its own, so measurementDate, which differs with i, has to tell the records
         // apart together with the user and the device.
         return { { "userId", "" }, { "deviceId", "dev" }, { "measurementDate", hour(i) }, { "heartRates", "484a" }, { "created", sent }, { "updated", sent } };
     } },
    { "QVUploadRunRecord", "list", [](int i, int sent) -> nlohmann::json {
         return { { "id", "run-" + std::to_string(i) }, { "deviceId", "dev" }, { "startTime", hour(i) }, { "distance", 1.5 }, { "created", std::to_string(sent) } };
     } },
    { "QVSyncSportHeartRate", "sportHeartRateAnalysisList", [](int i, int sent) -> nlohmann::json {
         return { { "deviceId", "dev" }, { "beginMeasurementDate", hour(i) }, { "heartRates", "5a5b" }, { "created", sent }, { "updated", sent } };
     } },
    { "QVSyncRunCalories", "caloriesList", [](int i, int sent) -> nlohmann::json {
         // created is a fraction here, 1.5 on the first sending and 2.5 on the second.
         return { { "id", "cal-" + std::to_string(i) }, { "deviceId", "dev" }, { "startTime", 1765500000 + i }, { "calories", "1.5,2.0" }, { "created", sent + 0.5 } };
     } },
    { "QVUploadAerobics", "list", [](int i, int sent) -> nlohmann::json {
         // The key is sportId. measurementTime is 1800 in each record, so a key built on the time
         // would merge different records into one.
         return { { "sportId", "sport-" + std::to_string(i) }, { "deviceId", "dev" }, { "measurementTime", 1800 }, { "created", std::to_string(sent) } };
     } },
    { "QVUploadBtDeviceWeight", "recordList", [](int i, int sent) -> nlohmann::json {
         // Here the measured value itself changes between sendings, 61 and then 62. The stored 61
         // shows that a resend does not overwrite the first copy.
         return { { "id", "weight-" + std::to_string(i) }, { "deviceId", "dev" }, { "measurementTime", 1765500000000 + i }, { "weight", 60 + sent } };
     } },
    { "QVUploadBpData", "", [](int i, int sent) -> nlohmann::json {
         // No id again: the device and measurementDate name the record, and systolicPressure goes
         // from 119 to 120 on the resend.
         return { { "deviceId", "dev" }, { "measurementDate", 1765500000000 + i }, { "systolicPressure", 118 + sent }, { "diastolicPressure", 76 } };
     } },
};

} // namespace

TEST_F(DeviceFlowTest, AMeasurementSentAgainIsAcknowledgedAndStoredOnce)
{
    // Sends the records in the shape the request wants: one request per record when listKey is
    // empty, otherwise one request with the whole list. A failed ASSERT leaves only this lambda,
    // not the test.
    auto upload = [&](const RepeatCase& c, const std::vector<nlohmann::json>& records) {
        if (!*c.listKey) {
            for (auto& record : records)
                ASSERT_EQ(send(c.name, record)["code"], 200);
            return;
        }
        ASSERT_EQ(send(c.name, { { c.listKey, records } })["code"], 200);
    };
    for (auto& c : kRepeats) {
        // Adds the request name to failure messages, since the same checks run for each entry of
        // the table.
        SCOPED_TRACE(c.name);
        upload(c, { c.record(0, 1), c.record(1, 1) });
        // The reply to the first sending was lost: the client sends it again, with one more.
        upload(c, { c.record(1, 2), c.record(1, 2), c.record(2, 2) });
        // Five records were sent: 0 and 1, then 1 twice and 2. Both copies of 1 in the second
        // sending are repeats, so three remain, in the order of their first arrival.
        auto stored = server.store().measurements(c.name, std::stol(userId));
        ASSERT_EQ(stored.size(), 3u);
        EXPECT_EQ(stored[0], c.record(0, 1));
        // Whole records are compared, so this fails if even one field of the resend, such as
        // created, replaced the stored one.
        EXPECT_EQ(stored[1], c.record(1, 1)) << "the first copy stays";
        EXPECT_EQ(stored[2], c.record(2, 2));
    }

    // The key is the user's own: another account's record with the same id is stored for it.
    nlohmann::json other;
    auto otherToken = client.login("second-measurer", &other);
    auto steps = nlohmann::json { { "list", { kRepeats[0].record(0, 1) } } };
    EXPECT_EQ(client.send("QVUploadBraceletStep", steps, otherToken).json["code"], 200);
    EXPECT_EQ(server.store().measurements("QVUploadBraceletStep", other["userId"].get<std::int64_t>()).size(), 1u);

    // Records without an id or a time are named by the user, device and time; the same time
    // on another device is another record.
    auto otherDevice = kRepeats[2].record(0, 1);
    // Same user and same time as a stored record, with only the device changed. The count goes
    // from the 3 left by the loop to 4.
    otherDevice["deviceId"] = "dev-2";
    upload(kRepeats[2], { otherDevice });
    EXPECT_EQ(server.store().measurements("QVSyncHeartRate", std::stol(userId)).size(), 4u);

    // A record that lacks its key cannot be told from another and is kept as it came.
    nlohmann::json unnamed { { "deviceId", "dev" }, { "measurementDate", "" }, { "heartRates", "4849" } };
    // Two identical records in one request are both kept, which takes the count from 4 to 6.
    upload(kRepeats[2], { unnamed, unnamed });
    EXPECT_EQ(server.store().measurements("QVSyncHeartRate", std::stol(userId)).size(), 6u);
}

TEST_F(DeviceFlowTest, FirmwareCheckOffersANewerImageToDownload)
{
    auto deviceId = applyDeviceId("aa:00:00:00:00:51");
    std::string image(4096, '\x5A');
    ASSERT_TRUE(server.addFirmware({ "QV657", "", "V106", "更快；更稳", "qv657-v106.bin" }, image));
    // The higher version is meant for hardware H9. The request below comes from H1, so V106 must
    // be offered; picking simply the highest version for the model would give V120.
    ASSERT_TRUE(server.addFirmware({ "QV657", "H9", "V120", "other hardware", "qv657-h9.bin" }, image));

    auto newer = send("QVGetLastFirmware", { { "deviceId", deviceId }, { "hardwareVersion", "H1" }, { "softwareVersion", "V104" } });
    ASSERT_EQ(newer["code"], 200);
    EXPECT_EQ(newer["data"]["softwareVersion"], "V106");
    EXPECT_EQ(newer["data"]["describe"], "更快；更稳");
    auto fileUrl = newer["data"]["fileUrl"].get<std::string>();
    // The address must begin with the server's own base address, because the next line cuts off
    // that many characters to get the path the client asks for.
    ASSERT_EQ(fileUrl.find(server.httpsUrl()), 0u);
    auto download = client.get(fileUrl.substr(server.httpsUrl().size()));
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.body, image);

    // X106 and V106 both compare as 106, so there is nothing newer. That is a success with null
    // data and not an error code.
    auto current = send("QVGetLastFirmware", { { "deviceId", deviceId }, { "hardwareVersion", "H1" }, { "softwareVersion", "X106" } });
    EXPECT_EQ(current["code"], 200);
    EXPECT_TRUE(current["data"].is_null()) << "versions compare without their first character";
    EXPECT_EQ(send("QVGetLastFirmware", { { "deviceId", deviceId } })["code"], 400);
    // A missing file is answered with a real HTTP 404, unlike the refusals above, which come as a
    // code inside a 200 reply.
    EXPECT_EQ(client.get("/firmware/missing.bin").status, 404);
}

TEST_F(DeviceFlowTest, ProfileAndReports)
{
    // The id in the body is not this user's id. The profile still lands in the account the token
    // belongs to, as the next check shows.
    ASSERT_EQ(send("QVBluetoothUIUpdateUser", { { "id", 1 }, { "name", "张三" }, { "height", 170 } })["code"], 200);
    EXPECT_EQ(server.store().account(std::stol(userId))->profile["name"], "张三");

    // Goes through client.send without a token, because send() would add one.
    auto timezone = client.send("QVUploadTimezone", { { "model", "" }, { "mac", "" }, { "zone", "Asia/Shanghai" }, { "ts", 1750000000 } });
    EXPECT_EQ(timezone.json["code"], 200) << "the time-zone upload needs no login";
    EXPECT_EQ(server.store().reports("QVUploadTimezone").at(0)["zone"], "Asia/Shanghai");

    EXPECT_EQ(send("QVSetWeightScaleUnit", { { "deviceId", "d" }, { "unit", "kg" } })["code"], 200);
    EXPECT_EQ(send("QVMatchingWifi", { { "ssid", "home" } })["code"], 400);
}

TEST_F(DeviceFlowTest, DeviceRowsCarryTheirProductsPictureConnectionAndWatchFaces)
{
    // Registered at the factory with its model only, as the maker's line does.
    auto band = server.store().putDevice({ { "mac", "AA:00:00:00:00:51" }, { "model", "QV657-B" }, { "productTypeCode", "4" }, { "name", "QV Rondel Plus" } });
    // Both devices are put straight into the store without a picture or communicationType, so the
    // values checked below can only be added by the server.
    auto monitor = server.store().putDevice({ { "mac", "AA:00:00:00:00:52" }, { "model", "QV812-B" }, { "productTypeCode", "8" }, { "name", "QV B1" } });
    auto bound = send("QVBindDeviceByDeviceId", { { "deviceId", band["id"] }, { "userId", userId } });
    ASSERT_EQ(bound["code"], 200);
    auto& device = bound["data"]["device"];
    EXPECT_EQ(device["communicationType"], 4) << "a Bluetooth product";
    // The file name does not follow from the model by one simple rule: QV657-B leads to qv657.png,
    // but QV812-B, further down, to qv812b.png.
    EXPECT_EQ(device["imgUrl"], server.httpsUrl() + "/iot/products/qv657.png");
    ASSERT_TRUE(device["productProperties"].is_array());
    ASSERT_EQ(device["productProperties"].size(), 4u);

    auto picture = client.get(device["imgUrl"].get<std::string>().substr(server.httpsUrl().size()));
    EXPECT_EQ(picture.status, 200);
    EXPECT_TRUE(picture.body.starts_with("\x89PNG")) << "the product picture";
    for (auto& record : device["productProperties"]) {
        // value holds the watch face as JSON text inside a string, so it needs a parse of its own
        // before url can be read.
        auto face = nlohmann::json::parse(record["value"].get<std::string>());
        auto url = face["url"].get<std::string>();
        ASSERT_TRUE(url.starts_with(server.httpsUrl())) << url;
        auto drawn = client.get(url.substr(server.httpsUrl().size()));
        EXPECT_EQ(drawn.status, 200) << url;
        EXPECT_TRUE(drawn.body.starts_with("\x89PNG")) << url;
    }
    EXPECT_EQ(client.get("/iot/products/nothing.png").status, 404);

    ASSERT_EQ(send("QVBindDeviceByDeviceId", { { "deviceId", monitor["id"] }, { "userId", userId } })["code"], 200);
    auto pulled = send("QVSyncDataFromServer", { { "ts", 0 } });
    ASSERT_EQ(pulled["data"]["devices"].size(), 2u);
    for (auto& row : pulled["data"]["devices"]) {
        EXPECT_EQ(row["communicationType"], 4);
        // The rows are told apart by id, so the test does not depend on the order in which the
        // pull lists them.
        bool isBand = row["id"] == band["id"];
        EXPECT_EQ(row["imgUrl"], server.httpsUrl() + (isBand ? "/iot/products/qv657.png" : "/iot/products/qv812b.png"));
        EXPECT_EQ(row.contains("productProperties"), isBand) << "watch faces are a wristband's";
    }
    auto history = send("QVGetHistoryDevices", { { "userId", userId } });
    ASSERT_EQ(history["data"]["list"].size(), 2u);
    EXPECT_FALSE(history["data"]["list"][0]["imgUrl"].get<std::string>().empty());

    // The picture is the maker's: a phone's push does not replace it, and the stored row keeps
    // no address of this server's run.
    auto pushed = send("QVSyncDataToServer", { { "devices", { { { "id", band["id"] }, { "imgUrl", "https://elsewhere/p.png" }, { "deleted", 0 } } } } });
    ASSERT_EQ(pushed["code"], 200);
    // Looks at the stored row and not at a reply: replies get imgUrl added, so only the store can
    // show that the pushed address was not kept.
    EXPECT_FALSE(server.store().device(band["id"])->contains("imgUrl"));
    auto again = send("QVGetHistoryDevices", { { "userId", userId } });
    for (auto& row : again["data"]["list"])
        EXPECT_TRUE(row["imgUrl"].get<std::string>().starts_with(server.httpsUrl()));
}

TEST_F(DeviceFlowTest, ASampleHistoryGivesEveryDataPageRecords)
{
    // Fills the account through the control interface. The reply gives, for each upload request's
    // name, how many records were made.
    auto seeded = client.control("POST", "/sample-records", nlohmann::json { { "userId", std::stol(userId) }, { "deviceId", "D1" } }.dump());
    ASSERT_EQ(seeded.status, 200) << seeded.body;
    for (auto* name : { "QVUploadBraceletStep", "QVUploadBraceletSleep", "QVSyncHeartRate", "QVUploadRunRecord", "QVUploadBtDeviceWeight", "QVUploadBpData" }) {
        auto stored = server.store().measurements(name, std::stol(userId));
        EXPECT_FALSE(stored.empty()) << name;
        // Sample records go by the same rule against repeats, so two with the same key would leave
        // fewer in the store than the reply counted.
        EXPECT_EQ(seeded.json[name], stored.size()) << name << ": every record is one of its own";
    }
    // Twice is the same history: nothing is stored again.
    ASSERT_EQ(client.control("POST", "/sample-records", nlohmann::json { { "userId", std::stol(userId) } }.dump()).status, 200);
    // Compares the count from the first reply with the store after the second call; if the second
    // history had been added, the store would hold more.
    EXPECT_EQ(seeded.json["QVUploadBtDeviceWeight"], server.store().measurements("QVUploadBtDeviceWeight", std::stol(userId)).size());
    // The control interface refuses with the HTTP status itself, so status is checked here and not
    // a code in the body.
    EXPECT_EQ(client.control("POST", "/sample-records", R"({"userId": 1})").status, 400) << "no such account";
}
