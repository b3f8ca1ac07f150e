// Kill trials: a child process takes in measurements and uploads them and is killed with SIGKILL
// at a random moment; then a fresh process logs in. The server must hold every record the dead
// process had taken in exactly once. For a longer run by hand, QV_KILL_TRIALS sets the trials
// per case; QV_KILL_SEED sets each case's first seed, to replay the seed a failure names.
#include "MeasurementTestSupport.h"

#include "QVNetwork/QVLoadProtocolPlist.h"
#include "QVNetwork/RequestMap.h"
#include "dispatch/RunLoop.h"
#include "support/WaitUntil.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

constexpr char kUserVariable[] = "QV_KILL_USER";
constexpr char kTokenVariable[] = "QV_KILL_TOKEN";
constexpr char kSeedVariable[] = "QV_KILL_SEED";
constexpr char kProgressVariable[] = "QV_KILL_PROGRESS";

constexpr int kBatches = 12;
constexpr int kMaxPerBatch = 4;
constexpr std::int64_t kBaseSeconds = 1765500000;

// A record type the child takes in, the upload that carries it and the field that tells its
// records apart on the server.
struct KillKind {
    QVMeasurementDataType type;
    const char* requestName;
    const char* tagKey;
};

const KillKind kKinds[] = {
    { QVMeasurementDataType::Steps, "QVUploadBraceletStep", "id" },
    { QVMeasurementDataType::HeartRate, "QVSyncHeartRate", "heartRates" },
    { QVMeasurementDataType::Weight, "QVUploadBtDeviceWeight", "id" },
    { QVMeasurementDataType::BloodPressure, "QVUploadBpData", "measurementDate" },
};

// One batch of records, as the child makes it from the seed: the same seed gives the parent
// the same records to look for.
struct Batch {
    const KillKind* kind;
    std::vector<std::shared_ptr<QVReceiveData>> records;
    std::vector<std::string> tags;
};

std::string hexText(std::initializer_list<unsigned> bytes)
{
    std::string text;
    char digits[3];
    for (auto byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte & 0xFFu);
        text += digits;
    }
    return text;
}

Batch batchOf(std::uint32_t seed, int index, std::int64_t userId)
{
    Batch batch { &kKinds[static_cast<std::size_t>(index) % std::size(kKinds)], {}, {} };
    std::mt19937 random(seed * 1000003u + static_cast<std::uint32_t>(index));
    int count = 1 + static_cast<int>(random() % kMaxPerBatch);
    for (int i = 0; i < count; ++i) {
        int n = index * kMaxPerBatch + i;
        char dataId[33];
        std::snprintf(dataId, sizeof dataId, "%08x%08x%016x", seed, static_cast<unsigned>(n), static_cast<unsigned>(random()));
        std::shared_ptr<QVReceiveData> record;
        std::string tag = dataId;
        auto minutes = kBaseSeconds + n * 300;
        switch (batch.kind->type) {
        case QVMeasurementDataType::Steps: {
            auto steps = std::make_shared<WalkingData>();
            steps->step = static_cast<unsigned long>(1000 + n);
            steps->measurementTime = minutes * 1000;
            record = steps;
            break;
        }
        case QVMeasurementDataType::HeartRate: {
            auto rates = std::make_shared<HeartRateData>();
            rates->measurementDate = minutes;
            rates->utcoffset = 300;
            rates->heartRateList = { n >> 8, n & 0xFF, 60 };
            tag = hexText({ static_cast<unsigned>(n >> 8), static_cast<unsigned>(n), 60 });
            record = rates;
            break;
        }
        case QVMeasurementDataType::Weight: {
            auto weight = std::make_shared<WeightData>();
            weight->weight = 60 + n / 10.0;
            weight->measurementDate = minutes * 1000;
            record = weight;
            break;
        }
        default: {
            auto pressure = std::make_shared<QVBloodPressureData>();
            pressure->measurementDate = minutes * 1000;
            pressure->systolicPressure = 120;
            pressure->diastolicPressure = 80;
            tag = std::to_string(pressure->measurementDate);
            record = pressure;
            break;
        }
        }
        record->dataId = dataId;
        record->userId = userId;
        record->deviceId = "kill-band";
        batch.records.push_back(record);
        batch.tags.push_back(tag);
    }
    return batch;
}

