/*
 * Sends measurement records from the local queue to a test server and checks both ends. A test
 * saves records, starts a check that takes the waiting rows and uploads them, and waits for the
 * rows to be deleted after success or released after failure. It then compares the request bodies,
 * the server's stored records and the batches the listener heard. Further tests cover retries,
 * parallel checks, unreadable rows, other users' rows and uploads straight from memory. One test
 * needs no server and looks at the body of a step request alone.
 */
#include "MeasurementTestSupport.h"

#include "QVDeviceManager/Interface/DeviceManager/QVMeasurementUploadRequest.h"
#include "QVDeviceManager/Interface/DeviceManager/bracelet/QVUploadBindStepRequest.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <thread>

namespace {

const std::regex timeText(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
// A fixed moment in seconds. Some record types below carry it as it is, others times 1000 as
// milliseconds, and each expected entry follows its own type.
constexpr long long kSeconds = 1700000000;

// The keys of expected that record holds with the same values.
void expectHolds(const nlohmann::json& record, const nlohmann::json& expected)
{
    // Looks only at the expected keys, so a record may hold more; keys that must be missing are
    // checked separately. A missing key ends this helper but not the test that called it.
    for (auto& [key, value] : expected.items()) {
        ASSERT_TRUE(record.contains(key)) << key << " in " << record.dump();
        EXPECT_EQ(record[key], value) << key;
    }
}

// The recorder keeps the body as text. Text that does not parse becomes a null value, in which a
// looked-up list counts as empty, so the size checks fail.
nlohmann::json requestBody(const nlohmann::json& entry)
{
    return parseJSON(entry["body"].get<std::string>()).value_or(nlohmann::json());
}

}

TEST_F(MeasurementServerTest, EachTypeIsUploadedUnderItsListKeyWithItsRecordKeys)
{
    using Type = QVMeasurementDataType;
    struct Case {
        Type type;
        const char* requestName;
        const char* listKey; // "" when the record is the body
        std::shared_ptr<QVReceiveData> record;
        nlohmann::json expected;
        std::vector<const char*> absent;
    };

    auto steps = record<WalkingData>();
    steps->step = 1234;
    steps->calories = 56.5;
    steps->distance = 789;
    steps->measurementTime = kSeconds * 1000;

    auto sleep = record<SleepingData>();
    // Each state is sent as two hex digits of its low byte: 255 gives ff, while 256 is 0x100 and
    // gives 00. The whole list becomes 010203ff00.
    sleep->statusList = { 1, 2, 3, 255, 256 };
    sleep->currentCount = 5;
    sleep->measurementTime = kSeconds;
    sleep->createTime = kSeconds + 100;

    auto heartRate = record<HeartRateData>();
    // Sent as hex bytes, 60 as 3c and 61 as 3d, with the number of values alongside.
    heartRate->heartRateList = { 60, 61 };
    heartRate->measurementDate = kSeconds; // no spacing: the five-minute default

    auto sport = record<QVBaseSportData>();
    sport->totalStep = 3000;
    sport->calories = 120.5;
    sport->distance = 2500;
    sport->exerciseTime = 1800;
    sport->maxHeartRate = 170;
    sport->avgHeartRate = 140;
    sport->maxSportFrequency = 180;
    sport->avgSportFrequency = 160;
    sport->exerciseType = 15;
    sport->startTime = kSeconds;
    sport->endTime = kSeconds + 1800;

    auto sportHeartRate = record<HeartRateData>();
    sportHeartRate->heartRateList = { 100, 110, 120 };
    sportHeartRate->measurementDate = kSeconds;
    // The spacing of the samples in seconds. The end is the start plus one spacing per sample, 3 *
    // 60 = 180 seconds later, and the rates 100, 110 and 120 become 646e78.
    sportHeartRate->utcoffset = 60;

    auto calories = record<RunningCaloriesData>();
    // Sent as one comma-separated text, in which whole numbers have no decimal point: 1,2.5,3.
    calories->calorieList = { 1, 2.5, 3 };
    calories->measurementTime = kSeconds;
    calories->utcoffset = 60;

    auto weight = record<WeightData>();
    weight->weight = 65.5;
    weight->measurementDate = kSeconds * 1000;
    weight->resistance50K = 500;

    auto bloodPressure = record<QVBloodPressureData>();
    bloodPressure->measurementDate = kSeconds * 1000;
    bloodPressure->systolicPressure = 120;
    bloodPressure->diastolicPressure = 80;
    bloodPressure->heartRate = 70;
    bloodPressure->userNo = 2;
    bloodPressure->movementError = 1;

    auto uid = userId;
    // Type, request name, list key and expected keys belong together. The key names differ between
    // the requests even for the same value: the start is measurementDate for a heart rate,
    // beginMeasurementDate for a workout's heart rate and startTime for a run.
    const Case cases[] = {
        { Type::Steps, "QVUploadBraceletStep", "list", steps,
            { { "id", steps->dataId }, { "userId", uid }, { "deviceId", "dev-1" }, { "measurementTime", kSeconds * 1000 }, { "step", 1234 },
                { "calories", 56.5 }, { "distance", 789 }, { "dataSource", 3 } },
            {} },
        { Type::Sleep, "QVUploadBraceletSleep", "sleepOriginRecords", sleep,
            { { "id", sleep->dataId }, { "userId", uid }, { "deviceId", "dev-1" }, { "uploadChanel", 1 },
                { "measurementDate", QVMeasurementUploadRequest::timeToStr(kSeconds) }, { "levelSet", "010203ff00" }, { "timeUnit", 5 },
                { "uploadNum", 5 }, { "model", "QV657-B" }, { "softwareVersion", "V1.0" },
                { "created", QVMeasurementUploadRequest::timeToStr(kSeconds + 100) } },
            {} },
        { Type::HeartRate, "QVSyncHeartRate", "heartRateList", heartRate,
            { { "userId", uid }, { "deviceId", "dev-1" }, { "quantityOfHeartRate", 2 }, { "heartRates", "3c3d" },
                { "measurementDate", QVMeasurementUploadRequest::timeToStr(kSeconds) }, { "utcOffSet", 300 } },
            {} },
        { Type::Sport, "QVUploadRunRecord", "list", sport,
            { { "userId", uid }, { "id", sport->dataId }, { "deviceId", "dev-1" }, { "startTime", QVMeasurementUploadRequest::timeToStr(kSeconds) },
                { "endTime", QVMeasurementUploadRequest::timeToStr(kSeconds + 1800) }, { "step", 3000 }, { "calories", 120.5 }, { "distance", 2500.0 },
                { "exerciseTime", 1800 }, { "maxHeartRate", 170 }, { "maxStepRate", 180 }, { "avgHeartRate", 140 }, { "avgStepRate", 160 },
                { "dataSource", 3 }, { "dataType", 1 }, { "exerciseType", 15 } },
            {} },
        { Type::SportHeartRate, "QVSyncSportHeartRate", "sportHeartRateAnalysisList", sportHeartRate,
            { { "userId", uid }, { "deviceId", "dev-1" }, { "heartRates", "646e78" },
                { "beginMeasurementDate", QVMeasurementUploadRequest::timeToStr(kSeconds) },
                { "endMeasurementDate", QVMeasurementUploadRequest::timeToStr(kSeconds + 180) }, { "quantityOfHeartRate", 3 },
                { "maxHeartRate", "" }, { "minHeartRate", "" }, { "exetimeCpm", "" }, { "exetimeLf", "" }, { "exetimeSup", "" } },
            {} },
        { Type::SportCalories, "QVSyncRunCalories", "caloriesList", calories,
            { { "userId", uid }, { "id", calories->dataId }, { "deviceId", "dev-1" }, { "startTime", kSeconds }, { "calories", "1,2.5,3" },
                { "timeUnit", 60 }, { "quantity", 3 } },
            {} },
        { Type::Weight, "QVUploadBtDeviceWeight", "recordList", weight,
            { { "id", weight->dataId }, { "deviceId", "dev-1" }, { "measurementTime", kSeconds * 1000 }, { "weight", 65.5 },
                { "resistance50k", 500.0 }, { "heartRate", 0 } },
            { "userId" } },
        { Type::BloodPressure, "QVUploadBpData", "", bloodPressure,
            { { "userId", uid }, { "measurementDate", kSeconds * 1000 }, { "systolicPressure", 120 }, { "diastolicPressure", 80 },
                { "heartRate", 70 }, { "deviceId", "dev-1" }, { "movementError", 1 }, { "userNo", 2 } },
            { "remark", "temperature" } },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.requestName);
        auto dataType = static_cast<unsigned long>(c.type);
        manager->saveWithDataAry({ c.record }, dataType);
        // The upload goes on after this call returns, which is why the test waits for the row to
        // disappear. The callback is not needed here.
        manager->checkUnsynchronizedDataForUserId(userIdText, dataType, [] { });
        ASSERT_TRUE(waitFor([&] { return rows().empty(); })) << "a 200 deletes the row";

        auto entries = recorded(c.requestName);
        ASSERT_EQ(entries.size(), 1u);
        auto body = requestBody(entries[0]);
        // With an empty list key the record itself is the body, so there is no list to look into.
        if (*c.listKey) {
            ASSERT_TRUE(body[c.listKey].is_array()) << body.dump();
            EXPECT_EQ(body[c.listKey].size(), 1u);
        }
        auto records = stored(c.requestName);
        ASSERT_EQ(records.size(), 1u);
        expectHolds(records[0], c.expected);
        for (auto* key : c.absent)
            EXPECT_FALSE(records[0].contains(key)) << key;

        // The listeners hear of it after the row is gone, on the reply's queue.
        auto heard = static_cast<std::size_t>(&c - cases) + 1;
        ASSERT_TRUE(waitFor([&] { return listener->batches().size() == heard; }));
        auto batches = listener->batches();
        EXPECT_EQ(batches.back().dataType, dataType);
        ASSERT_EQ(batches.back().records.size(), 1u);
        EXPECT_EQ(batches.back().records[0]->dataId, c.record->dataId);
    }
    // Time texts are whole seconds in the device's zone.
    EXPECT_TRUE(std::regex_match(stored("QVUploadRunRecord")[0]["created"].get<std::string>(), timeText));
}

