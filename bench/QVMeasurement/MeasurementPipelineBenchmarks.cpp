// Step records from the hub's intake through the queue and the upload to the maker server
// until every row is deleted again, beside the floor: plain SQLite inserting and deleting the
// same rows in the same 1,000-row transactions, in a table made as the queue makes its own,
// with statements of the queue's shape, at the queue's durability (WAL, synchronous=NORMAL).
// A band hands its records over in transfers of 1,000, each after the previous one was
// confirmed.
//
// The maker server runs in a second process of this program, so the processor time of this
// process over the run, the queue's writes and deletes included, is the client's alone; the
// ratio that matters compares it with the floor's. Both sides count user and kernel time (the
// floor's on its one thread, the client's over all its threads). The floor's batch of each
// transfer runs right after the client has settled that transfer, so a machine that grows
// busier or quieter during a run weighs on both sides alike; its time is taken out of the
// client's figures. The batch runs twice and the second run is timed: its file, kept open
// from the start as the queue's is, and its caches are as warm as in batches run back to back.
// The wall time of the run, the server's handling included, is listed beside it, and so is
// the process's peak resident memory, which should not grow with the records. 1,000,000
// records run when QV_BENCH_MILLION=1.
//
// The SQL alone leaves out most of what the client does, so its processor time is also set
// beside the whole job done by hand: each transfer's records made into rows with nlohmann,
// stored with SQLite as above, sent as the same JSON body over HTTPS with libcurl (one handle
// kept, as the client keeps its connection) to the same server, the reply read, and the rows
// deleted. Its URLs are signed beforehand, outside its time. It runs on this thread right
// after the SQL floor's batch, and its processor time is the process's over that stretch.
#include "BenchProcessRole.h"
#include "BenchRatio.h"
#include "JXBluetooth/JXDayMeasurementData.h"
#include "JXBluetooth/JXDeviceProtocol.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/DeviceManager/jxReceiveDataManager.h"
#include "QVNetwork/QVBaseRequest.h"
#include "QVNetwork/QVLoadProtocolPlist.h"
#include "foundation/NSUUID.h"
#include "dispatch/RunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "maker-server/MakerServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// A band hands over its day records in transfers of this many.
constexpr std::size_t kTransfer = 1000;
constexpr const char* kServerRole = "maker-server";

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double cpuSeconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The server's process: starts the server and an account, tells the parent on standard output
// where to find them, and stops when its standard input ends with the parent.
int serveUntilParentEnds()
{
    MakerServer server;
    std::string error;
    if (!server.start(&error)) {
        std::cout << "error " << error << std::endl;
        return 1;
    }
    auto account = server.store().createAccount("qvdemo", "bench-user");
    for (const auto& [name, value] : server.environment())
        std::cout << "env " << name << "=" << value << "\n";
    std::cout << "token " << account.accessToken << "\nuser " << account.userId << "\nready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) { }
    server.stop();
    return 0;
}
const bool s_serverRole = BenchProcessRole::add(kServerRole, serveUntilParentEnds);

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

// Counts the step records the server confirmed, waking the main run loop so the waiting
// benchmark sees it at once.
class Confirmations : public QVDeviceManagerDelegate {
public:
    void deviceDidReceiveMeasurementDatas(const std::vector<std::shared_ptr<QVReceiveData>>& datas, unsigned dataType) override
    {
        if (dataType != static_cast<unsigned>(QVMeasurementDataType::Steps))
            return;
        m_records += datas.size();
        dispatch_async(dispatch_get_main_queue(), [] { });
    }

    std::size_t records() const { return m_records; }

private:
    std::atomic<std::size_t> m_records { 0 };
};

// The day records from..to of a band's history, as one transfer.
std::shared_ptr<JXDayMeasurementData> transferOf(std::size_t from, std::size_t to)
{
    auto transfer = std::make_shared<JXDayMeasurementData>();
    transfer->contentDatas.reserve(to - from);
    for (std::size_t i = from; i < to; ++i)
        transfer->contentDatas.push_back({ static_cast<int>(i % 20000), 1.5, 100, 1700000000 + static_cast<std::int64_t>(i) * 60 });
    return transfer;
}

