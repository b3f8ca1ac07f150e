/*
 * Follows measurement data from the device object that delivers it, through the hub, into the
 * receive queue and on to the server. The hub finds out which device and user the data belongs to,
 * picks the record by data type code and queues it as JSON; the queue uploads its rows and deletes
 * them once the server has them. The tables hold the network down so that the rows stay in the
 * queue to be read, while the later tests let the upload run. Hub and queue are shared instances,
 * so the table tests empty the queue before each case.
 */
#include "MeasurementTestSupport.h"

#include "JXBluetooth/JXBloodPressureMeasurementData.h"
#include "JXBluetooth/JXCaloriesMeasurementData.h"
#include "JXBluetooth/JXDayMeasurementData.h"
#include "JXBluetooth/JXHeartRateMeasurementData.h"
#include "JXBluetooth/JXSimulator.h"
#include "JXBluetooth/JXSleepMeasurementData.h"
#include "JXBluetooth/JXSportMeasurementData.h"
#include "JXBluetooth/JXSportStateMeasurementData.h"
#include "JXBluetooth/JXWeightMeasurementData.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "network/ReachabilityOverride.h"
#include "support/VirtualClock.h"

#include <limits>

namespace {

// A connected device with a free choice of id and MAC address. The software version, model and
// hardware version it reports are the source of the values expected in the records below.
class LiveDevice : public JXDeviceProtocol {
public:
    LiveDevice(std::string deviceId, std::string mac) : m_deviceId(std::move(deviceId)), m_mac(std::move(mac)) { }

    std::string deviceId() const override { return m_deviceId; }
    void setDeviceId(const std::string& deviceId) override { m_deviceId = deviceId; }
    std::string mac() const override { return m_mac; }
    std::string name() const override { return "band"; }
    std::string sn() const override { return ""; }
    unsigned deviceType() const override { return 1; }
    int rssi() const override { return -50; }
    Value deviceInfo() const override
    {
        return { { kJXBluetoothDeviceInfoKeySoftwareVersion, "V2.5" }, { kJXBluetoothDeviceInfoKeyModelName, "QV657-B" },
            { kJXBluetoothDeviceInfoKeyHardwareVersion, "H1" } };
    }
    std::optional<JXBatteryInfo> batteryInfo() const override { return std::nullopt; }
    unsigned connectStatus() const override { return 2; }
    std::string description() const override { return "live " + m_mac; }

private:
    std::string m_deviceId;
    std::string m_mac;
};

// Builds a data object of the wanted class under a given type code. The two are separate because
// one class serves several codes, such as heart rates for 0x53 and 0xE5. Without a fill function
// the fields keep their defaults, which the tables use for data without samples.
template<typename Data>
std::shared_ptr<Data> made(unsigned code, const std::function<void(Data&)>& fill = nullptr)
{
    auto data = std::make_shared<Data>(static_cast<JXMeasurementDataType>(code));
    if (fill)
        fill(*data);
    return data;
}

}

// The hub logged in with a device it knows; intake goes to the shared queue.
class MeasurementIntake : public MeasurementServerTest {
protected:
    void SetUp() override
    {
        MeasurementServerTest::SetUp();
        // A failed assertion in the base SetUp ends only that function, so this one has to stop by
        // itself before it uses a server that is not there.
        if (HasFatalFailure())
            return;
        manager = jxReceiveDataManager::shareInstance();
        hub = QVDeviceManager::shareInstance();
        hub->loginWithUserId(userIdText);
        // The pull that follows the login rebuilds the hub's device cache.
        ASSERT_TRUE(waitFor([&] { return !NSUserDefaults::standardUserDefaults().objectForKey("VeMar" + userIdText).is_null(); }));
        // This has to follow the pull, because the rebuilt cache would no longer hold a device
        // added earlier. From here on the hub knows dev-1 and its address, which the cases without
        // a device id depend on.
        hub->getLSDeviceWithBlueDevice(band);
    }
    void TearDown() override
    {
        ReachabilityOverride::clear();
        MeasurementServerTest::TearDown();
    }