std::string tagOf(const nlohmann::json& row, const char* key)
{
    auto it = row.find(key);
    if (it == row.end())
        return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// The child's settings and the line it writes once its start-up is done.
void startChild()
{
    RequestMap::shareInstance().addProtocolWithFilePath(QVLoadProtocolPlist::pathForList("QVAuthorization", "Protocols/QVAuthorizationProtocols", true));
    QVLoadProtocolPlist::loadDeviceNetworkPlist();
    NSUserDefaults::standardUserDefaults().setObject(Value(std::getenv(kTokenVariable)), "vk_token");
}

void note(const std::string& line)
{
    // Straight to the file, so a line written is kept through SIGKILL.
    int file = ::open(std::getenv(kProgressVariable), O_WRONLY | O_APPEND | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    auto text = line + "\n";
    ASSERT_EQ(::write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(file);
}

bool queueIsEmpty(jxReceiveDataManager& manager)
{
    auto rows = manager.db().selectDataWithWhere("1 = 1", {});
    return rows && rows->empty();
}

} // namespace

// Run only as a child of the trials: takes in the seed's batches one after another, each
// stored and uploaded as the hub does, then waits to be killed.
TEST(MeasurementKillChild, DISABLED_TakesInAndUploads)
{
    startChild();
    auto manager = jxReceiveDataManager::shareInstance();
    auto userId = std::string(std::getenv(kUserVariable));
    auto seed = static_cast<std::uint32_t>(std::stoul(std::getenv(kSeedVariable)));
    std::mt19937 random(seed);
    note("ready");
    for (int index = 0; index < kBatches; ++index) {
        auto batch = batchOf(seed, index, std::stoll(userId));
        manager->saveAndUploadWithDataAry(batch.records, static_cast<unsigned long>(batch.kind->type), userId);
        note(std::to_string(index));
        // Measurements come from the device over a while, not all at once.
        RunLoop::main().runUntil([] { return false; }, (random() % 8) / 1000.0);
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return queueIsEmpty(*manager); }, 60));
    note("done");
    std::this_thread::sleep_for(std::chrono::seconds(120));
}

// Run only as a child of the trials: the next start of the app, which logs the user in and so
// uploads what waits.
TEST(MeasurementKillChild, DISABLED_LogsInAndUploadsWhatWaits)
{
    startChild();
    QVDeviceManager::shareInstance()->loginWithUserId(std::getenv(kUserVariable));
    auto manager = jxReceiveDataManager::shareInstance();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return queueIsEmpty(*manager); }, 60)) << "the queue was left with rows";
}

namespace {

// What the trials came to; the figures of one case.
struct KillFigures {
    int trials { 0 };
    int records { 0 };
    int lost { 0 };
    int duplicated { 0 };
    int foreign { 0 };
    int killedWhileHeld { 0 };
};

class MeasurementKillTest : public MeasurementServerTest {
protected:
    void SetUp() override
    {
        MeasurementServerTest::SetUp();
        if (HasFatalFailure())
            return;
        setServerDelay(0);
    }

    // Every upload waits this long at the server; a delay of nothing still counts each arrival,
    // so the trial knows when the server has answered all it took.
    void setServerDelay(double seconds)
    {
        for (auto& kind : kKinds) {
            Fault delay = fault(Fault::Kind::Delay);
            delay.delaySeconds = seconds;
            server.faults().set(kind.requestName, delay);
        }
    }

    bool serverIsIdle()
    {
        for (auto& kind : kKinds) {
            if (held(kind.requestName) > 0)
                return false;
        }
        return true;
    }

    // Uploads of that name the server has taken and not yet answered.
    int held(const char* requestName) { return server.faults().taken(requestName) - static_cast<int>(recorded(requestName).size()); }

