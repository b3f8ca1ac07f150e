// Step records from the hub's intake through the queue and the upload to the maker server
// until every row is deleted again, beside inserting and deleting the same rows with plain
// SQLite, one transaction each, the floor. A band hands its records over in transfers, each
// after the previous one was confirmed. The maker server runs in this process: the time while
// it handles an upload is its share ("server_s"), the rest of the run is the client's
// ("client_s"). Two sizes show that no stage grows worse than linearly.
#include "BenchRatio.h"
#include "JXBluetooth/JXDayMeasurementData.h"
#include "JXBluetooth/JXDeviceProtocol.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/DeviceManager/jxReceiveDataManager.h"
#include "QVNetwork/QVLoadProtocolPlist.h"
#include "dispatch/RunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "maker-server/MakerServer.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
// A band hands over its day records in transfers of this many.
constexpr int kTransfer = 1000;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class Band : public JXDeviceProtocol {
public:
    std::string deviceId() const override { return "bench-band"; }
    void setDeviceId(const std::string&) override { }
    std::string mac() const override { return "AA:00:00:00:BE:01"; }
    std::string name() const override { return "band"; }
    std::string sn() const override { return ""; }
    unsigned deviceType() const override { return 1; }
    int rssi() const override { return -50; }
    Value deviceInfo() const override { return { { kJXBluetoothDeviceInfoKeySoftwareVersion, "V2.5" } }; }
    std::optional<JXBatteryInfo> batteryInfo() const override { return std::nullopt; }
    unsigned connectStatus() const override { return 2; }
    std::string description() const override { return "band"; }
};

std::size_t queuedRows(jxReceiveDataManager& manager)
{
    return manager.db().selectDataWithWhere("1 = 1", {}).value_or(std::vector<jxReceiveDataSqliteModel> {}).size();
}

// Seconds during which the server handled at least one of the requests it recorded: overlapping
// requests count once.
double serverBusySeconds(MakerServer& server)
{
    std::vector<std::pair<double, double>> spans;
    for (const auto& entry : server.recorder().entries()) {
        double start = entry.value("time", 0.0);
        spans.emplace_back(start, start + entry.value("handledSeconds", 0.0));
    }
    std::sort(spans.begin(), spans.end());
    double busy = 0;
    double reached = -1;
    for (auto [start, end] : spans) {
        start = std::max(start, reached);
        if (end > start) {
            busy += end - start;
            reached = end;
        }
    }
    return busy;
}

// Counts the step records the server confirmed and notes when the last confirmation came,
// waking the main run loop so the waiting benchmark sees it at once.
class Confirmations : public QVDeviceManagerDelegate {
public:
    void deviceDidReceiveMeasurementDatas(const std::vector<std::shared_ptr<QVReceiveData>>& datas, unsigned dataType) override
    {
        if (dataType != static_cast<unsigned>(QVMeasurementDataType::Steps))
            return;
        m_last.store(Clock::now().time_since_epoch().count());
        m_records += datas.size();
        dispatch_async(dispatch_get_main_queue(), [] { });
    }

    std::size_t records() const { return m_records; }
    Clock::time_point last() const { return Clock::time_point(Clock::duration(m_last.load())); }

private:
    std::atomic<std::size_t> m_records { 0 };
    std::atomic<Clock::rep> m_last { 0 };
};

// The rows the queue stores, written and deleted with bare SQLite statements.
double plainSqlite(const std::string& path, const std::vector<jxReceiveDataSqliteModel>& rows)
{
    sqlite3* database = nullptr;
    sqlite3_open(path.c_str(), &database);
    sqlite3_exec(database, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    sqlite3_exec(database,
        "CREATE TABLE IF NOT EXISTS jx_receiveData (id integer PRIMARY KEY AUTOINCREMENT,dataid text NOT NULL,userid text NOT NULL,"
        "data text NOT NULL,sync integer NOT NULL,datatype integer NOT NULL);",
        nullptr, nullptr, nullptr);
    sqlite3_exec(database, "CREATE INDEX IF NOT EXISTS plain_dataid ON jx_receiveData (dataid);", nullptr, nullptr, nullptr);
    auto start = Clock::now();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(database, "INSERT INTO jx_receiveData (dataid,userid,data,sync,datatype) VALUES (?,?,?,0,1);", -1, &insert, nullptr);
    sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& row : rows) {
        sqlite3_bind_text(insert, 1, row.dataId.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, row.userId.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, row.data.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* remove = nullptr;
    sqlite3_prepare_v2(database, "DELETE FROM jx_receiveData WHERE dataid = ?;", -1, &remove, nullptr);
    sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& row : rows) {
        sqlite3_bind_text(remove, 1, row.dataId.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(remove);
        sqlite3_reset(remove);
    }
    sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    double elapsed = secondsSince(start);
    sqlite3_finalize(insert);
    sqlite3_finalize(remove);
    sqlite3_close(database);
    return elapsed;
}

// One app home, maker server, logged-in hub and queue for the whole run; the home goes at exit.
struct Pipeline {
    std::filesystem::path home;
    MakerServer server;
    std::string userId;
    std::shared_ptr<QVDeviceManager> hub;
    std::shared_ptr<Band> band = std::make_shared<Band>();
    std::shared_ptr<jxReceiveDataManager> manager;
    std::shared_ptr<Confirmations> confirmations = std::make_shared<Confirmations>();
    std::string error;

    static Pipeline& shared()
    {
        static Pipeline* pipeline = new Pipeline();
        return *pipeline;
    }

private:
    Pipeline()
    {
        if (!std::getenv("QV_HOME")) {
            home = std::filesystem::temp_directory_path() / ("qvbench-measurement-" + std::to_string(getpid()));
            std::filesystem::create_directories(home);
            setenv("QV_HOME", home.c_str(), 1);
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(shared().home, ignored);
            });
        }
        if (!server.start(&error))
            return;
        server.exportEnvironment();
        QVLoadProtocolPlist::loadDeviceNetworkPlist();
        auto account = server.store().createAccount("qvdemo", "bench-user");
        NSUserDefaults::standardUserDefaults().setObject(Value(account.accessToken), "vk_token");
        userId = std::to_string(account.userId);
        hub = QVDeviceManager::shareInstance();
        hub->loginWithUserId(userId);
        hub->getLSDeviceWithBlueDevice(band);
        hub->addDelegate(confirmations);
        manager = jxReceiveDataManager::shareInstance();
        // Whatever the login retried is out of the way first, and a first upload opens what
        // the process opens once (the connection, the formatters), as the floor's file is open.
        RunLoop::main().runUntil([&] { return queuedRows(*manager) == 0; }, 30);
        auto warmUp = std::make_shared<JXDayMeasurementData>();
        warmUp->contentDatas.push_back({ 1, 1.5, 100, 1600000000 });
        hub->device(band, warmUp);
        RunLoop::main().runUntil([&] { return confirmations->records() > 0; }, 30);
    }
};

