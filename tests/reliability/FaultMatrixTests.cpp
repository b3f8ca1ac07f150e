// Every request the demo host sends through the framework (account, hub, measurement queue,
// firmware, logs) against every fault kind of the maker server.
#include "FaultMatrix.h"

#include "Logan/Logan.h"
#include "Logan/LoganUploader.h"
#include "Manager/QVDownloadManager.h"
#include "QVAuthorization/Public/QVAuthorization.h"
#include "QVDeviceManager/Interface/DeviceManager/jxReceiveDataManager.h"
#include "foundation/Data.h"
#include "foundation/NSFileManager.h"
#include "network/NSURLSession.h"

#include <algorithm>
#include <filesystem>

using namespace faultmatrix;

namespace {

// JSON equality does not convert between numbers, booleans and strings, so each spelling of a set
// flag needs its own comparison; 0, false, "0" and null come out as not set.
bool isSet(const nlohmann::json& flag)
{
    return flag == 1 || flag == true || flag == "1";
}

// MARK: - The demo's calls

Result accountLogin(Matrix& t)
{
    // Logs in with the fault armed and compares three views of the outcome: the user and token
    // handed to the callback, the account in the server's store, and the token left in the user
    // defaults. If no answer comes in time, the result goes back with its other fields untouched.
    t.fault("QVNewAccountAuthorize");
    auto before = NSUserDefaults::standardUserDefaults().stringForKey("vk_token");
    std::optional<std::pair<unsigned long, std::optional<std::string>>> answer;
    QVAuthorization::sharedInstance().authorizeDevice("qvdemo-app-key", "qvdemo-app-secret", "matrix-user",
        [&](unsigned long user, const std::optional<std::string>& token) { answer = std::make_pair(user, token); });
    Result result;
    result.ended = t.runUntil([&] { return answer.has_value(); });
    if (!result.ended)
        return result;
    auto account = t.server.store().accountByAssociatedId("qvdemo", "matrix-user");
    // A user id alone is not a success: the token must be present and not empty as well, so a
    // half-filled answer counts as a refusal.
    result.reportedSuccess = answer->first != 0 && answer->second && !answer->second->empty();
    result.confirmed = account && answer->first == static_cast<unsigned long>(account->userId) && answer->second == account->accessToken;
    auto after = NSUserDefaults::standardUserDefaults().stringForKey("vk_token");
    // A failed login logs the account out, as the framework has it; it never leaves a token
    // that is not the account's.
    result.dataKept = result.reportedSuccess || after == before || after.value_or("").empty();
    result.detail = "user " + std::to_string(answer->first) + ", token " + answer->second.value_or("(none)") + ", stored token " + after.value_or("(none)");
    return result;
}

// Pairs a simulated scale that has no device id yet and follows the bind events to their end. A
// second device, bound before the fault is armed, shows whether a failed binding harms what was
// already stored.
Result applyDeviceIdByBinding(Matrix& t)
{
    auto kept = t.boundDevice("C4:00:00:00:10:01", "4", "QV657-B");
    t.fault("QVApplyDeviceId");
    JXVirtualDeviceConfig scale;
    scale.deviceType = 2;
    scale.mac = "c4:00:00:00:10:02";
    scale.modelName = "QV318-C";
    scale.deviceId = "";
    EXPECT_TRUE(JXSimulator::addDevice(scale));
    auto device = t.find(scale.mac);
    Result result;
    if (!device) {
        result.detail = "the scale was not found";
        return result;
    }
    // Events up to here belong to the setup. Counting them keeps a Bound event of the first device
    // from ending the wait for the scale.
    auto before = t.binds->events().size();
    t.hub->pairDevice(device);
    auto ended = [&] {
        auto events = t.binds->events();
        for (auto i = before; i < events.size(); ++i) {
            if (events[i].state == QVDeviceBindState::Bound || events[i].state == QVDeviceBindState::Failed)
                return true;
        }
        return false;
    };
    result.ended = t.runUntil(ended);
    if (!result.ended)
        return result;
    auto events = t.binds->events();
    // The wait has seen a new Bound or Failed event, so the list is not empty. The newest event
    // decides, even if it came after the one that ended the wait.
    auto last = events.back();
    result.reportedSuccess = last.state == QVDeviceBindState::Bound;
    // The scale advertises a lower-case address while the server's row is looked up by the
    // upper-case one.
    auto registered = t.server.store().deviceByMac(uppercaseString(scale.mac));
    // Needs a device in the event, a server row for its address and a binding of that row to this
    // user. A row registered without the binding is not enough.
    result.confirmed = result.reportedSuccess && last.device && registered && t.server.store().ext(registered->value("id", ""), t.userId);
    result.dataKept = t.stored(kept);
    result.detail = std::string("state ") + std::to_string(static_cast<int>(last.state)) + ", code " + std::to_string(last.code) + " " + last.msg;
    return result;
}

// Binds a device that the server already has by its id. The device handed to the callback must
// carry the requested id, and the server must hold the binding for this user.
Result bindById(Matrix& t)
{
    auto kept = t.boundDevice("C4:00:00:00:20:01", "4", "QV657-B");
    auto id = t.serverDevice("C4:00:00:00:20:02", "1", "QV318-C");
    t.fault("QVBindDeviceByDeviceId");
    std::optional<int> code;
    std::shared_ptr<Device> row;
    t.hub->bindDeviceWithDeviceId(id, std::to_string(t.userId), [&](int got, const std::string&, const auto& device, const auto&) {
        // The device is kept before the code, because the presence of the code is what ends the
        // wait.
        row = device;
        code = got;
    });
    Result result;
    result.ended = t.runUntil([&] { return code.has_value(); });
    if (!result.ended)
        return result;
    result.reportedSuccess = *code == 200;
    result.confirmed = result.reportedSuccess && row && row->id() == id && t.server.store().ext(id, t.userId);
    result.dataKept = t.stored(kept);
    result.detail = "code " + std::to_string(*code);
    return result;
}

// Asks for the first of two bound devices to become active. A reported success is checked against
// the flag in the server's binding row, and both devices must still be stored whatever the answer
// was.
Result setActive(Matrix& t)
{
    auto first = t.boundDevice("C4:00:00:00:30:01", "4", "QV657-B");
    auto second = t.boundDevice("C4:00:00:00:30:02", "4", "QV657-B");
    t.fault("QVSetActiveDevice");
    std::optional<int> code;
    t.hub->setActiveDevice(first, [&](int got, const std::string&) { code = got; });
    Result result;
    result.ended = t.runUntil([&] { return code.has_value(); });
    if (!result.ended)
        return result;
    result.reportedSuccess = *code == 200;
    auto ext = t.server.store().ext(first, t.userId);
    result.confirmed = result.reportedSuccess && ext && isSet((*ext)["isActive"]);
    result.dataKept = t.stored(first) && t.stored(second);
    result.detail = "code " + std::to_string(*code);
    return result;
}

// Changes a bound device locally, pushes it and looks for the change on the server. The version
// "V999" serves as the marker: it must show in the server's row after a success, and stay in the
// local row in either case.
Result pushToServer(Matrix& t)
{
    auto id = t.boundDevice("C4:00:00:00:40:01", "4", "QV657-B");
    auto row = t.store().deviceWithId(id);
    row->setSoftwareVersion("V999");
    // Flag 0 marks the row as waiting to be pushed. The change and the flag are saved before the
    // push starts.
    row->setSyncFlag(0);
    t.hub->saveDataBase();
    t.fault("QVSyncDataToServer");
    std::optional<int> code;
    t.hub->syncToServerCompletion([&](int got, const std::string&) { code = got; });
    Result result;
    result.ended = t.runUntil([&] { return code.has_value(); });
    if (!result.ended)
        return result;
    result.reportedSuccess = *code == 200;
    auto serverRow = t.server.store().device(id);
    result.confirmed = result.reportedSuccess && serverRow && serverRow->value("softwareVersion", "") == "V999";
    // The row is fetched again after the answer, so the check sees the store's present state and
    // not the object edited above.
    auto after = t.store().deviceWithId(id);
    // A push the server did not take leaves the change waiting for the next one.
    result.dataKept = after && after->softwareVersion() == "V999" && (result.reportedSuccess || after->syncFlag() == 0);
    result.detail = "code " + std::to_string(*code) + ", local syncFlag " + (after ? std::to_string(after->syncFlag()) : "(gone)");
    return result;
}

// Puts a change straight into the server's store and pulls it. A success must bring "V777" into
// the local row; the second device, which has no change, shows whether the pull drops other rows.
Result pullFromServer(Matrix& t)
{
    auto kept = t.boundDevice("C4:00:00:00:50:01", "4", "QV657-B");
    auto other = t.boundDevice("C4:00:00:00:50:02", "1", "QV318-C");
    // A change on the server for the pull to bring.
    auto changed = t.server.store().device(kept).value_or(nlohmann::json::object());
    changed["softwareVersion"] = "V777";
    t.server.store().putDevice(changed);
    t.fault("QVSyncDataFromServer");
    std::optional<int> code;
    t.hub->syncFromServerCompletion([&](int got, const std::string&) { code = got; });
    Result result;
    result.ended = t.runUntil([&] { return code.has_value(); });
    if (!result.ended)
        return result;
    result.reportedSuccess = *code == 200;
    auto row = t.store().deviceWithId(kept);
    result.confirmed = result.reportedSuccess && row && row->softwareVersion() == "V777";
    // The version is not looked at here: after a failed pull the old one is fine, as long as both
    // devices are still there.
    result.dataKept = row && t.stored(other);
    result.detail = "code " + std::to_string(*code);
    return result;
}

// Removes a binding and compares both sides. A reported success requires the server's binding to
// be gone; any other answer requires the device to be still stored locally.
Result unbind(Matrix& t)
{
    auto id = t.boundDevice("C4:00:00:00:60:01", "1", "QV318-C");
    t.fault("QVUnBindingDeviceByDeviceId");
    std::optional<int> code;
    t.hub->unbindDeviceWithId(id, [&](int got, const std::string&) { code = got; });
    Result result;
    result.ended = t.runUntil([&] { return code.has_value(); });
    if (!result.ended)
        return result;
    result.reportedSuccess = *code == 200;
    result.confirmed = result.reportedSuccess && !t.server.store().ext(id, t.userId);
    // A device the server still binds stays stored.
    result.dataKept = result.reportedSuccess || t.stored(id);
    result.detail = "code " + std::to_string(*code);
    return result;
}

// Asks for firmware newer than V200 while the server offers V210 for the device's model. The call
// puts no stored data at stake, so dataKept is left as Result sets it.
Result firmwareCheck(Matrix& t)
{
    // The request below passes no model, just this device id, so the server needs a row that ties
    // the id to "QV657-B".
    t.server.store().putDevice({ { "id", "matrix-band" }, { "mac", "AA:00:00:00:0A:01" }, { "model", "QV657-B" } });
    EXPECT_TRUE(t.server.addFirmware({ "QV657-B", "", "V210", "更快", "matrix-v210.bin" }, "firmware"));
    t.fault("QVGetLastFirmware");
    std::optional<std::pair<int, Value>> answer;
    t.hub->checkFirmwareModel(std::nullopt, "H1", "V200", "matrix-band", [&](int code, const std::string&, const Value& data) { answer = std::make_pair(code, data); });
    Result result;
    result.ended = t.runUntil([&] { return answer.has_value(); });
    if (!result.ended)
        return result;
    auto& [code, data] = *answer;
    // A firmware dictionary handed on is the success; "nothing newer" offers the caller nothing
    // to act on, like a refusal.
    result.reportedSuccess = code == 200 && !data.is_null();
    // The object test comes first because value() throws on JSON that is not an object.
    result.confirmed = result.reportedSuccess && data.is_object() && data.value("softwareVersion", "") == "V210";
    result.detail = "code " + std::to_string(code) + ", data " + data.dump();
    return result;
}

// Downloads a file over an older one at the same path. A success must leave exactly the served
// bytes, and a failure must leave the older file as it was.
Result firmwareDownload(Matrix& t)
{
    // The 64 KiB follow a repeating pattern instead of one value, so shifted or swapped content
    // shows in the comparison. The bytes run 3, 10, 17 and so on; index 36 gives 255 and index 37
    // wraps to 6.
    std::string bytes(64 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    EXPECT_TRUE(t.server.addFirmware({ "QV657-B", "", "V210", "", "matrix.bin" }, bytes));
    auto path = t.home() + "/Documents/matrix-firmware.bin";
    NSFileManager::defaultManager().createDirectoryAtPath(t.home() + "/Documents", true);
    Data::dataWithString("the firmware kept from before").writeToFile(path);
    t.fault("FirmwareDownload");
    Awaited<bool> done;
    auto manager = std::make_shared<QVDownloadManager>();
    // Both callbacks feed the same awaited value, true from the success one and false from the
    // error one, so either ends the wait.
    manager->downloadUrl(t.server.httpsUrl() + "/firmware/matrix.bin", path, nullptr, [&](const NSURL&) { done.set(true); },
        [&](const std::shared_ptr<NSError>&) { done.set(false); });
    Result result;
    result.ended = t.runUntil([&] { return done.count() > 0; });
    if (!result.ended)
        return result;
    result.reportedSuccess = *done.wait(0);
    // A missing file reads as empty data. That matches neither the served bytes nor the older
    // text, so a failed download that deleted the file counts as data lost.
    auto raw = Data::dataWithContentsOfFile(path).value_or(Data());
    std::string saved(raw.vector().begin(), raw.vector().end());
    result.confirmed = result.reportedSuccess && saved == bytes;
    result.dataKept = result.reportedSuccess || saved == "the firmware kept from before";
    result.detail = "saved " + std::to_string(saved.size()) + " bytes";
    return result;
}

// Writes one log line, uploads the resulting file and checks the server's copy and the local file.
// The line is flushed before the files are listed, so that there is one to upload.
Result logUpload(Matrix& t)
{
    static const std::string key = "0123456789012345";
    EXPECT_TRUE(loganInit(Data::dataWithString(key), Data::dataWithString(key), 10485760));
    logan(1, "a line for the matrix");
    loganFlush();
    auto files = loganAllFilesInfo();
    Result result;
    if (files.empty()) {
        result.detail = "no log file";
        return result;
    }
    // The listing is keyed by date, and the key is both the name of the local file and the date
    // given to the uploader.
    auto date = files.begin()->first;
    auto local = std::filesystem::path(t.home()) / "Library" / "Caches" / "LoganLogs" / date;
    // A connection to the log host for the upload to reuse, as after an earlier upload.
    Awaited<bool> warmed;
    NSURLSession::sharedSession()->dataTaskWithURL(*NSURL::URLWithString(t.server.httpUrl() + "/common/qv/config.json"), [&](auto, auto, auto) { warmed.set(true); })->resume();
    // The warming request must finish before the fault is armed, or it could meet the fault meant
    // for the upload.
    EXPECT_TRUE(warmed.wait(kRunBound));
    t.fault("LoganUpload");
    Awaited<std::shared_ptr<NSError>> done;
    LoganUploader::Upload upload { t.server.httpUrl() + "/logan/upload.json", date, "com.example.host", "", std::to_string(t.userId), kClientTimeout };
    LoganUploader::upload(upload, [&](std::shared_ptr<NSError> error) { done.set(error); });
    result.ended = t.runUntil([&] { return done.count() > 0; });
    if (!result.ended)
        return result;
    auto error = *done.wait(0);
    result.reportedSuccess = !error;
    // Exactly one log is expected, so an upload that was repeated and stored twice is not
    // confirmed.
    result.confirmed = result.reportedSuccess && t.server.store().logs().size() == 1;
    // The local file must remain after a success as well as after a failure.
    result.dataKept = std::filesystem::exists(local);
    result.detail = error ? error->localizedDescription() : "uploaded";
    return result;
}

// One kind of measurement: its number in the queue, the request that uploads it and a maker for a
// sample record. The name also arms the fault and finds the stored readings on the server, so it
// must match the server's name exactly.
struct MeasurementType {
    unsigned long type;
    const char* name;
    std::function<std::shared_ptr<QVReceiveData>()> make;
};

// Returns a maker, not a record, so each run of the matrix gets a fresh object. The shared fields
// are set first and the fill function runs last, so it can override them. The fill function is
// captured by value because the maker outlives this call.
template<typename Record>
std::function<std::shared_ptr<QVReceiveData>()> recordOf(std::function<void(Record&)> fill = nullptr)
{
    return [fill] {
        auto record = std::make_shared<Record>();
        record->deviceId = "matrix-device";
        record->model = "QV657-B";
        record->softVer = "V1.0";
        if (fill)
            fill(*record);
        return record;
    };
}

// The time fields are not on one scale: steps, weight and blood pressure carry 1700000000000, the
// other rows 1700000000. Mind this when copying a row. Types 3 and 7 share a record class and
// differ in the number and the request name.
const MeasurementType kMeasurementTypes[] = {
    { 1, "QVUploadBraceletStep", recordOf<WalkingData>([](WalkingData& r) { r.step = 1234; r.measurementTime = 1700000000000; }) },
    { 2, "QVUploadBraceletSleep", recordOf<SleepingData>([](SleepingData& r) { r.statusList = { 1, 2, 3 }; r.currentCount = 3; r.measurementTime = 1700000000; }) },
    { 3, "QVSyncHeartRate", recordOf<HeartRateData>([](HeartRateData& r) { r.heartRateList = { 60, 61 }; r.measurementDate = 1700000000; }) },
    { 5, "QVUploadRunRecord", recordOf<QVBaseSportData>([](QVBaseSportData& r) { r.totalStep = 3000; r.startTime = 1700000000; r.endTime = 1700001800; }) },
    { 7, "QVSyncSportHeartRate", recordOf<HeartRateData>([](HeartRateData& r) { r.heartRateList = { 100, 110 }; r.measurementDate = 1700000000; }) },
    { 8, "QVSyncRunCalories", recordOf<RunningCaloriesData>([](RunningCaloriesData& r) { r.calorieList = { 1, 2.5 }; r.measurementTime = 1700000000; }) },
    { 9, "QVUploadBtDeviceWeight", recordOf<WeightData>([](WeightData& r) { r.weight = 65.5; r.measurementDate = 1700000000000; }) },
    { 10, "QVUploadBpData", recordOf<QVBloodPressureData>([](QVBloodPressureData& r) {
          r.measurementDate = 1700000000000;
          r.systolicPressure = 120;
          r.diastolicPressure = 80;
      }) },
};

// Builds the matrix call for one kind of measurement: queue a record, start the upload under the
// fault, wait for the row's fate and compare it with the server. The returned function keeps a
// reference to the type, so the argument must live as long as the tests do, as the entries of the
// table above do.
std::function<Result(Matrix&)> measurementUpload(const MeasurementType& type)
{
    return [&type](Matrix& t) {
        // The queue has a database file of its own, so the row counts below concern this one
        // record.
        auto queue = jxReceiveDataManager::make(t.home() + "/matrix-queue.sqlite");
        auto record = type.make();
        // The user is known when the test runs, not when the table is built, so the maker cannot
        // set it.
        record->userId = t.userId;
        queue->saveWithDataAry({ record }, type.type);
        t.fault(type.name);
        queue->checkUnsynchronizedDataForUserId(std::to_string(t.userId), type.type, [] { });
        auto rows = [&](const char* where) { return queue->db().selectDataWithWhere(where, {}).value_or(std::vector<jxReceiveDataSqliteModel> {}); };
        Result result;
        // The upload has ended when its row is gone, or waiting again once the server met it.
        result.ended = t.runUntil([&] { return rows("1 = 1").empty() || (rows("sync = 1").empty() && t.server.faults().taken(type.name) + t.recorded(type.name).size() > 0); });
        if (!result.ended)
            return result;
        // A row left waiting is judged once the server has answered every upload it took (a
        // delayed one answers after the client gave up) and the client has done with the answer.
        t.settle([&] { return t.server.faults().taken(type.name) <= static_cast<int>(t.recorded(type.name).size()); }, kLateReply + 1);
        EXPECT_TRUE(t.settleQuiet());
        result.reportedSuccess = rows("1 = 1").empty();
        result.confirmed = result.reportedSuccess && !t.server.store().measurements(type.name, t.userId).empty();
        // Without a success exactly one row must be waiting: none would mean the reading was lost,
        // two that it was doubled, and a row left at sync = 1 would not be counted.
        result.dataKept = result.reportedSuccess || rows("sync = 0").size() == 1;
        result.detail = std::to_string(rows("1 = 1").size()) + " rows left";
        return result;
    };
}

// Joins ten fixed rows with one for each of the eight measurement kinds, eighteen in all. The name
// in a row is the same one its call arms the fault with; keep the two alike when adding a row.
std::vector<RequestRow> requestRows()
{
    std::vector<RequestRow> rows {
        { "QVNewAccountAuthorize", accountLogin },
        { "QVApplyDeviceId", applyDeviceIdByBinding },
        { "QVBindDeviceByDeviceId", bindById },
        { "QVSetActiveDevice", setActive, true },
        { "QVSyncDataToServer", pushToServer, true },
        { "QVSyncDataFromServer", pullFromServer },
        { "QVUnBindingDeviceByDeviceId", unbind, true },
        { "QVGetLastFirmware", firmwareCheck },
        { "FirmwareDownload", firmwareDownload, false, true },
        { "LoganUpload", logUpload, true },
    };
    for (const auto& type : kMeasurementTypes)
        rows.push_back({ type.name, measurementUpload(type), true });
    return rows;
}

// Must stay below the measurement table: both are initialised at start-up in the order they stand
// in, and building the rows reads the table.
const std::vector<RequestRow> kRows = requestRows();

} // namespace

class FrameworkCalls : public Matrix {
};

TEST_P(FrameworkCalls, EndInAnErrorResultOrAConfirmedSuccess)
{
    // The first half of the parameter picks the request; the second half is the index of the fault
    // kind.
    run(kRows[std::get<0>(GetParam())]);
}

// The ranges follow the sizes of the two tables, so a new row or fault kind gets its runs without
// a change here.
INSTANTIATE_TEST_SUITE_P(FaultMatrix, FrameworkCalls,
    ::testing::Combine(::testing::Range<std::size_t>(0, kRows.size()), ::testing::Range<std::size_t>(0, std::size(kFaultKinds))), nameOfRun(kRows));