// The records' rows as the queue writes them, for the floor.
std::vector<jxReceiveDataSqliteModel> rowsOf(const JXDayMeasurementData& transfer, const std::string& userId)
{
    std::vector<jxReceiveDataSqliteModel> rows;
    rows.reserve(transfer.contentDatas.size());
    for (const auto& item : transfer.contentDatas) {
        WalkingData record;
        record.step = static_cast<unsigned long>(item.step);
        record.calories = item.calories;
        record.distance = static_cast<std::uint16_t>(item.distance);
        record.deviceId = "bench-band";
        record.userId = std::stoll(userId);
        record.measurementTime = item.utc * 1000;
        record.softVer = "V2.5";
        rows.push_back({ record.dataId, userId, *yy_modelToJSONString(record), 1, 1 });
    }
    return rows;
}

// The rows the queue stores for the records, written and deleted with bare SQLite statements in
// the queue's batches: each batch inserted in one transaction, as the queue writes them, 50 rows
// to a statement, then deleted in another.
class PlainQueue {
public:
    // A transfer's rows are a whole number of statements' worth.
    static constexpr std::size_t kRowsPerInsert = 50;
    static_assert(kTransfer % kRowsPerInsert == 0);

    explicit PlainQueue(const std::string& path)
    {
        sqlite3_open(path.c_str(), &m_database);
        exec("PRAGMA journal_mode=WAL;");
        exec("PRAGMA synchronous=NORMAL;");
        exec("CREATE TABLE jx_receiveData (id integer PRIMARY KEY AUTOINCREMENT,dataid text NOT NULL,userid text NOT NULL,data text NOT NULL,"
             "sync integer NOT NULL,datatype integer NOT NULL);");
        exec("CREATE INDEX jx_receiveData_waiting_rows ON jx_receiveData (userid, datatype) WHERE sync = 0;");
        exec("CREATE UNIQUE INDEX jx_receiveData_unique_dataid ON jx_receiveData (dataid);");
        std::string insert = "INSERT INTO jx_receiveData (dataid,userid,data,sync,datatype) VALUES (?,?,?,1,1)";
        for (std::size_t i = 1; i < kRowsPerInsert; ++i)
            insert += ",(?,?,?,1,1)";
        sqlite3_prepare_v2(m_database, insert.c_str(), -1, &m_insert, nullptr);
        sqlite3_prepare_v2(m_database, "DELETE FROM jx_receiveData WHERE dataid = ?;", -1, &m_remove, nullptr);
    }

    ~PlainQueue()
    {
        sqlite3_finalize(m_insert);
        sqlite3_finalize(m_remove);
        sqlite3_close(m_database);
    }

    PlainQueue(const PlainQueue&) = delete;
    PlainQueue& operator=(const PlainQueue&) = delete;

    void insertAndDelete(const std::vector<jxReceiveDataSqliteModel>& rows)
    {
        insert(rows);
        remove(rows);
    }

    void insert(const std::vector<jxReceiveDataSqliteModel>& rows)
    {
        exec("BEGIN");
        for (std::size_t done = 0; done < rows.size(); done += kRowsPerInsert) {
            for (std::size_t i = 0; i < kRowsPerInsert; ++i) {
                const auto& row = rows[done + i];
                int first = static_cast<int>(i) * 3;
                sqlite3_bind_text(m_insert, first + 1, row.dataId.c_str(), static_cast<int>(row.dataId.size()), SQLITE_STATIC);
                sqlite3_bind_text(m_insert, first + 2, row.userId.c_str(), static_cast<int>(row.userId.size()), SQLITE_STATIC);
                sqlite3_bind_text(m_insert, first + 3, row.data.c_str(), static_cast<int>(row.data.size()), SQLITE_STATIC);
            }
            sqlite3_step(m_insert);
            sqlite3_reset(m_insert);
        }
        exec("COMMIT");
    }

    void remove(const std::vector<jxReceiveDataSqliteModel>& rows)
    {
        exec("BEGIN");
        for (const auto& row : rows) {
            sqlite3_bind_text(m_remove, 1, row.dataId.c_str(), static_cast<int>(row.dataId.size()), SQLITE_STATIC);
            sqlite3_step(m_remove);
            sqlite3_reset(m_remove);
        }
        exec("COMMIT");
    }

private:
    void exec(const char* sql) { sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr); }

    sqlite3* m_database { nullptr };
    sqlite3_stmt* m_insert { nullptr };
    sqlite3_stmt* m_remove { nullptr };
};