    // Starts this test program as a child running the one disabled test, with its own settings;
    // its output goes to a file of the test's name in its home.
    pid_t spawnChild(const char* testName, const std::map<std::string, std::string>& settings)
    {
        auto log = (std::filesystem::path(settings.at("QV_HOME")) / (std::string(testName) + ".log")).string();
        std::vector<std::string> entries;
        for (char** entry = environ; *entry; ++entry) {
            std::string text = *entry;
            if (!settings.contains(text.substr(0, text.find('='))))
                entries.push_back(text);
        }
        for (auto& [key, value] : settings)
            entries.push_back(key + "=" + value);
        std::vector<char*> envp;
        for (auto& entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = std::string("--gtest_filter=MeasurementKillChild.DISABLED_") + testName;
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* arguments[] = { self.data(), filter.data(), disabled.data(), nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t child = 0;
        int failed = posix_spawn(&child, self.c_str(), &actions, nullptr, arguments, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return failed ? -1 : child;
    }

    // The child's exit status once it ends within the time; -1 otherwise (it is then killed).
    static int finish(pid_t child, double seconds)
    {
        int status = 0;
        bool ended = waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, seconds);
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::vector<std::string> progressLines(const std::string& path)
    {
        std::vector<std::string> lines;
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    // One trial: the child is killed when killNow holds (checked every 2 ms from its start-up
    // on, told how long it has been taking in), then the next start logs in; the server's
    // records are checked against the batches the child had taken in.
    void trial(std::uint32_t seed, const std::function<bool(double elapsed, bool done)>& killNow, KillFigures& figures, double* busySeconds = nullptr)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto label = "killed-" + std::to_string(seed);
        auto account = server.store().createAccount("qvdemo", label);
        auto home = std::filesystem::path(std::getenv("QV_HOME")) / label;
        std::filesystem::create_directories(home);
        auto progress = (home / "progress").string();
        std::map<std::string, std::string> settings {
            { "QV_HOME", home.string() },
            { kUserVariable, std::to_string(account.userId) },
            { kTokenVariable, account.accessToken },
            { kSeedVariable, std::to_string(seed) },
            { kProgressVariable, progress },
        };

        auto taker = spawnChild("TakesInAndUploads", settings);
        ASSERT_GT(taker, 0);
        bool ready = waitUntil([&] { return !progressLines(progress).empty(); }, 60);
        auto start = std::chrono::steady_clock::now();
        bool killedWhileHeld = false;
        if (ready) {
            waitUntil([&] {
                auto lines = progressLines(progress);
                bool done = !lines.empty() && lines.back() == "done";
                return killNow(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), done);
            }, 120);
            killedWhileHeld = !serverIsIdle();
        }
        kill(taker, SIGKILL);
        waitpid(taker, nullptr, 0);
        ASSERT_TRUE(ready) << "the child did not start";
        auto lines = progressLines(progress);
        bool done = lines.back() == "done";
        if (busySeconds)
            *busySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        int taken = 0;
        for (auto& line : lines) {
            if (line != "ready" && line != "done")
                taken = std::stoi(line) + 1;
        }

        auto login = spawnChild("LogsInAndUploadsWhatWaits", settings);
        ASSERT_GT(login, 0);
        EXPECT_EQ(finish(login, 90), 0) << "the next start did not upload what waited; see " << (home / "LogsInAndUploadsWhatWaits.log");
        ASSERT_TRUE(waitUntil([&] { return serverIsIdle(); }, 30)) << "the server is still answering";

        // Batches the child said it had taken in must be there once; the one it may have taken
        // in just before it died, at most once; nothing else.
        std::map<std::string, int> expected;
        std::map<std::string, int> optional;
        for (int index = 0; index < kBatches; ++index) {
            auto batch = batchOf(seed, index, account.userId);
            for (auto& tag : batch.tags)
                (index < taken ? expected : optional)[std::string(batch.kind->requestName) + " " + tag] = 0;
        }
        for (auto& kind : kKinds) {
            for (auto& row : server.store().measurements(kind.requestName, account.userId)) {
                auto tag = std::string(kind.requestName) + " " + tagOf(row, kind.tagKey);
                if (expected.contains(tag))
                    ++expected[tag];
                else if (optional.contains(tag))
                    ++optional[tag];
                else
                    ++figures.foreign;
            }
        }
        int records = static_cast<int>(expected.size());
        int lost = 0;
        int duplicated = 0;
        for (auto& [tag, count] : expected) {
            lost += count == 0;
            duplicated += std::max(0, count - 1);
        }
        for (auto& [tag, count] : optional) {
            records += count > 0;
            duplicated += std::max(0, count - 1);
        }
        EXPECT_EQ(lost, 0) << "records taken in were lost (" << taken << " batches taken in, done " << done << ")";
        EXPECT_EQ(duplicated, 0) << "records were stored more than once (" << taken << " batches taken in, done " << done << ")";
        ++figures.trials;
        figures.records += records;
        figures.lost += lost;
        figures.duplicated += duplicated;
        figures.killedWhileHeld += killedWhileHeld;
    }

    static void report(const std::string& name, const KillFigures& figures)
    {
        std::cout << "[kill] " << name << ": trials " << figures.trials << ", records " << figures.records << ", lost " << figures.lost
                  << ", duplicated " << figures.duplicated << ", unknown " << figures.foreign << ", killed with an upload at the server "
                  << figures.killedWhileHeld << std::endl;
    }
};

int trialsPerCase()
{
    const char* text = std::getenv("QV_KILL_TRIALS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 10;
}

struct KillCase {
    const char* name;
    double serverDelay; // seconds each upload waits at the server
};

const KillCase kKillCases[] = {
    { "Prompt1", 0 },
    { "Prompt2", 0 },
    { "Prompt3", 0 },
    { "Slow1", 0.15 },
    { "Slow2", 0.15 },
    { "Slow3", 0.15 },
};

void PrintTo(const KillCase& killCase, std::ostream* stream)
{
    *stream << killCase.name;
}

class MeasurementKillTrials : public MeasurementKillTest, public ::testing::WithParamInterface<KillCase> { };

} // namespace

TEST_F(MeasurementKillTest, AProcessKilledWhileTheServerHoldsItsUploadHasItStoredOnce)
{
    // Step uploads are held at the server past the kill; the server then stores the first,
    // and the next start sends the same records again.
    Fault hold = fault(Fault::Kind::Delay);
    hold.delaySeconds = 1;
    server.faults().set(kKinds[0].requestName, hold);
    KillFigures figures;
    trial(1, [&](double, bool) { return held(kKinds[0].requestName) > 0; }, figures);
    EXPECT_EQ(figures.killedWhileHeld, 1);
    EXPECT_EQ(figures.foreign, 0);
    report("held upload", figures);
}

TEST_P(MeasurementKillTrials, EveryRecordTakenInReachesTheServerOnce)
{
    auto& killCase = GetParam();
    setServerDelay(killCase.serverDelay);
    std::uint32_t base = std::getenv(kSeedVariable) ? static_cast<std::uint32_t>(std::stoul(std::getenv(kSeedVariable)))
                                                    : static_cast<std::uint32_t>(std::random_device {}());
    std::mt19937 random(base);
    KillFigures figures;
    // The first trial runs to the end and measures how long taking in and uploading lasts;
    // the others are killed at a moment drawn within that time.
    double busy = 0;
    trial(base, [](double, bool done) { return done; }, figures, &busy);
    for (int i = 1; i < trialsPerCase() && !HasFatalFailure(); ++i) {
        double moment = std::uniform_real_distribution<double>(0, busy)(random);
        trial(base + static_cast<std::uint32_t>(i), [moment](double elapsed, bool done) { return done || elapsed >= moment; }, figures);
    }
    EXPECT_EQ(figures.foreign, 0) << "the server holds records no child made";
    report(killCase.name, figures);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasurementKillTrials, ::testing::ValuesIn(kKillCases),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });
