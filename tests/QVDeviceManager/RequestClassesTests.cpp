/*
 * Checks what device requests put on the wire, first in memory and then against a local server.
 * Setters are read back through the request's dictionary, so key names, value types and the effect
 * of nil are pinned without sending. The timezone test needs its steps in order: start the server,
 * export its address, load the protocol plist, and only then build a URL or send. The step upload
 * test builds the expected list by hand from the same records and compares it with the body, first
 * as parsed JSON and then as text.
 */
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVApplyDeviceId/QVApplyDeviceIdRequest.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVBindDevice/QVBindDeviceRequest.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVGetDeviceInfoBySN/QVGetDeviceInfoBySNRequest.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVSyncDataToServer/QVSyncDataToServerRequest.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVUploadTimezone/QVUploadTimezoneManager.h"
#include "QVDeviceManager/NetworkRequest/DeviceManagerNetworkProtocols/QVUploadTimezone/QVUploadTimezoneRequest.h"
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadBindStepRequest.h"
#include "QVNetwork/QVLoadProtocolPlist.h"
#include "dispatch/RunLoop.h"
#include "foundation/NSTimeZone.h"
#include "maker-server/MakerServer.h"

#include <gtest/gtest.h>

TEST(DeviceRequests, PropertiesAreBodyKeys)
{
    auto request = QVApplyDeviceIdRequest::make();
    EXPECT_EQ(request->requestName(), "QVApplyDeviceId");
    EXPECT_EQ(request->method(), "POST");
    EXPECT_TRUE(request->needToPublicParameters());
    EXPECT_TRUE(request->accountNeedToLogin());
    EXPECT_EQ(request->dataDict(), Value::object());

    request->setMac(std::nullopt);
    EXPECT_FALSE(request->dataDict().contains("mac")) << "nil adds no key";
    request->setMac("AA:01");
    request->setMac("AA:02");
    EXPECT_EQ(request->mac(), "AA:02");
    EXPECT_EQ(request->dataDict()["mac"], "AA:02") << "the last value wins";
    request->setMac(std::nullopt);
    EXPECT_FALSE(request->mac());
    EXPECT_FALSE(request->dataDict().contains("mac"));

    // The integer check fails for the text "4" and for 4.0, so the type is pinned along with the
    // key.
    request->setCommunicationType(4);
    EXPECT_TRUE(request->dataDict()["communicationType"].is_number_integer());

    auto bind = QVBindDeviceRequest::make();
    bind->setUserNo(1);
    EXPECT_EQ(bind->dataDict()["userNo"], 1) << "a number, not the text \"1\"";

    auto push = QVSyncDataToServerRequest::make();
    // The explicit array call keeps the nested braces from being read as an object; the value is a
    // list of one dictionary, [{"id":"s1"}].
    push->setDeviceStatus(Value::array({ { { "id", "s1" } } }));
    EXPECT_EQ(push->dataDict(), (Value { { "deviceStatus", Value::array({ { { "id", "s1" } } }) } }));

    EXPECT_EQ(QVGetDeviceInfoBySNRequest::make()->method(), "GET");
}

TEST(DeviceRequests, TimezoneUploadGoesToTheDeviceApiHost)
{
    MakerServer server;
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    server.exportEnvironment();
    // Loaded after the export because the URL checked next must carry this server's address, whose
    // port is known only once it has started.
    QVLoadProtocolPlist::loadDeviceNetworkPlist();

    EXPECT_EQ(QVUploadTimezoneRequest::make()->requestUrl(), server.httpsUrl() + "/sdk/timezone");
    QVUploadTimezoneManager::shareInstance().RequestSyncTimezoneWithModel("QV657", std::nullopt);
    // No completion is passed to the upload, so the main loop runs until the request shows up in
    // the recorder or the limit is reached.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !server.recorder().entries("QVUploadTimezone").empty(); }, 20));
    auto body = nlohmann::json::parse(server.recorder().entries("QVUploadTimezone").front()["body"].get<std::string>());
    EXPECT_EQ(body["model"], "QV657");
    EXPECT_EQ(body["mac"], "") << "a missing MAC address is sent empty";
    EXPECT_EQ(body["zone"], NSTimeZone::localTimeZone().name());
    EXPECT_TRUE(body["ts"].is_number_integer());
}

// Step records are written straight into the body's text: it must be the text of the body a
// dictionary per record gives, members of the request's own dictionary kept beside the list.
TEST(DeviceRequests, StepRecordsGoIntoTheBodyAsTheirDictionariesWould)
{
    std::vector<std::shared_ptr<WalkingData>> records;
    // Steps are 0, 1000 and 2000 and distances count down from 65535, the largest 16-bit value.
    // The second record has 0.1 calories, which has no exact binary form, and the third a device
    // id with quotes and multi-byte UTF-8, where number formatting or escaping could differ.
    for (int i = 0; i < 3; ++i) {
        auto record = std::make_shared<WalkingData>();
        record->userId = 42 + i;
        record->deviceId = i == 2 ? "band \"quoted\" \xe4\xbd\xa0" : "band";
        record->measurementTime = 1'700'000'000'000 + i;
        record->step = 1000u * static_cast<unsigned>(i);
        record->calories = i == 1 ? 0.1 : 12.0;
        record->distance = static_cast<std::uint16_t>(65535 - i);
        records.push_back(record);
    }
    auto request = QVUploadBindStepRequest::make();
    request->setRequestParameters(records);
    // The value comes first and the key second, so these add "kept": "a" and "z": 7. The keys sort
    // on either side of "list", which shows the list is placed in key order.
    request->addStringValue("a", "kept");
    request->addStringValue(7, "z");

    Value list = Value::array();
    for (const auto& record : records) {
        Value& item = list.emplace_back(Value::object());
        item["id"] = record->dataId;
        item["userId"] = record->userId;
        item["deviceId"] = record->deviceId;
        item["measurementTime"] = record->measurementTime;
        item["step"] = record->step;
        item["calories"] = record->calories;
        item["distance"] = record->distance;
        item["dataSource"] = 3;
    }
    auto bodyText = [&] { return std::string(request->bodyData().view()); };
    auto body = parseJSON(bodyText());
    ASSERT_TRUE(body);
    ASSERT_EQ((*body)["list"].size(), records.size());
    // The request stamps the time itself, so no exact value can be expected. It is checked for
    // type and then erased, which needs the non-const reference, so the rest can be compared
    // exactly.
    for (auto& item : (*body)["list"]) {
        EXPECT_TRUE(item["requestTime"].is_number_integer());
        item.erase("requestTime");
    }
    EXPECT_EQ(*body, (Value { { "kept", "a" }, { "list", list }, { "z", 7 } }));
    // Parsed values hide spacing, key order and repeated keys, so the raw text is also compared
    // with its own parse written out again.
    EXPECT_EQ(bodyText(), toJSONString(*parseJSON(bodyText()))) << "compact, keys in order";

    request->addStringValue(Value::array(), "list");
    EXPECT_EQ(*parseJSON(bodyText()), (Value { { "kept", "a" }, { "list", Value::array() }, { "z", 7 } })) << "the last given stands";
}