void BM_MeasurementPipeline(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    auto& pipeline = Pipeline::shared();
    if (!pipeline.error.empty()) {
        state.SkipWithError(("the maker server did not start: " + pipeline.error).c_str());
        return;
    }
    auto& server = pipeline.server;
    auto& hub = pipeline.hub;
    auto& band = pipeline.band;
    auto& manager = pipeline.manager;
    auto& userId = pipeline.userId;
    auto scratch = (pipeline.home.empty() ? std::filesystem::temp_directory_path() : pipeline.home) / ("plain-" + std::to_string(getpid()) + ".sqlite");

    std::vector<std::shared_ptr<JXDayMeasurementData>> transfers;
    for (std::size_t done = 0; done < count; done += kTransfer) {
        auto transfer = std::make_shared<JXDayMeasurementData>();
        for (std::size_t i = done; i < std::min(count, done + kTransfer); ++i)
            transfer->contentDatas.push_back({ static_cast<int>(i % 20000), 1.5, 100, 1700000000 + static_cast<std::int64_t>(i) * 60 });
        transfers.push_back(transfer);
    }
    auto before = server.store().measurements("QVUploadBraceletStep").size();
    auto& confirmations = *pipeline.confirmations;

    double floor = 0;
    double client = 0;
    double serverShare = 0;
    for (auto _ : state) {
        server.recorder().clear();
        double elapsed = 0;
        bool confirmed = true;
        for (const auto& transfer : transfers) {
            auto expected = confirmations.records() + transfer->contentDatas.size();
            auto start = Clock::now();
            hub->device(band, transfer);
            confirmed = RunLoop::main().runUntil([&] { return confirmations.records() >= expected; }, 60);
            if (!confirmed)
                break;
            elapsed += std::chrono::duration<double>(confirmations.last() - start).count();
        }
        state.SetIterationTime(elapsed);
        double busy = serverBusySeconds(server);
        serverShare += busy;
        client += elapsed - busy;
        if (!confirmed || queuedRows(*manager) != 0 || server.store().measurements("QVUploadBraceletStep").size() != before + count) {
            state.SkipWithError("not every record reached the server");
            break;
        }
        before += count;

        std::vector<jxReceiveDataSqliteModel> rows;
        rows.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            WalkingData record;
            record.step = i;
            rows.push_back({ record.dataId, userId, *yy_modelToJSONString(record), 0, 1 });
        }
        floor += plainSqlite(scratch.string(), rows);
        std::filesystem::remove(scratch);
    }
    auto records = static_cast<double>(count * state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(records));
    setBenchFloor(state, floor);
    setBenchSeconds(state, "client_s", client);
    setBenchSeconds(state, "server_s", serverShare);
}
BENCHMARK(BM_MeasurementPipeline)->Arg(10'000)->Arg(100'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr const char* kFloor = "the same rows inserted and deleted with plain SQLite";
const bool s_ratios = [] {
    for (const char* size : { "10000", "100000" }) {
        std::string run = std::string("BM_MeasurementPipeline/") + size;
        std::string records = size == std::string("10000") ? "10,000" : "100,000";
        BenchRatio::add({ "measurement pipeline, client's share, " + records + " step records", kFloor, { run, "client_s" },
            { run, kBenchFloorCounter }, "<= 1.5x" });
        BenchRatio::add({ "measurement pipeline with the server's share, " + records + " step records", kFloor, { run }, { run, kBenchFloorCounter }, "" });
    }
    // Per record, the large run against the small one: linear growth is 1x.
    BenchRatio::add({ "measurement pipeline, client's share per record at 100,000", "the same per record at 10,000",
        { "BM_MeasurementPipeline/100000", "client_s", 1.0 / 100'000 }, { "BM_MeasurementPipeline/10000", "client_s", 1.0 / 10'000 }, "linear (1x)" });
    return true;
}();

} // namespace