    // The rows the queue holds once the hub has taken in the data, on a queue emptied first;
    // nullopt when the queue does not settle.
    std::optional<std::vector<jxReceiveDataSqliteModel>> queuedFrom(const std::shared_ptr<JXDeviceProtocol>& from,
        const std::shared_ptr<JXMeasurementData>& data)
    {
        // Emptied before the intake, so that each row found afterwards comes from this one piece
        // of data.
        manager->db().deleteAll();
        hub->device(from, data);
        if (!waitUntilSettled())
            return std::nullopt;
        return rows();
    }

    std::shared_ptr<QVDeviceManager> hub;
    // Known to the hub since SetUp. The cases of a test share this object, while each test gets a
    // new one.
    std::shared_ptr<LiveDevice> band = std::make_shared<LiveDevice>("dev-1", "AA:BB:CC:DD:EE:01");
};

// Covers the full choice by type code, including the codes and objects that must queue nothing.
// Only the first record's fields are compared; the data type and the user are checked on each row.
TEST_F(MeasurementIntake, EachDataTypeCodeMakesItsRecordsOrNothing)
{
    struct Case {
        const char* name;
        std::shared_ptr<JXMeasurementData> data;
        std::shared_ptr<JXDeviceProtocol> from;
        unsigned long dataType; // 0: nothing queued
        std::size_t count;
        nlohmann::json fields; // of the first record
    };
    auto uid = userId;
    // Scales and monitors are matched by MAC address: this one has no id of its own.
    auto byMac = std::make_shared<LiveDevice>("", "AA:BB:CC:DD:EE:01");
    // Items are 900 seconds apart and count up from 100 steps. Their distance starts at 70000,
    // above what 16 bits hold, and the record is expected to keep only the low 16 bits: 70000 -
    // 65536 = 4464.
    auto day = [](unsigned code, int items) {
        return made<JXDayMeasurementData>(code, [items](JXDayMeasurementData& data) {
            for (int i = 0; i < items; ++i)
                data.contentDatas.push_back({ 100 + i, 5.5, 70000u + static_cast<unsigned>(i), 1700000000 + i * 900 });
        });
    };
    // Units differ by record. Day, weight and blood-pressure records turn seconds into
    // milliseconds, so 1700000000 becomes 1700000000000, while sleep, heart-rate, sport and
    // calorie records keep seconds. A MAC address matches whatever its letter case. A known code
    // is not enough: 0x52 on an object that is not sleep data queues nothing, and neither does
    // data without samples.
    const Case cases[] = {
        { "day data 0x51: one step record per item", day(0x51, 3), band, 1, 3,
            { { "step", 100 }, { "calories", 5.5 }, { "distance", 70000 % 65536 }, { "measurementTime", 1700000000000LL }, { "userId", uid },
                { "deviceId", "dev-1" }, { "softVer", "V2.5" }, { "model", "" } } },
        { "day totals 0x57", day(0x57, 1), band, 1, 1, { { "step", 100 } } },
        { "day data without items", day(0x51, 0), band, 0, 0, {} },
        { "sleep 0x52",
            made<JXSleepMeasurementData>(0x52, [](auto& data) { data.levelSet = { 1, 2, 2 }; data.utc = 1700000000; data.utcOffset = 300; data.reside = 1; }),
            band, 2, 1,
            { { "statusList", { 1, 2, 2 } }, { "currentCount", 3 }, { "measurementTime", 1700000000 }, { "restCount", 1 }, { "utcoffset", 300 },
                { "deviceId", "dev-1" }, { "model", "QV657-B" }, { "softVer", "V2.5" } } },
        { "sleep without levels", made<JXSleepMeasurementData>(0x52), band, 0, 0, {} },
        { "heart rate 0x53",
            made<JXHeartRateMeasurementData>(0x53, [](auto& data) { data.heartRates = { 60, 70 }; data.utc = 1700000000; data.utcOffset = 60; }),
            band, 3, 1, { { "heartRateList", { 60, 70 } }, { "measurementDate", 1700000000 }, { "utcoffset", 60 }, { "deviceId", "dev-1" } } },
        { "sport heart rate 0xE5", made<JXHeartRateMeasurementData>(0xE5, [](auto& data) { data.heartRates = { 120 }; }), band, 7, 1,
            { { "heartRateList", { 120 } } } },
        { "heart rate without samples", made<JXHeartRateMeasurementData>(0x53), band, 0, 0, {} },
        { "sport record 0x72",
            made<JXSportMeasurementData>(0x72, [](auto& data) {
                // The mode is stored as it is and also mapped to an exercise type, which is 1 for
                // mode 6. Mode 21 in the case after this one has no mapping and gives 0.
                data.sportMode = 6;
                data.subMode = 2;
                // Speeds lose their fraction and are not rounded: 12.7 is stored as 12 and 8.9 as
                // 8. The calories below keep theirs.
                data.maxSpeed = 12.7;
                data.avgSpeed = 8.9;
                data.start = 1700000000;
                data.end = 1700001800;
                data.sportTime = 1800;
                data.calories = 210.25;
                data.maxHr = 170;
                data.avgHr = 140;
                data.avgStepFreq = 150;
                data.maxStepFreq = 180;
                data.distance = 5000;
                data.step = 6000;
            }),
            band, 5, 1,
            { { "exerciseType", 1 }, { "sportMode", 6 }, { "sportSubMode", 2 }, { "maxSpeed", 12.0 }, { "avgSpeed", 8.0 }, { "startTime", 1700000000 },
                { "endTime", 1700001800 }, { "exerciseTime", 1800 }, { "calories", 210.25 }, { "maxHeartRate", 170 }, { "avgHeartRate", 140 },
                { "avgSportFrequency", 150 }, { "maxSportFrequency", 180 }, { "distance", 5000.0 }, { "totalStep", 6000 } } },
        { "sport record 0xE2 with mode 21", made<JXSportMeasurementData>(0xE2, [](auto& data) { data.sportMode = 21; }), band, 5, 1,
            { { "exerciseType", 0 } } },
        { "calories 0x7F",
            made<JXCaloriesMeasurementData>(0x7F, [](auto& data) {
                // The sample count is taken from this list, so two values give a currentCount of
                // 2. The code alone decides the type field: 0 for 0x7F and 1 for 0xE6.
                data.calories = { 3, 4 };
                data.utc = 1700000000;
                data.utcOffset = 60;
                data.sportMode = 4;
                data.subMode = 1;
            }),
            band, 8, 1,
            { { "calorieList", { 3.0, 4.0 } }, { "currentCount", 2 }, { "type", 0 }, { "sportMode", 4 }, { "subMode", 1 }, { "measurementTime", 1700000000 } } },
        { "sport calories 0xE6", made<JXCaloriesMeasurementData>(0xE6, [](auto& data) { data.calories = { 1 }; }), band, 8, 1, { { "type", 1 } } },
        { "calories without samples", made<JXCaloriesMeasurementData>(0x7F), band, 0, 0, {} },
        { "weight 0x4802",
            made<JXWeightMeasurementData>(0x4802, [](auto& data) {
                // The scale has no id of its own, so the record's deviceId and model show that it
                // was matched to dev-1 by its address.
                data.utc = 1700000000;
                data.weightValue = 70.25;
                data.impedanceValue = 480;
                data.userNumber = 3;
            }),
            byMac, 9, 1,
            { { "weight", 70.25 }, { "resistance50K", 480.0 }, { "deviceUserNo", 3 }, { "measurementDate", 1700000000000LL }, { "deviceId", "dev-1" },
                { "model", "QV657-B" } } },
        { "blood pressure 0x4902",
            made<JXBloodPressureMeasurementData>(0x4902, [](auto& data) {
                data.utc = 1700000000;
                data.systolic = 120;
                // A diastolic value of 0 marks a reading as unusable: the later case that sets
                // only the systolic value queues nothing.
                data.diastolic = 80;
                data.pulseRate = 66;
                data.userID = 2;
                // This flag is stored under the name movementError, so the two names must be
                // changed together.
                data.irregularPulseDetection = 1;
            }),
            byMac, 10, 1,
            { { "systolicPressure", 120 }, { "diastolicPressure", 80 }, { "heartRate", 66 }, { "userNo", 2 }, { "movementError", 1 },
                { "measurementDate", 1700000000000LL }, { "deviceId", "dev-1" } } },
        { "weight from a scale announcing its address in lower case",
            made<JXWeightMeasurementData>(0x4802, [](auto& data) { data.weightValue = 70.25; }),
            std::make_shared<LiveDevice>("", "aa:bb:cc:dd:ee:01"), 9, 1, { { "deviceId", "dev-1" }, { "model", "QV657-B" } } },
        { "blood pressure with diastolic 0", made<JXBloodPressureMeasurementData>(0x4902, [](auto& data) { data.systolic = 120; }), byMac, 0, 0, {} },
        { "live sport state 0xE1", made<JXSportStateMeasurementData>(0xE1, [](auto& data) { data.sportStatus = 1; }), band, 0, 0, {} },
        { "sport pace 0xE4", std::make_shared<JXMeasurementData>(0xE4u), band, 0, 0, {} },
        { "an unknown code", std::make_shared<JXMeasurementData>(0x99u), band, 0, 0, {} },
        { "a known code on the wrong object", std::make_shared<JXMeasurementData>(0x52u), band, 0, 0, {} },
    };

    // Uploads fail at once, so every queued row stays waiting to be looked at.
    ReachabilityOverride::set(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto queued = queuedFrom(c.from, c.data);
        ASSERT_TRUE(queued);
        // Ends the test on a wrong count, because the code below reads the first row without
        // checking that there is one.
        ASSERT_EQ(queued->size(), c.count);
        if (!c.count)
            continue;
        for (const auto& row : *queued) {
            EXPECT_EQ(row.dataType, c.dataType);
            EXPECT_EQ(row.userId, userIdText);
        }
        // Data that cannot be parsed becomes a null value, and a key that is missing reads as
        // null. Both then fail the comparison below with the key's name instead of throwing.
        auto first = parseJSON((*queued)[0].data).value_or(nlohmann::json());
        for (auto& [key, value] : c.fields.items())
            EXPECT_EQ(first[key], value) << key;
    }
}