// The floor's seconds over one transfer's rows.
struct FloorBatch {
    double cpu { 0 };
    double wall { 0 };
};

// The rows through the plain queue twice: the first pass warms what it touches, as the floor's
// batches back to back would, and the second is timed.
FloorBatch floorBatch(PlainQueue& plain, const std::vector<jxReceiveDataSqliteModel>& rows)
{
    plain.insertAndDelete(rows);
    auto start = Clock::now();
    double cpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    plain.insertAndDelete(rows);
    return { cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart, secondsSince(start) };
}

// The whole job of a transfer by hand: rows written with nlohmann and stored, the upload's
// body written with nlohmann and posted with libcurl, the reply read, the rows deleted.
class JobByHand {
public:
    JobByHand(const std::string& path, std::string userId)
        : m_queue(path)
        , m_userId(std::move(userId))
        , m_curl(curl_easy_init())
        , m_headers(curl_slist_append(nullptr, "Content-Type: application/json;charset=UTF-8"))
    {
        const char* ca = std::getenv("QV_CA_FILE");
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, ca ? ca : "");
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &keepReply);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_reply);
    }

    ~JobByHand()
    {
        curl_slist_free_all(m_headers);
        curl_easy_cleanup(m_curl);
    }

    JobByHand(const JobByHand&) = delete;
    JobByHand& operator=(const JobByHand&) = delete;

    // The upload's URL, signed as the client signs it.
    static std::string signedUrl()
    {
        auto request = QVBaseRequest::make();
        request->setRequestName("QVUploadBraceletStep");
        request->setRequestHttpPost();
        request->appendRequestId(NSUUID().UUIDString());
        request->generateRequestToken();
        request->appendRequestAccessToken();
        return request->mergeUrlParameters().value_or("");
    }

    // False when the server did not take the records.
    bool run(const JXDayMeasurementData& transfer, const std::string& url)
    {
        long long userId = std::stoll(m_userId);
        std::vector<jxReceiveDataSqliteModel> rows;
        rows.reserve(transfer.contentDatas.size());
        nlohmann::json list = nlohmann::json::array();
        auto requestTime = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        for (const auto& item : transfer.contentDatas) {
            char dataId[40];
            std::snprintf(dataId, sizeof dataId, "%08X-0000-4000-8000-%012llu", 0xB0B0u, ++m_records);
            nlohmann::json row { { "calories", item.calories }, { "dataId", dataId }, { "deviceId", "bench-band" }, { "distance", item.distance },
                { "measurementTime", item.utc * 1000 }, { "softVer", "V2.5" }, { "step", item.step }, { "userId", userId } };
            rows.push_back({ dataId, m_userId, row.dump(), 1, 1 });
            list.push_back({ { "calories", item.calories }, { "dataSource", 3 }, { "deviceId", "bench-band" }, { "distance", item.distance },
                { "id", dataId }, { "measurementTime", item.utc * 1000 }, { "requestTime", requestTime }, { "step", item.step }, { "userId", userId } });
        }
        m_queue.insert(rows);
        std::string body = nlohmann::json { { "list", std::move(list) } }.dump();
        m_reply.clear();
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        long status = 0;
        bool sent = curl_easy_perform(m_curl) == CURLE_OK && curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
        auto reply = nlohmann::json::parse(m_reply, nullptr, false);
        bool taken = sent && reply.is_object() && reply.value("code", 0) == 200;
        m_queue.remove(rows);
        return taken;
    }

private:
    static std::size_t keepReply(char* data, std::size_t size, std::size_t count, void* reply)
    {
        static_cast<std::string*>(reply)->append(data, size * count);
        return size * count;
    }

    PlainQueue m_queue;
    std::string m_userId;
    CURL* m_curl;
    curl_slist* m_headers;
    std::string m_reply;
    unsigned long long m_records { 0 };
};

// One app home, maker server process, logged-in hub and queue for the whole run; the home goes
// at exit, the server's process when this one ends.
struct Pipeline {
    std::filesystem::path home;
    std::string userId;
    std::shared_ptr<QVDeviceManager> hub;
    std::shared_ptr<Band> band = std::make_shared<Band>();
    std::shared_ptr<jxReceiveDataManager> manager;
    std::shared_ptr<Confirmations> confirmations = std::make_shared<Confirmations>();
    std::unique_ptr<PlainQueue> floor;
    std::unique_ptr<JobByHand> byHand;
    std::string error;

