/*
 * Covers the firmware upgrade from the first question to the stored result: whether a device may
 * be upgraded now, what the server offers, the transfer to a simulated band, and the push of the
 * new version. A last test covers the per-device keys in the user defaults. The checks answer
 * through callbacks that arrive later on the main thread, so the tests wait for a result before
 * they look at it. Network reachability, the simulator and the server's faults are shared state,
 * which the fixture or the test itself puts back.
 */
#include "MeasurementTestSupport.h"

#include "JXBluetooth/JXSimulator.h"
#include "QVDeviceManager/Interface/DeviceManager/ota/QVWOTAUtility.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "network/ReachabilityOverride.h"
#include "support/VirtualClock.h"

#include <fstream>
#include <optional>

namespace {

class LiveBand : public JXDeviceProtocol {
public:
    explicit LiveBand(unsigned connectStatus) : m_connectStatus(connectStatus) { }

    std::string deviceId() const override { return "ota-band"; }
    // The id stays fixed, so whatever the caller assigns, the device remains ota-band.
    void setDeviceId(const std::string&) override { }
    std::string mac() const override { return "AA:00:00:00:0A:01"; }
    std::string name() const override { return "band"; }
    std::string sn() const override { return ""; }
    unsigned deviceType() const override { return 1; }
    int rssi() const override { return -50; }
    Value deviceInfo() const override { return Value::object(); }
    std::optional<JXBatteryInfo> batteryInfo() const override { return std::nullopt; }
    unsigned connectStatus() const override { return m_connectStatus; }
    std::string description() const override { return "band"; }

private:
    unsigned m_connectStatus;
};

// Holds the three callback arguments so that they can be checked after the callback has returned.
struct FirmwareReply {
    int code { -1 };
    std::string msg;
    Value data;
};

}

class FirmwareUpgrade : public MeasurementServerTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and taken down last, so its server is there for as long
        // as this fixture works with the hub.
        MeasurementServerTest::SetUp();
        JXSimulator::reset();
        hub = QVDeviceManager::shareInstance();
    }
    void TearDown() override
    {
        // Some tests end while the network is still overridden as down. Without this call the
        // tests that run after them would be offline too.
        ReachabilityOverride::clear();
        JXSimulator::reset();
        MeasurementServerTest::TearDown();
    }

    // Runs one firmware check and waits for its answer. The result is nullopt when no answer came
    // in time, which callers have to test before they use it. An answer off the main thread is
    // reported here, so the single tests need not check for it.
    std::optional<FirmwareReply> check(const std::optional<std::string>& hardware, const std::optional<std::string>& software,
        const std::optional<std::string>& deviceId)
    {
        std::optional<FirmwareReply> reply;
        bool onMain = false;
        // The first argument is left out in each call. It is not one of those the check insists
        // on, and the request body compared below has no field for it.
        hub->checkFirmwareModel(std::nullopt, hardware, software, deviceId, [&](int code, const std::string& msg, const Value& data) {
            reply = FirmwareReply { code, msg, data };
            onMain = RunLoop::isMainThread();
        });
        waitFor([&] { return reply.has_value(); });
        EXPECT_TRUE(onMain);
        return reply;
    }

    std::shared_ptr<QVDeviceManager> hub;
};

// The table fixes which reason wins. The first row breaks all conditions at once and must report
// the network; the next three break one condition each, and the last breaks none.
TEST_F(FirmwareUpgrade, PreconditionsAreCheckedNetworkFirstThenBluetoothThenConnection)
{
    struct Case {
        const char* name;
        bool reachable;
        bool bluetooth;
        unsigned connectStatus;
        QVWOTAUpgradeCheckResult result;
    };
    using Result = QVWOTAUpgradeCheckResult;
    const Case cases[] = {
        { "network down and Bluetooth off", false, false, 0, Result::NoNetwork },
        { "network down only", false, true, 2, Result::NoNetwork },
        { "Bluetooth off", true, false, 2, Result::BluetoothOff },
        { "not connected", true, true, 1, Result::DeviceNotConnected },
        { "ready", true, true, 2, Result::CanUpgrade },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reachable)
            ReachabilityOverride::clear();
        else
            ReachabilityOverride::set(0);
        JXSimulator::setPoweredOn(c.bluetooth);
        // Lets the simulated framework finish the power change, so that the check does not read
        // the state of the previous case.
        JXSimulator::waitUntilIdle();
        auto device = QVDevice::initWithBlueDevice(std::make_shared<LiveBand>(c.connectStatus));
        std::optional<QVWOTAUpgradeCheckResult> result;
        // The callback writes to a local by reference, so the wait below also keeps that local in
        // place until the answer has come.
        QVWOTAUtility::canUpgradeDevice(device, [&](QVWOTAUpgradeCheckResult got) {
            EXPECT_TRUE(RunLoop::isMainThread());
            result = got;
        });
        EXPECT_FALSE(result) << "answered later, never inline";
        // An assertion and not an expectation, because the next line dereferences the result.
        ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.result);
    }
}

TEST_F(FirmwareUpgrade, TheFirmwareCheckReportsTheNewestFirmwareOrWhyNot)
{
    // The request checked below carries the device id but no model, so this row is what ties the
    // band to QV657-B, the model the firmware is filed under.
    server.store().putDevice({ { "id", "ota-band" }, { "mac", "AA:00:00:00:0A:01" }, { "model", "QV657-B" } });
    ASSERT_TRUE(server.addFirmware({ "QV657-B", "", "V210", "更快；更省电", "qv657-v210.bin" }, "firmware"));

    // Without the hardware version the check answers by itself with code 0 and a message. No
    // request reaches the server, which is why the first recorded request further down belongs to
    // the next call.
    auto missing = check(std::nullopt, "V200", "ota-band");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code, 0);
    EXPECT_EQ(missing->msg, "参数为nil");
    EXPECT_TRUE(missing->data.is_null());
    EXPECT_TRUE(recorded("QVGetLastFirmware").empty()) << "nothing sent without every argument";

    auto newer = check("H1", "V200", "ota-band");
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->code, 200);
    EXPECT_EQ(newer->data[kQVWOTADataSoftwareVersionKey], "V210");
    EXPECT_EQ(newer->data[kQVWOTADataDescribeKey], "更快；更省电");
    // Only the end of the address is compared, because what comes before it is the test server's
    // own address.
    EXPECT_TRUE(newer->data[kQVWOTADataFileUrlkey].get<std::string>().ends_with("/firmware/qv657-v210.bin"));
    auto body = parseJSON(recorded("QVGetLastFirmware")[0]["body"].get<std::string>()).value_or(Value());
    EXPECT_EQ(body, (Value { { "deviceId", "ota-band" }, { "hardwareVersion", "H1" }, { "softwareVersion", "V200" } }));

    // The band already has V210, the newest version. That is a success with code 200 but null
    // data, so callers must look at the data, and not only at the code, to know whether there is
    // something to install.
    auto current = check("H1", "V210", "ota-band");
    ASSERT_TRUE(current);
    EXPECT_EQ(current->code, 200);
    EXPECT_TRUE(current->data.is_null());

    // The server's refusal has to reach the caller with its own code and message, not with a
    // general error in their place.
    server.faults().set("QVGetLastFirmware", fault(Fault::Kind::Code, 1001, "设备不存在"));
    auto refused = check("H1", "V200", "ota-band");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, 1001);
    EXPECT_EQ(refused->msg, "设备不存在");
    EXPECT_TRUE(refused->data.is_null());
    // Cleared before the offline case, so that the failure there comes from the network and not
    // from the fault.
    server.faults().clearAll();

    ReachabilityOverride::set(0);
    auto offline = check("H1", "V200", "ota-band");
    ASSERT_TRUE(offline);
    // The exact code of a local failure is left open. What callers can build on is that it is
    // never 200 and that the message can be shown to the user.
    EXPECT_NE(offline->code, 200);
    EXPECT_EQ(offline->msg, "网络未连接，请检查网络并重试");
    EXPECT_TRUE(offline->data.is_null());
}