// A broken or hostile device sends values its record cannot hold: a time whose milliseconds
// overflow, a negative count, quantities that are no number. Such a time, or a weight that is no
// number, drops only its own record; any other such value is left unknown, as 0, which is what
// the record would read back from the queue as.
TEST_F(MeasurementIntake, ValuesARecordCannotHoldAreNotStoredAsGarbage)
{
    constexpr auto kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr auto kInfinity = std::numeric_limits<double>::infinity();
    // Still a valid number of seconds, but times 1000 it is about ten times what 64 bits can hold.
    // The negated value does the same at the lower end.
    constexpr std::int64_t kBeyondMilliseconds = std::numeric_limits<std::int64_t>::max() / 100;
    struct Case {
        const char* name;
        std::shared_ptr<JXMeasurementData> data;
        std::shared_ptr<JXDeviceProtocol> from;
        std::size_t count;
        nlohmann::json fields; // of the first record
    };
    auto byMac = std::make_shared<LiveDevice>("", "AA:BB:CC:DD:EE:01");
    // The speeds are given by each case. The start time is sound, so it can show that the rest of
    // the record survives a bad speed.
    auto sport = [](double maxSpeed, double avgSpeed) {
        return made<JXSportMeasurementData>(0x72, [=](auto& data) {
            data.maxSpeed = maxSpeed;
            data.avgSpeed = avgSpeed;
            data.start = 1700000000;
        });
    };
    const Case cases[] = {
        { "a day item whose milliseconds overflow, between sound ones",
            made<JXDayMeasurementData>(0x51, [](auto& data) {
                // The second and third items overflow, one upwards and one downwards, so two of
                // the four rows remain. The sound item at the end shows that a bad one does not
                // stop the loop.
                data.contentDatas = { { 10, 1, 5, 1700000000 }, { 11, 1, 5, kBeyondMilliseconds }, { 12, 1, 5, -kBeyondMilliseconds },
                    { 13, 1, 5, 1700000900 } };
            }),
            band, 2, { { "step", 10 }, { "measurementTime", 1700000000000LL } } },
        { "a weighing whose milliseconds overflow", made<JXWeightMeasurementData>(0x4802, [](auto& data) {
             data.utc = kBeyondMilliseconds;
             // The weight is valid, so the time alone is what drops the record.
             data.weightValue = 70;
         }),
            byMac, 0, {} },
        { "a blood-pressure reading whose milliseconds overflow", made<JXBloodPressureMeasurementData>(0x4902, [](auto& data) {
             data.utc = -kBeyondMilliseconds;
             // Both pressures are valid, since a diastolic value of 0 would drop the reading for
             // another reason.
             data.systolic = 120;
             data.diastolic = 80;
         }),
            byMac, 0, {} },
        { "a day item with a negative count and calories that are no number",
            made<JXDayMeasurementData>(0x51, [](auto& data) { data.contentDatas = { { -5, kNaN, 5, 1700000000 } }; }), band, 1,
            { { "step", 0 }, { "calories", 0.0 }, { "distance", 5 } } },
        { "a day item with infinite calories", made<JXDayMeasurementData>(0x51, [](auto& data) { data.contentDatas = { { 7, -kInfinity, 5, 1700000000 } }; }),
            band, 1, { { "step", 7 }, { "calories", 0.0 } } },
        { "a weighing that is no number", made<JXWeightMeasurementData>(0x4802, [](auto& data) {
             // Here the time is valid, so it is the weight that drops the record. A weighing
             // without its weight has nothing left to store, whereas a workout can do without its
             // calories.
             data.utc = 1700000000;
             data.weightValue = kNaN;
         }),
            byMac, 0, {} },
        { "an infinite weighing", made<JXWeightMeasurementData>(0x4802, [](auto& data) {
             data.utc = 1700000000;
             data.weightValue = kInfinity;
         }),
            byMac, 0, {} },
        { "a workout's calories and distance that are no number", made<JXSportMeasurementData>(0x72, [](auto& data) {
             // Both bad values become 0 while the step count is kept. In the next case 1e300 is a
             // finite double but far above a float's limit of about 3.4e38, so it counts as
             // unknown too.
             data.calories = kNaN;
             data.distance = kInfinity;
             data.step = 10;
         }),
            band, 1, { { "calories", 0.0 }, { "distance", 0.0 }, { "totalStep", 10 } } },
        { "a workout's calories beyond a float", made<JXSportMeasurementData>(0x72, [](auto& data) { data.calories = 1e300; }), band, 1,
            { { "calories", 0.0 } } },
        { "speeds that are no number", sport(kNaN, kNaN), band, 1, { { "maxSpeed", 0.0 }, { "avgSpeed", 0.0 }, { "startTime", 1700000000 } } },
        { "infinite speeds", sport(kInfinity, -kInfinity), band, 1, { { "maxSpeed", 0.0 }, { "avgSpeed", 0.0 } } },
        { "speeds beyond any integer", sport(1e300, -1e300), band, 1, { { "maxSpeed", 0.0 }, { "avgSpeed", 0.0 } } },
    };

    // With the network down no upload can remove a row before it has been counted.
    ReachabilityOverride::set(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto queued = queuedFrom(c.from, c.data);
        ASSERT_TRUE(queued);
        // A dropped record shows up here as a count of 0, so those cases need no fields and end at
        // the check below.
        ASSERT_EQ(queued->size(), c.count);
        if (!c.count)
            continue;
        auto first = parseJSON((*queued)[0].data).value_or(nlohmann::json());
        for (auto& [key, value] : c.fields.items())
            EXPECT_EQ(first[key], value) << key;
    }
}