    static Pipeline& shared()
    {
        static Pipeline* pipeline = new Pipeline();
        return *pipeline;
    }

    // Every row the queue took is settled once the queue has run what was asked of it before.
    void waitForSettles() { manager->db().workIn([] { }); }

private:
    Pipeline()
    {
        home = std::filesystem::temp_directory_path() / ("qvbench-measurement-" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        setenv("QV_HOME", home.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(shared().home, ignored);
        });
        std::string token;
        if (!startServer(token, userId))
            return;
        QVLoadProtocolPlist::loadDeviceNetworkPlist();
        NSUserDefaults::standardUserDefaults().setObject(Value(token), "vk_token");
        hub = QVDeviceManager::shareInstance();
        hub->loginWithUserId(userId);
        hub->getLSDeviceWithBlueDevice(band);
        hub->addDelegate(confirmations);
        manager = jxReceiveDataManager::shareInstance();
        // Whatever the login retried is out of the way first, and a first upload of a whole
        // transfer opens what the process opens once (the connection, the formatters) and
        // grows what a transfer fills, as the floor's file is open.
        hub->device(band, transferOf(0, kTransfer));
        RunLoop::main().runUntil([&] { return confirmations->records() >= kTransfer; }, 30);
        waitForSettles();
        // The floor's file is opened once too.
        floor = std::make_unique<PlainQueue>((home / "plain.sqlite").string());
        // And the whole job's, whose first upload opens its connection.
        byHand = std::make_unique<JobByHand>((home / "by-hand.sqlite").string(), userId);
        if (!byHand->run(*transferOf(0, kTransfer), JobByHand::signedUrl()))
            error = "the server did not take the records sent by hand";
    }