// The check reads the reply's code by the rule every other reply is read by.
TEST_F(FirmwareUpgrade, TheFirmwareCheckReadsTheCodeAsEveryOtherReply)
{
    server.store().putDevice({ { "id", "ota-band" }, { "mac", "AA:00:00:00:0A:01" }, { "model", "QV657-B" } });
    const Value newest = { { kQVWOTADataSoftwareVersionKey, "V210" } };
    struct Case {
        const char* name;
        Value code;
        int expected;
    };
    // The server may send the code as a number or as text: "200" and 200.0 both count as 200, and
    // "1001" keeps its value. Text that is no number becomes 0, which can never pass as success.
    const Case cases[] = {
        { "integer", 200, 200 },
        { "text", "200", 200 },
        { "float", 200.0, 200 },
        { "refusal as text", "1001", 1001 },
        { "not a number", "ok", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fault reply;
        reply.kind = Fault::Kind::Reply;
        // Each reply carries valid firmware data, even the refusals, so null data in the result
        // shows that the check itself withheld it.
        reply.reply = Value { { "code", c.code }, { "msg", "" }, { "data", newest } };
        server.faults().set("QVGetLastFirmware", reply);
        auto got = check("H1", "V200", "ota-band");
        ASSERT_TRUE(got);
        EXPECT_EQ(got->code, c.expected);
        EXPECT_EQ(got->data, c.expected == 200 ? newest : Value());
    }
    server.faults().clearAll();
}

// A success whose "data" is no firmware dictionary hands the caller nothing.
TEST_F(FirmwareUpgrade, TheFirmwareCheckHandsOnOnlyADictionary)
{
    server.store().putDevice({ { "id", "ota-band" }, { "mac", "AA:00:00:00:0A:01" }, { "model", "QV657-B" } });
    // None of these is an object. The array even holds a valid firmware dictionary inside, which
    // must not be unwrapped.
    for (const Value& data : { Value("V210"), Value::array({ Value { { kQVWOTADataSoftwareVersionKey, "V210" } } }), Value(210), Value(true) }) {
        SCOPED_TRACE(data.dump());
        Fault reply;
        reply.kind = Fault::Kind::Reply;
        reply.reply = Value { { "code", 200 }, { "msg", "success" }, { "data", data } };
        server.faults().set("QVGetLastFirmware", reply);
        auto got = check("H1", "V200", "ota-band");
        ASSERT_TRUE(got);
        // The code is still passed on as 200, so malformed data looks to the caller the same as a
        // band that is up to date.
        EXPECT_EQ(got->code, 200);
        EXPECT_TRUE(got->data.is_null());
    }
    server.faults().clearAll();
}

// Runs two upgrades on one simulated band, the first to its end and the second cancelled on the
// way. The band has to be connected and known to the hub before the first one starts.
TEST_F(FirmwareUpgrade, AnUpgradeRunsThroughTheFrameworkAndCanBeCancelled)
{
    VirtualClock clock;
    JXVirtualDeviceConfig config;
    config.deviceType = 1;
    config.mac = "AA:00:00:00:0B:01";
    config.modelName = "QV657-B";
    config.deviceId = "ota-sim";
    ASSERT_TRUE(JXSimulator::addDevice(config));
    hub->jxDeviceManager()->setDevices(Value::array({ { { "macString", config.mac }, { "deviceType", 1 } } }));
    // Moves the virtual time in half-second steps and lets the simulator finish after each, so
    // that work started by one step can set its timers before the next. A call with 2 makes four
    // steps. The closing step of 0 adds no time but lets remaining work run.
    auto advance = [&](double seconds) {
        for (double done = 0; done < seconds; done += 0.5) {
            clock.advance(0.5);
            JXSimulator::waitUntilIdle();
        }
        clock.advance(0);
    };
    advance(2);
    ASSERT_TRUE(hub->getDeviceInfo("ota-sim")) << "the connected band is known to the hub";

    // The callbacks may run on another thread than the test, so the mutex guards both the progress
    // list and the result.
    std::mutex mutex;
    std::vector<int> progress;
    std::optional<int> result;
    auto onProgress = [&](int percent) {
        std::lock_guard lock(mutex);
        progress.push_back(percent);
    };
    auto onResult = [&](int got) {
        std::lock_guard lock(mutex);
        result = got;
    };
    // QV_HOME has to be set in the environment. The block below closes the stream at its end, so
    // the content is written out before the upgrade opens the file.
    auto file = (std::filesystem::path(std::getenv("QV_HOME")) / "qv657-v210.bin").string();
    { std::ofstream(file) << "firmware image"; }
    JXSimulator::scriptNextUpgrade(config.mac, { 0, 100, false, "V210" });
    hub->upgradDevice("ota-sim", file, onProgress, onResult);
    advance(13);
    {
        // The lock is held only in this block. If it lasted into the second upgrade, the callbacks
        // would block on it while the test waits for the simulator.
        std::lock_guard lock(mutex);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, static_cast<int>(JXOtaResult::Success));
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), 0);
        EXPECT_EQ(progress.back(), 100);
        // Both are emptied so that the checks after the second upgrade cannot pass on values left
        // by the first.
        progress.clear();
        result.reset();
    }

    JXSimulator::scriptNextUpgrade(config.mac, { 0, 30, true, "" });
    hub->upgradDevice("ota-sim", file, onProgress, onResult);
    advance(5);
    // Cancelling takes the MAC address, whereas starting the upgrade takes the device id.
    hub->cancelUpgradeDevice(config.mac);
    advance(1);
    std::lock_guard lock(mutex);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, static_cast<int>(JXOtaResult::Cancelled));
    // The last progress is still the 30 from the script, so cancelling reports neither a jump to
    // 100 nor a return to 0.
    EXPECT_EQ(progress.back(), 30);
}