// A transfer can arrive in several packets, and reside is above 0 while more are to come. The
// network is up in this test, so it is the open transfer that holds back the first packet.
TEST_F(MeasurementIntake, HeartRateWaitsForTheLastPacketOfATransfer)
{
    auto packet = [](int reside, int rate) {
        return made<JXHeartRateMeasurementData>(0x53, [=](auto& data) {
            data.heartRates = { rate };
            data.utc = 1700000000;
            data.reside = reside;
        });
    };
    hub->device(band, packet(3, 61));
    // Checked without waiting, so the row has to be in the queue by the time the hub's call
    // returns.
    EXPECT_EQ(rows("sync = 0").size(), 1u) << "stored, not sent";
    hub->device(band, packet(0, 62));
    // The packet with reside 0 releases the upload, and the queue is empty once the server has
    // taken the data.
    ASSERT_TRUE(waitFor([&] { return rows().empty(); }));
    auto entries = recorded("QVSyncHeartRate");
    ASSERT_EQ(entries.size(), 1u);
    // One request carries the samples of both packets, 61 and 62, rather than one request per
    // packet.
    EXPECT_EQ(parseJSON(entries[0]["body"].get<std::string>()).value_or(nlohmann::json())["heartRateList"].size(), 2u);
}

// The server's numbers cannot be worked out from the mode: 5 and 19 stay the same, 7 becomes 15,
// and both 6 and 17 become 1. Modes outside the table, such as 0, 21 and -1, give 0.
TEST(MeasurementIntakeTable, SportModesMapToTheServersExerciseTypes)
{
    const std::pair<long, long> modes[] = { { 1, 1 }, { 5, 5 }, { 6, 1 }, { 7, 15 }, { 9, 17 }, { 10, 6 }, { 16, 12 }, { 17, 1 }, { 18, 2 },
        { 19, 19 }, { 20, 20 }, { 0, 0 }, { 21, 0 }, { -1, 0 } };
    for (auto [mode, type] : modes)
        EXPECT_EQ(QVDeviceManager::exerciseTypeWithSportMode(mode), type) << mode;
}