    // The server's process gets this program with the role set; its lines give the server's
    // environment, the account's token and user id. Its standard input stays open until this
    // process ends.
    bool startServer(std::string& token, std::string& user)
    {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
            error = "no pipe";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        setenv(BenchProcessRole::kVariable, kServerRole, 1);
        char program[] = "/proc/self/exe";
        char* arguments[] = { program, nullptr };
        pid_t child = 0;
        int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
        unsetenv(BenchProcessRole::kVariable);
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        if (spawned != 0) {
            error = "the server's process did not start";
            return false;
        }
        // Kept open for the life of this process: the server stops when it closes.
        fcntl(toChild[1], F_SETFD, FD_CLOEXEC);
        FILE* lines = fdopen(fromChild[0], "r");
        char buffer[4096];
        while (lines && std::fgets(buffer, sizeof buffer, lines)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            if (line == "ready")
                break;
            if (line.starts_with("error ")) {
                error = line.substr(6);
                break;
            }
            if (line.starts_with("token "))
                token = line.substr(6);
            else if (line.starts_with("user "))
                user = line.substr(5);
            else if (auto equals = line.find('='); line.starts_with("env ") && equals != std::string::npos)
                setenv(line.substr(4, equals - 4).c_str(), line.substr(equals + 1).c_str(), 1);
        }
        if (lines)
            std::fclose(lines);
        if (error.empty() && (token.empty() || user.empty()))
            error = "the server's process ended early";
        return error.empty();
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
    auto& confirmations = *pipeline.confirmations;

    double clientCpu = 0, floorCpu = 0, floorWall = 0, jobCpu = 0, memoryPeak = 0;
    bool jobsTaken = true;
    for (auto _ : state) {
        double residentPeak = residentBytes();
        auto start = Clock::now();
        double cpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        // The floor's batches run on this thread between the transfers, so both sides meet the
        // machine as it is at the time; what they take is left out of the client's figures.
        double asideCpu = 0, asideWall = 0;
        bool confirmed = true;
        // Each transfer is made as the band hands it over, so the records of the whole run are
        // never in memory at once.
        for (std::size_t done = 0; done < count; done += kTransfer) {
            auto transfer = transferOf(done, std::min(count, done + kTransfer));
            auto expected = confirmations.records() + transfer->contentDatas.size();
            pipeline.hub->device(pipeline.band, transfer);
            confirmed = RunLoop::main().runUntil([&] { return confirmations.records() >= expected; }, 60);
            if (!confirmed)
                break;
            residentPeak = std::max(residentPeak, residentBytes());

            // The transfer's settle runs first, so the floor's batch runs beside nothing of the
            // client's.
            auto asideStart = Clock::now();
            double asideCpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            pipeline.waitForSettles();
            auto batch = floorBatch(*pipeline.floor, rowsOf(*transfer, pipeline.userId));
            floorCpu += batch.cpu;
            floorWall += batch.wall;
            auto url = JobByHand::signedUrl();
            double jobStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            jobsTaken = pipeline.byHand->run(*transfer, url) && jobsTaken;
            jobCpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - jobStart;
            asideCpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - asideCpuStart;
            asideWall += secondsSince(asideStart);
        }
        pipeline.waitForSettles();
        clientCpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart - asideCpu;
        state.SetIterationTime(secondsSince(start) - asideWall);
        memoryPeak = std::max(memoryPeak, residentPeak);
        auto left = pipeline.manager->db().selectDataWithWhere("1 = 1 LIMIT 1", {});
        if (!confirmed || !left || !left->empty()) {
            state.SkipWithError("not every record reached the server and left the queue");
            break;
        }
        if (!jobsTaken) {
            state.SkipWithError("the server did not take every record sent by hand");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(count) * state.iterations());
    setBenchSeconds(state, "client_cpu_s", clientCpu);
    setBenchSeconds(state, "floor_cpu_s", floorCpu);
    setBenchSeconds(state, "job_cpu_s", jobCpu);
    setBenchFloor(state, floorWall);
    // The highest of the repetitions, whatever their number: the counter is averaged over them.
    setBenchSeconds(state, "memory_peak_bytes", memoryPeak * static_cast<double>(state.iterations()));
}

bool millionRecords()
{
    const char* wanted = std::getenv("QV_BENCH_MILLION");
    return wanted && std::string(wanted) == "1";
}

const bool s_registered = [] {
    auto* pipeline = benchmark::RegisterBenchmark("BM_MeasurementPipeline", BM_MeasurementPipeline)->Arg(10'000)->Arg(100'000);
    if (millionRecords())
        pipeline->Arg(1'000'000);
    pipeline->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    return true;
}();

constexpr const char* kFloor = "the same rows inserted and deleted with plain SQLite, same batches, WAL, synchronous=NORMAL";
constexpr const char* kWholeJob = "the whole job by hand: the same records made into rows with nlohmann, stored and deleted with SQLite as above, sent as "
                                  "the same JSON body with libcurl over HTTPS to the same server, processor time";
const bool s_ratios = [] {
    std::vector<std::pair<std::string, std::string>> sizes { { "10000", "10,000" }, { "100000", "100,000" } };
    if (millionRecords())
        sizes.emplace_back("1000000", "1,000,000");
    for (const auto& [size, records] : sizes) {
        std::string run = "BM_MeasurementPipeline/" + size;
        BenchRatio::add({ "measurement pipeline, the client's processor time, " + records + " step records", kFloor + std::string(", processor time"),
            { run, "client_cpu_s" }, { run, "floor_cpu_s" }, "<= 1.5x" });
        BenchRatio::add({ "measurement pipeline, the client's processor time, " + records + " step records", kWholeJob, { run, "client_cpu_s" },
            { run, "job_cpu_s" }, "" });
        BenchRatio::add({ "measurement pipeline, wall time with the server's handling, " + records + " step records", kFloor + std::string(", wall time"),
            { run }, { run, kBenchFloorCounter }, "" });
    }
    // Per record, the large run against the small one: linear growth is 1x.
    BenchRatio::add({ "measurement pipeline, the client's processor time per record at 100,000", "the same per record at 10,000",
        { "BM_MeasurementPipeline/100000", "client_cpu_s", 1.0 / 100'000 }, { "BM_MeasurementPipeline/10000", "client_cpu_s", 1.0 / 10'000 }, "linear (1x)" });
    // Records go in transfers: the memory a run takes should not grow with the records.
    std::string large = millionRecords() ? "1000000" : "100000";
    BenchRatio::add({ "measurement pipeline, the process's peak resident memory during a run of " + std::string(millionRecords() ? "1,000,000" : "100,000"),
        "the same during a run of 10,000", { "BM_MeasurementPipeline/" + large, "memory_peak_bytes", 1.0 / (1 << 20), "MB" },
        { "BM_MeasurementPipeline/10000", "memory_peak_bytes", 1.0 / (1 << 20), "MB" }, "flat (1x)" });
    return true;
}();

} // namespace