TEST_F(FirmwareUpgrade, ANewFirmwareVersionIsStoredAsALocalChangeAndPushed)
{
    hub->loginWithUserId(userIdText);
    // Waits until the login has left its mark in the user defaults, so that its own data exchange
    // does not mix with the change made below.
    ASSERT_TRUE(waitFor([&] { return !NSUserDefaults::standardUserDefaults().objectForKey("VeMar" + userIdText).is_null(); }));
    auto& store = hub->localDataHelper();
    // The row starts out as already synced. The push expected below can therefore only come from
    // the version change, not from the row being new.
    auto row = store.DeviceWithDictionary({ { "id", "ota-row" }, { "mac", "AA:00:00:00:0C:01" }, { "softwareVersion", "V200" }, { "syncFlag", 1 },
        { "isDelete", 0 } });
    ASSERT_TRUE(row);
    hub->saveDataBase();

    hub->updateDeviceVersion("V210", row);
    EXPECT_EQ(store.deviceWithId("ota-row")->softwareVersion(), "V210");
    // The push runs in the background after the version has been stored locally, so the local
    // value can be checked at once but the request has to be waited for.
    ASSERT_TRUE(waitFor([&] { return !recorded("QVSyncDataToServer").empty(); }));
    auto body = parseJSON(recorded("QVSyncDataToServer")[0]["body"].get<std::string>()).value_or(Value());
    ASSERT_TRUE(body["devices"].is_array());
    // Only the changed device is sent.
    ASSERT_EQ(body["devices"].size(), 1u);
    EXPECT_EQ(body["devices"][0]["id"], "ota-row");
    EXPECT_EQ(body["devices"][0]["softwareVersion"], "V210");
}

// These calls need neither server nor login, so the test uses no fixture. A key can only be built
// when each of its parts is given; a missing device id or version gives no key instead of a
// shortened one that several devices would share.
TEST(QVWOTAUtilityKeys, IgnoredVersionsAndFirmwareDataArePerDeviceInTheUserDefaults)
{
    EXPECT_EQ(QVWOTAUtility::generateIgnoreDeviceUpdateKeyWithDeviceId("d1"), "kQVWOTAIgnoreDeviceUpdateKey_d1");
    EXPECT_FALSE(QVWOTAUtility::generateIgnoreDeviceUpdateKeyWithDeviceId(std::nullopt));
    EXPECT_EQ(QVWOTAUtility::generateOTADataDictKeyWithDeviceId("d1", "V1.0"), "kQVWOTADataDictKey_d1_V1.0");
    EXPECT_FALSE(QVWOTAUtility::generateOTADataDictKeyWithDeviceId("d1", std::nullopt));

    QVWOTAUtility::ignoreFirtPageDeviceUpdateWithDeviceId("d1", "V207");
    struct Case {
        const char* version;
        bool ignored;
    };
    // Versions are compared without their leading letter, so V207, v207 and B207 all count as the
    // ignored version. V208 differs in its number and is offered again.
    const Case cases[] = { { "V207", true }, { "v207", true }, { "B207", true }, { "V208", false }, { "", false } };
    for (const auto& c : cases)
        EXPECT_EQ(QVWOTAUtility::isIgnoredFirtPageDeviceUpdateWithDeviceId("d1", std::string(c.version)), c.ignored) << c.version;
    EXPECT_FALSE(QVWOTAUtility::isIgnoredFirtPageDeviceUpdateWithDeviceId("d2", std::string("V207")));

    Value data { { kQVWOTADataSoftwareVersionKey, "V2.10" }, { kQVWOTADataFileUrlkey, "https://x/f.bin" } };
    // The dictionary is filed under the version passed in, V2.00, and not under the V2.10 it
    // describes. A lookup therefore needs the version used for storing, and V2.01 finds nothing.
    QVWOTAUtility::storeOTADataDict(data, "d1", "V2.00");
    EXPECT_EQ(QVWOTAUtility::OTADataDictForDeviceIdDeviceId("d1", "V2.00"), data);
    EXPECT_TRUE(QVWOTAUtility::OTADataDictForDeviceIdDeviceId("d1", "V2.01").is_null());
    QVWOTAUtility::clearOTADataDictForDeviceIdDeviceId("d1", "V2.00");
    EXPECT_TRUE(QVWOTAUtility::OTADataDictForDeviceIdDeviceId("d1", "V2.00").is_null());
}