TEST_F(MeasurementServerTest, WaitingRowsOfATypeGoInOneRequestAndTheListenersGetTheirRecords)
{
    std::vector<std::shared_ptr<QVReceiveData>> records;
    for (int i = 0; i < 3; ++i) {
        auto steps = record<WalkingData>();
        // Steps 100, 101 and 102 tell the records apart, so the check on the first one also covers
        // the order of the batch.
        steps->step = 100 + i;
        records.push_back(steps);
    }
    manager->saveWithDataAry(records, 1);
    manager->checkUnsynchronizedDataForUserId(userIdText, 1, [] { });
    ASSERT_TRUE(waitFor([&] { return rows().empty(); }));

    auto entries = recorded("QVUploadBraceletStep");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(requestBody(entries[0])["list"].size(), 3u);
    // The rows are deleted before the listeners are told, so an empty table does not mean that the
    // batch has arrived.
    ASSERT_TRUE(waitFor([&] { return !listener->batches().empty(); }));
    auto batch = listener->batches()[0];
    EXPECT_EQ(batch.dataType, 1u);
    ASSERT_EQ(batch.records.size(), 3u);
    auto* first = dynamic_cast<WalkingData*>(batch.records[0].get());
    ASSERT_TRUE(first) << "records come back as their own class";
    EXPECT_EQ(first->step, 100u);
}

