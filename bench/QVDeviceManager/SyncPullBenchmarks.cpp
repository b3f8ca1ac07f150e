// Storing a pulled sync reply of 100, 1,000 and 10,000 devices, each with one device user, two
// settings and one status, into a fresh user store, beside the floor: the same rows inserted with
// plain SQLite (prepared statements, bound values, one transaction) into a fresh file. Every reply
// of every repetition goes into new files. The goal concerns processor time: the waits on the
// disk, which a loaded machine stretches on either side, are listed beside it.
#include "BenchRatio.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVPulledRows.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSPathUtilities.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never steps back when the system time is set, so a difference of two readings
// can't come out negative.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// This thread's processor time, which waits on the disk leave out.
double threadSeconds()
{
    // The clock belongs to the calling thread, so both readings of a difference must be taken on
    // the same thread.
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Each device adds five rows, 1 device + 1 user + 2 settings + 1 status, so 100 devices make 500
// rows. The benchmark's row count relies on that five.
Value syncReply(int deviceCount)
{
    Value devices = Value::array(), users = Value::array(), settings = Value::array(), statuses = Value::array();
    for (int index = 0; index < deviceCount; ++index) {
        // Ids count up from 20000000, which is the id the benchmark looks up after the pull. The
        // rows below reuse it in "deviceId" and, behind a prefix, in their own ids.
        std::string id = std::to_string(20'000'000 + index);
        char mac[32];
        // The index fills the last two bytes: 300 gives 01:2c and 9,999 gives 27:0f. Addresses
        // stay distinct up to 65,536 devices and repeat after that.
        std::snprintf(mac, sizeof mac, "c4:00:00:00:%02x:%02x", (index / 256) % 256, index % 256);
        devices.push_back({ { "id", id }, { "mac", mac }, { "broadcastId", "" }, { "productTypeCode", index % 2 ? "4" : "1" }, { "model", "QV657-B" },
            { "name", "QV657" }, { "hardwareVersion", "H1.0" }, { "softwareVersion", "V1.0" }, { "venderId", "JX" }, { "communicationType", 4 },
            { "isActive", 0 }, { "bindTime", 1'750'000'000'000LL }, { "created", 1'750'000'000'000LL + index }, { "updated", 1'750'000'000'000LL + index },
            { "deleted", 0 } });
        users.push_back({ { "id", "U" + id }, { "deviceId", id }, { "userId", 123 }, { "userNo", 1 }, { "nickname", "user" }, { "sex", 1 },
            { "height", 170 }, { "weight", 60 }, { "birthday", 0 }, { "created", 1 }, { "updated", 2 }, { "deleted", 0 } });
        for (const char* settingClass : { "JXK7SettingUnitData", "JXK7SettingLanguageData" }) {
            // The class name is part of the id, since a device has two settings and its id alone
            // would give both the same one.
            settings.push_back({ { "id", std::string("S") + settingClass + id }, { "deviceId", id }, { "settingClass", settingClass },
                { "content", "{\"value\":1}" }, { "settingTime", 3 }, { "created", 1 }, { "updated", 2 }, { "deleted", 0 } });
        }
        statuses.push_back({ { "id", "T" + id }, { "deviceId", id }, { "battery", 80 }, { "batteryChangeTime", 4 }, { "netType", 0 }, { "online", 1 },
            { "created", 1 }, { "updated", 2 }, { "deleted", 0 } });
    }
    return { { "devices", devices }, { "deviceUsers", users }, { "deviceSettings", settings }, { "deviceStatus", statuses }, { "maxTs", 5 } };
}

// The index counts from 1, as SQLite numbers its parameters. Whatever is neither an integer nor a
// string is bound as null; syncReply makes only those two kinds.
void bindValue(sqlite3_stmt* statement, int index, const Value& value)
{
    if (value.is_number_integer())
        sqlite3_bind_int64(statement, index, value.get<long long>());
    else if (value.is_string())
        sqlite3_bind_text(statement, index, value.get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(statement, index);
}

// The rows of each list, in one table per list with a column per key, in one transaction.
void insertWithSqlite(const std::string& path, const Value& reply)
{
    sqlite3* database = nullptr;
    sqlite3_open(path.c_str(), &database);
    // The journal mode has to be set before BEGIN, because SQLite can't switch to or from WAL
    // inside a transaction.
    sqlite3_exec(database, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const char* list : { "devices", "deviceUsers", "deviceSettings", "deviceStatus" }) {
        const Value& rows = reply[list];
        std::string columns, marks;
        // The first row alone decides the table's columns, so each list needs at least one row. A
        // status row has nine keys, which gives nine quoted names and nine question marks.
        for (auto& [key, value] : rows[0].items()) {
            columns += (columns.empty() ? "" : ", ") + std::string("\"") + key + "\"";
            marks += marks.empty() ? "?" : ", ?";
        }
        // The columns have no declared type, so SQLite keeps each value as it was bound. The
        // insert leaves out pk, which SQLite then numbers itself.
        sqlite3_exec(database, ("CREATE TABLE \"" + std::string(list) + "\" (pk INTEGER PRIMARY KEY, " + columns + ")").c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(database, ("INSERT INTO \"" + std::string(list) + "\" (" + columns + ") VALUES (" + marks + ")").c_str(), -1, &statement, nullptr);
        for (const Value& row : rows) {
            int index = 1;
            // Values are bound by position, not by key, so every row must have the same keys in
            // the same order as the first one, as syncReply's rows do.
            for (auto& [key, value] : row.items())
                bindValue(statement, index++, value);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        // A statement left open would make sqlite3_close refuse to close the database.
        sqlite3_finalize(statement);
    }
    sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    // Closing the last connection also copies the WAL back into the database file, so the floor's
    // time includes that work.
    sqlite3_close(database);
}

void removeStoreFiles(const std::string& path)
{
    // These are the database itself and the files SQLite may keep beside it. Removing one that
    // isn't there just fails without effect.
    for (const char* suffix : { "", "-wal", "-shm", "-journal" })
        std::remove((path + suffix).c_str());
}

void BM_SyncPullIntoStore(benchmark::State& state)
{
    // Runs once, on the first call, so QV_HOME is set before this function first asks for the
    // shared store. mkdtemp writes the chosen name into the array, which therefore can't be a
    // constant string.
    static const std::string home = [] {
        char folder[] = "/tmp/qv-sync-bench-XXXXXX";
        std::string made = mkdtemp(folder) ? folder : "/tmp";
        setenv("QV_HOME", made.c_str(), 1);
        return made;
    }();
    // Every reply of every repetition goes into a store that does not exist yet.
    static int s_round = 0;
    // The reply stays with the benchmark, as a caller's own would: the pull only reads it.
    const auto reply = std::make_shared<const Value>(syncReply(static_cast<int>(state.range(0))));
    CoreDataManager& store = CoreDataManager::sharedManager();
    QVLocalDataHelper& helper = QVLocalDataHelper::shareInstance();
    double floor = 0, cpu = 0, floorCpu = 0;
    for (auto _ : state) {
        // The counter is static, so names go on across sizes and repetitions: if the first run
        // uses bench-1 to bench-5, the next starts at bench-6.
        std::string name = "bench-" + std::to_string(++s_round);
        store.setDataBase(name);
        auto storePath = store.getDataBasePath().value_or("");
        // Checked after setDataBase, so it passes only while choosing the store has put no file at
        // that path.
        if (NSFileManager::defaultManager().fileExistsAtPath(storePath))
            state.SkipWithError("the store was not fresh");
        auto start = Clock::now();
        double cpuStart = threadSeconds();
        QVPulledRows::store(helper, reply);
        cpu += threadSeconds() - cpuStart;
        state.SetIterationTime(secondsSince(start));
        state.PauseTiming();
        // An empty store would also have no unsynced devices, so the first device must be found as
        // well. SkipWithError doesn't leave the loop body, so the cleanup below still runs.
        if (helper.getNosyncDevice().size() != 0 || !helper.deviceWithId("20000000"))
            state.SkipWithError("the pulled rows were not stored as synced");
        store.cleanUp();
        removeStoreFiles(storePath);
        std::string plainPath = home + "/plain-" + name + ".sqlite";
        start = Clock::now();
        cpuStart = threadSeconds();
        insertWithSqlite(plainPath, *reply);
        floorCpu += threadSeconds() - cpuStart;
        floor += secondsSince(start);
        removeStoreFiles(plainPath);
        state.ResumeTiming();
    }
    // Five rows per device, as syncReply makes them: 10,000 devices give 50,000 rows an iteration
    // and 250,000 over five.
    auto rows = static_cast<double>(state.range(0) * 5);
    state.SetItemsProcessed(static_cast<std::int64_t>(rows * static_cast<double>(state.iterations())));
    setBenchFloor(state, floor);
    // The seconds passed here are sums over all iterations, not means.
    setBenchSeconds(state, "cpu_s", cpu);
    setBenchSeconds(state, "floor_cpu_s", floorCpu);
}

BENCHMARK(BM_SyncPullIntoStore)->Arg(100)->Arg(1'000)->Arg(10'000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The initializer runs before main and is there for its calls to BenchRatio::add; the value itself
// carries nothing.
const bool s_ratios = [] {
    for (const char* devices : { "100", "1,000", "10,000" }) {
        std::string count = devices;
        // The label keeps its comma, but the run's name must match the benchmark's argument:
        // "10,000" becomes "10000".
        std::erase(count, ',');
        std::string run = "BM_SyncPullIntoStore/" + count;
        BenchRatio::add({ std::string("a ") + devices + "-device sync reply stored into a fresh user store, processor time",
            "plain SQLite inserts of the same rows into a fresh file, processor time", { run, "cpu_s" }, { run, "floor_cpu_s" }, "<= 1.5x" });
        BenchRatio::add({ std::string("the same, wall time, ") + devices + " devices", "the same, wall time", { run }, { run, kBenchFloorCounter }, "" });
    }
    return true;
}();

}