// A band monitored by the simulated framework sends its day records; they reach the server.
TEST_F(MeasurementIntake, ASimulatedBandsRecordsReachTheServer)
{
    VirtualClock clock;
    // The simulator keeps its devices between tests, so it is emptied before the band is added.
    JXSimulator::reset();
    JXVirtualDeviceConfig config;
    config.deviceType = 1;
    config.mac = "AA:00:00:00:00:07";
    config.modelName = "QV657-B";
    ASSERT_TRUE(JXSimulator::addDevice(config));
    // Only after this call does the framework look for the band and pass its data to the hub,
    // whereas the other tests hand their data to the hub directly.
    hub->jxDeviceManager()->setDevices(Value::array({ { { "macString", config.mac }, { "deviceType", 1 } } }));
    JXSimulator::pushMeasurements(config.mac, { made<JXDayMeasurementData>(0x51, [](auto& data) {
        data.contentDatas = { { 10, 1, 5, 1700000000 }, { 20, 2, 6, 1700000900 } };
    }) });
    for (int i = 0; i < 30; ++i) {
        // Thirty steps of 0.1 make three seconds of virtual time. Small steps with a wait after
        // each let the band connect first and then deliver what was pushed above.
        clock.advance(0.1);
        JXSimulator::waitUntilIdle();
    }
    // Each day item becomes a step record of its own, so the single push has to arrive at the
    // server as two.
    ASSERT_TRUE(waitFor([&] { return stored("QVUploadBraceletStep").size() == 2; }));
    EXPECT_EQ(stored("QVUploadBraceletStep")[1]["step"], 20);
    // Rows are deleted only after the server's answer, which can come later than the stored
    // records, so this needs a wait of its own.
    EXPECT_TRUE(waitFor([&] { return rows().empty(); })) << "deleted once the server took them";
}