TEST_F(MeasurementServerTest, FailedUploadsWaitAndTheNextLoginRetriesEveryType)
{
    // Type numbers with the request each one is sent by. One row is saved per type, so the number
    // of entries is also the number of requests and of rows expected below.
    const std::vector<std::pair<unsigned long, const char*>> types {
        { 1, "QVUploadBraceletStep" }, { 2, "QVUploadBraceletSleep" }, { 3, "QVSyncHeartRate" }, { 5, "QVUploadRunRecord" },
        { 7, "QVSyncSportHeartRate" }, { 8, "QVSyncRunCalories" }, { 9, "QVUploadBtDeviceWeight" }, { 10, "QVUploadBpData" },
    };
    for (auto& [type, name] : types) {
        std::shared_ptr<QVReceiveData> made;
        switch (type) {
        case 1: made = record<WalkingData>(); break;
        case 2: made = record<SleepingData>(); break;
        case 3:
        // Types 3 and 7 share a record class; only the type number saved with the row decides
        // which request it goes to.
        case 7: made = record<HeartRateData>(); break;
        case 5: made = record<QVBaseSportData>(); break;
        case 8: made = record<RunningCaloriesData>(); break;
        case 9: made = record<WeightData>(); break;
        default: made = record<QVBloodPressureData>(); break;
        }
        manager->saveWithDataAry({ made }, type);
        server.faults().set(name, fault(Fault::Kind::Code, 500, "busy"));
    }
    // A login while the server fails: every row stays, waiting.
    manager->tryUploadAllDataForUserId(userIdText);
    ASSERT_TRUE(waitFor([&] { return recorded("QVUploadBpData").size() == 1 && recorded("QVUploadBtDeviceWeight").size() == 1; }));
    // No row with sync 1 is also true before the first one is taken, so the count of requests is
    // part of the condition. Together they mean that each type was tried and its row released.
    ASSERT_TRUE(waitFor([&] { return server.recorder().entries().size() == types.size() && rows("sync = 1").empty(); }));
    EXPECT_EQ(rows("sync = 0").size(), types.size());
    EXPECT_TRUE(listener->batches().empty()) << "nothing is reported on failure";

    server.faults().clearAll();
    // Forgets the failed round, so the list of names below holds the retries alone.
    server.recorder().clear();
    manager->tryUploadAllDataForUserId(userIdText);
    ASSERT_TRUE(waitFor([&] { return rows().empty(); }));
    // The checks start in the login's order, but their uploads run at once, so the server may
    // see them in any order: each type is sent again exactly once.
    std::vector<std::string> sent;
    for (auto& entry : server.recorder().entries())
        sent.push_back(entry["name"].get<std::string>());
    std::ranges::sort(sent);
    std::vector<std::string> expected;
    for (auto& [type, name] : types)
        expected.push_back(name);
    std::ranges::sort(expected);
    EXPECT_EQ(sent, expected);
}

TEST_F(MeasurementServerTest, TwoChecksAtOnceSendEachRowOnce)
{
    std::vector<std::shared_ptr<QVReceiveData>> records;
    for (int i = 0; i < 200; ++i)
        records.push_back(record<WalkingData>());
    manager->saveWithDataAry(records, 1);

    std::vector<std::thread> checks;
    // Four checks compete for the same 200 rows. Whichever takes a row marks it as out, and the
    // others then pass it over.
    for (int i = 0; i < 4; ++i)
        checks.emplace_back([&] { manager->checkUnsynchronizedDataForUserId(userIdText, 1, [] { }); });
    for (auto& check : checks)
        check.join();
    ASSERT_TRUE(waitFor([&] { return rows().empty(); }));

    // The multiset counts a dataid as often as the server stored it, so a row sent twice gives
    // more than 200. The set below shows that the 200 are all different.
    std::multiset<std::string> sent;
    for (auto& row : stored("QVUploadBraceletStep"))
        sent.insert(row["id"].get<std::string>());
    EXPECT_EQ(sent.size(), 200u);
    EXPECT_EQ(std::set<std::string>(sent.begin(), sent.end()).size(), 200u);
}

TEST_F(MeasurementServerTest, BloodPressureReadingsGoOneByOneAndOnlyLastingFailuresKeepThem)
{
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        std::vector<int> storedSystolic; // on the server afterwards
        std::size_t waiting;              // rows left, all waiting
        int times = 1;                    // requests the fault hits
    };
    // A reply that arrives in good order but carries an error code in its body, unlike the HTTP
    // 500 case, where the request itself fails.
    auto code = [this](int value) { return fault(Fault::Kind::Code, value, "refused"); };
    const Case cases[] = {
        { "both taken", std::nullopt, { 121, 122 }, 0 },
        { "400 drops the first and moves on", code(400), { 122 }, 0 },
        { "401 keeps both", code(401), {}, 2 },
        { "503 keeps both", code(503), {}, 2 },
        { "HTTP 500 keeps both", fault(Fault::Kind::Http500), {}, 2 },
        // A kept connection that dies before any reply is tried once more on a new one, so
        // only a drop that lasts is a failure.
        { "a connection that keeps dropping keeps both", fault(Fault::Kind::Drop), {}, 2, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The queue starts empty for each case, but the server's store keeps the readings of
        // earlier cases, so its size is noted below and only what comes after it is compared.
        manager->db().deleteAll();
        auto before = stored("QVUploadBpData").size();
        std::vector<std::shared_ptr<QVReceiveData>> readings;
        // The systolic value marks which reading is which in the server's list.
        for (int systolic : { 121, 122 }) {
            auto reading = record<QVBloodPressureData>();
            reading->systolicPressure = systolic;
            reading->diastolicPressure = 80;
            readings.push_back(reading);
        }
        manager->saveWithDataAry({ readings[0] }, 10);
        manager->saveWithDataAry({ readings[1] }, 10);
        if (c.fault) {
            // The table is const, so the number of hits is set on a copy.
            Fault hits = *c.fault;
            hits.times = c.times;
            server.faults().set("QVUploadBpData", hits);
        }
        server.recorder().clear();
        manager->checkUnsynchronizedDataForUserId(userIdText, 10, [] { });
        // Where both readings are kept, the row count is right even before the upload starts. The
        // request count makes sure that one went out, and the look at sync 1 that its rows were
        // released.
        ASSERT_TRUE(waitFor([&] { return rows().size() == c.waiting && rows("sync = 1").empty() && server.recorder().entries().size() >= 1; }));
        // One reading per request.
        for (auto& entry : recorded("QVUploadBpData"))
            EXPECT_TRUE(requestBody(entry).contains("systolicPressure"));
        std::vector<int> systolic;
        auto after = stored("QVUploadBpData");
        for (auto row = after.begin() + static_cast<long>(before); row != after.end(); ++row)
            systolic.push_back((*row)["systolicPressure"].get<int>());
        EXPECT_EQ(systolic, c.storedSystolic);
        server.faults().clearAll();
    }
}

TEST_F(MeasurementServerTest, UnreadableRowsAreDroppedAndTypesWithoutUploadAreCleared)
{
    auto good = record<WalkingData>();
    good->step = 7;
    manager->saveWithDataAry({ good }, 1);
    // Written straight to the queue, because saving through the manager would produce readable
    // JSON and could not leave a row like the first one.
    ASSERT_TRUE(manager->db().jxInsertDataWithModelAry({
        { "0badrow0000000000000000000000000", userIdText, "{not json", 0, 1 },
        { "type4row000000000000000000000000", userIdText, "{}", 0, 4 },
    }));

    manager->checkUnsynchronizedDataForUserId(userIdText, 1, [] { });
    // The good row of the same type has to go out and the broken one has to be deleted, or this
    // would not become empty.
    ASSERT_TRUE(waitFor([&] { return rows("datatype = 1").empty(); })) << "the unreadable row does not block its type";
    ASSERT_EQ(stored("QVUploadBraceletStep").size(), 1u);
    EXPECT_EQ(stored("QVUploadBraceletStep")[0]["id"], good->dataId);

    server.recorder().clear();
    manager->checkUnsynchronizedDataForUserId(userIdText, 4, [] { });
    // Read without waiting: a type that has no upload has no reply to wait for, so its rows are
    // gone by the next read.
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(server.recorder().entries().empty()) << "no request for a type without upload";
}

TEST_F(MeasurementServerTest, RowsOfOtherUsersAndRowsInFlightAreNotTaken)
{
    auto mine = record<WalkingData>();
    auto theirs = record<WalkingData>();
    theirs->userId = userId + 1;
    manager->saveWithDataAry({ mine, theirs }, 1);
    // Holds the first reply back for one second, so the first row is still out when the second
    // check looks for waiting ones. With one hit only, a wrongly sent second request would be
    // answered without delay and be recorded.
    server.faults().set("QVUploadBraceletStep", [&] {
        Fault slow = fault(Fault::Kind::Delay);
        slow.delaySeconds = 1;
        slow.times = 1;
        return slow;
    }());
    manager->checkUnsynchronizedDataForUserId(userIdText, 1, [] { });
    // While the first upload is out, a second check finds nothing to take.
    manager->checkUnsynchronizedDataForUserId(userIdText, 1, [] { });
    // The row that stays is the one of the other user, since the check names the user whose rows
    // it takes.
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1; }));
    EXPECT_EQ(rows()[0].userId, std::to_string(userId + 1));
    EXPECT_EQ(recorded("QVUploadBraceletStep").size(), 1u);
}

// Records handed in go to the server as they are in memory, with the user's rows that were
// already waiting, in one request; the stored text is only read back by a later check.
TEST_F(MeasurementServerTest, SavedAndUploadedRecordsGoFromMemoryWithTheWaitingRows)
{
    auto waiting = record<WalkingData>();
    waiting->step = 1;
    // A record handed in again stands for the row it left waiting.
    auto stale = record<WalkingData>();
    stale->step = 5;
    manager->saveWithDataAry({ waiting, stale }, 1);
    // Same dataid as the stale record, which is already waiting in the queue with step 5. Only
    // step 6 may reach the server.
    auto renewed = record<WalkingData>();
    renewed->dataId = stale->dataId;
    renewed->step = 6;

    auto fresh = record<WalkingData>();
    fresh->step = 2;
    // The same dataid twice in one hand-over: the queue keeps the last, and so does the upload.
    auto again = record<WalkingData>();
    // Shares its dataid with the fresh record in the same hand-over, so step 2 must give way to
    // step 3.
    again->dataId = fresh->dataId;
    again->step = 3;
    auto theirs = record<WalkingData>();
    theirs->userId = userId + 1;
    // The stored text of this one no longer reads back: only the copy in memory can go.
    auto garbled = record<WalkingData>();
    garbled->step = 4;
    ASSERT_TRUE(manager->db().execSqliteInTransaction([&](sqlite3* database) {
        // Runs after the insert of this one dataid and overwrites the text just stored. An upload
        // that read the row back would find nothing usable, so step 4 at the server proves that
        // the record came from memory.
        std::string garble = "CREATE TRIGGER garble AFTER INSERT ON jx_receiveData WHEN NEW.dataid = '" + garbled->dataId
            + "' BEGIN UPDATE jx_receiveData SET data = '{not json' WHERE id = NEW.id; END;";
        return sqlite3_exec(database, garble.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }));

    // Five records are handed in, but one belongs to another user and two share a dataid. That
    // leaves three, and the row already waiting makes four records in the request.
    manager->saveAndUploadWithDataAry({ fresh, theirs, garbled, again, renewed }, 1, userIdText);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 1 && rows("sync = 1").empty(); }));

    auto entries = recorded("QVUploadBraceletStep");
    ASSERT_EQ(entries.size(), 1u) << "one request for the fresh and the waiting records";
    std::map<std::string, unsigned long> sent;
    auto body = requestBody(entries[0]);
    // The map folds repeated dataids into one, so comparing its size with the length of the list
    // shows a dataid sent twice.
    for (auto& item : body["list"])
        sent[item["id"].get<std::string>()] = item["step"].get<unsigned long>();
    EXPECT_EQ(body["list"].size(), sent.size()) << "each dataid once";
    EXPECT_EQ(sent,
        (std::map<std::string, unsigned long> { { waiting->dataId, 1 }, { fresh->dataId, 3 }, { garbled->dataId, 4 }, { renewed->dataId, 6 } }));
    // The record of the other user is stored by the same call but neither taken nor sent, so it is
    // still there with sync 0.
    auto left = rows();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].dataId, theirs->dataId) << "another user's record waits for that user";
    EXPECT_EQ(left[0].sync, 0);
    ASSERT_TRUE(waitFor([&] { return !listener->batches().empty(); }));
    EXPECT_EQ(listener->batches()[0].records.size(), 4u);
}

// A step upload writes each record's device and user as the record has them, whether the records
// around it share them or not, and its list is the body's only member.
TEST(StepUploadBody, EachRecordKeepsItsOwnDeviceAndUser)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, long long>> records; // device id, user id
    };
    const Case cases[] = {
        { "none", {} },
        { "one", { { "band-1", 7 } } },
        { "shared", { { "band-1", 7 }, { "band-1", 7 }, { "band-1", 7 } } },
        { "devices alternate", { { "band-1", 7 }, { "band-2", 7 }, { "band-1", 7 } } },
        { "users alternate", { { "band-1", 7 }, { "band-1", 8 }, { "band-1", 7 } } },
        { "a device id to escape", { { "quote\"back\\slash", 7 }, { "", 0 }, { "\u00e9t\u00e9", 7 } } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::shared_ptr<WalkingData>> records;
        for (const auto& [device, user] : test.records) {
            auto record = std::make_shared<WalkingData>();
            record->deviceId = device;
            record->userId = user;
            // The size is read before the push, so the steps run 1, 2, 3 and show whether the list
            // keeps the order of the records.
            record->step = records.size() + 1;
            record->calories = 1.5;
            records.push_back(record);
        }
        auto request = QVUploadBindStepRequest::make();
        request->setRequestParameters(records);
        auto body = parseJSON(request->bodyData().view());
        ASSERT_TRUE(body && body->is_object()) << request->bodyData().view();
        // Holds for no records as well: the body is then an object with an empty list, not an
        // empty body.
        ASSERT_EQ(body->size(), 1u);
        const auto& list = (*body)["list"];
        ASSERT_TRUE(list.is_array());
        ASSERT_EQ(list.size(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(list[i]["deviceId"], records[i]->deviceId) << i;
            EXPECT_EQ(list[i]["userId"], records[i]->userId) << i;
            EXPECT_EQ(list[i]["id"], records[i]->dataId) << i;
            EXPECT_EQ(list[i]["step"], records[i]->step) << i;
        }
        // The two ways of getting the body must give the same bytes, whichever of them the sender
        // uses.
        EXPECT_EQ(request->sharedBodyData()->view(), request->bodyData().view());
    }
}

// A device whose clock is broken gives a first sample so late that the last one's time
// overflows: the workout is still sent, with no end time, like one with no time at all.
TEST_F(MeasurementServerTest, ASportHeartRateWhoseEndOverflowsIsSentWithoutAnEnd)
{
    auto late = record<HeartRateData>();
    // Two samples 60 seconds apart put the end 120 seconds after the start, which is 90 more than
    // a long long can hold from here.
    late->measurementDate = std::numeric_limits<long long>::max() - 30;
    late->utcoffset = 60;
    late->heartRateList = { 100, 110 };
    auto type = static_cast<unsigned long>(QVMeasurementDataType::SportHeartRate);
    manager->saveWithDataAry({ late }, type);
    manager->checkUnsynchronizedDataForUserId(userIdText, type, [] { });
    // The row has to go like that of any other upload that succeeded, or the workout would be sent
    // again at each check.
    ASSERT_TRUE(waitFor([&] { return rows().empty(); }));
    auto records = stored("QVSyncSportHeartRate");
    ASSERT_EQ(records.size(), 1u);
    // The rates 100 and 110 and their count are sent as usual; the end alone is empty text.
    expectHolds(records[0], { { "heartRates", "646e" }, { "endMeasurementDate", "" }, { "quantityOfHeartRate", 2 } });
}
