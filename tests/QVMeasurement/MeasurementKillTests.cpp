// Kill trials: a child process (the app) logs in, takes in measurements and uploads them, and is
// killed with SIGKILL at a random moment; the next trial's child is the app's next start, over
// the same home and user; a last one logs in and uploads what waits. The server must then hold
// every record the killed processes had taken in exactly once. For a longer run by hand, QV_KILL_TRIALS sets the trials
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
constexpr char kTrialVariable[] = "QV_KILL_TRIAL";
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

// One batch of records, as the child makes it from its seed and trial number: the parent makes
// the same records to look for. Each trial's records have their own times.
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

Batch batchOf(std::uint32_t seed, int trial, int index, std::int64_t userId)
{
    Batch batch { &kKinds[static_cast<std::size_t>(index) % std::size(kKinds)], {}, {} };
    std::mt19937 random(seed * 1000003u + static_cast<std::uint32_t>(index));
    int count = 1 + static_cast<int>(random() % kMaxPerBatch);
    for (int i = 0; i < count; ++i) {
        int n = (trial * kBatches + index) * kMaxPerBatch + i;
        char dataId[33];
        std::snprintf(dataId, sizeof dataId, "%08x%08x%016x", seed, static_cast<unsigned>(n), static_cast<unsigned>(random()));
        std::shared_ptr<QVReceiveData> record;
        std::string tag = dataId;
        auto minutes = kBaseSeconds + std::int64_t { n } * 300;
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
            rates->heartRateList = { (n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF };
            tag = hexText({ static_cast<unsigned>(n >> 16), static_cast<unsigned>(n >> 8), static_cast<unsigned>(n) });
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

// The app's start: the user logs in, which uploads what an earlier process left waiting.
std::shared_ptr<jxReceiveDataManager> logIn()
{
    startChild();
    QVDeviceManager::shareInstance()->loginWithUserId(std::getenv(kUserVariable));
    return jxReceiveDataManager::shareInstance();
}

} // namespace

// Run only as a child of the trials: logs in, takes in the trial's batches one after another,
// each stored and uploaded as the hub does, then waits to be killed.
TEST(MeasurementKillChild, DISABLED_TakesInAndUploads)
{
    auto manager = logIn();
    auto userId = std::string(std::getenv(kUserVariable));
    auto seed = static_cast<std::uint32_t>(std::stoul(std::getenv(kSeedVariable)));
    auto trial = std::stoi(std::getenv(kTrialVariable));
    std::mt19937 random(seed);
    note("ready");
    for (int index = 0; index < kBatches; ++index) {
        auto batch = batchOf(seed, trial, index, std::stoll(userId));
        manager->saveAndUploadWithDataAry(batch.records, static_cast<unsigned long>(batch.kind->type), userId);
        note(std::to_string(index));
        // Measurements come from the device over a while, not all at once.
        RunLoop::main().runUntil([] { return false; }, (random() % 8) / 1000.0);
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return queueIsEmpty(*manager); }, 60));
    note("done");
    std::this_thread::sleep_for(std::chrono::seconds(120));
}

// Run only as the last child of the trials: logs in and uploads what waits.
TEST(MeasurementKillChild, DISABLED_LogsInAndUploadsWhatWaits)
{
    auto manager = logIn();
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

    // When to kill a child: told how long it has been busy since its start-up and whether it
    // has uploaded all it took in. Checked every 2 ms.
    using KillWhen = std::function<bool(double elapsed, bool done)>;

    // Runs the trials one after another over one home and account: trial i's child is killed
    // when killWhen(i, busy) holds, busy being how long the first trial's child took to the
    // end. Then a last start logs in, and the server's records are checked against the batches
    // each child had taken in.
    void runTrials(const std::string& label, std::uint32_t firstSeed, int trials, const std::function<KillWhen(int trial, double busy)>& killWhen,
        KillFigures& figures)
    {
        auto account = server.store().createAccount("qvdemo", label);
        auto home = std::filesystem::path(std::getenv("QV_HOME")) / label;
        std::filesystem::create_directories(home);
        std::map<std::string, std::string> settings {
            { "QV_HOME", home.string() },
            { kUserVariable, std::to_string(account.userId) },
            { kTokenVariable, account.accessToken },
        };
        std::vector<int> taken(static_cast<std::size_t>(trials), 0);
        double busy = 0;
        for (int trial = 0; trial < trials; ++trial) {
            auto seed = firstSeed + static_cast<std::uint32_t>(trial);
            SCOPED_TRACE("seed " + std::to_string(seed));
            auto progress = (home / ("progress-" + std::to_string(trial))).string();
            settings[kSeedVariable] = std::to_string(seed);
            settings[kTrialVariable] = std::to_string(trial);
            settings[kProgressVariable] = progress;
            auto child = spawnChild("TakesInAndUploads", settings);
            ASSERT_GT(child, 0);
            bool ready = waitUntil([&] { return !progressLines(progress).empty(); }, 60);
            auto start = std::chrono::steady_clock::now();
            auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
            if (ready) {
                auto when = killWhen(trial, busy);
                waitUntil([&] {
                    auto lines = progressLines(progress);
                    return when(elapsed(), lines.back() == "done");
                }, 120);
                figures.killedWhileHeld += !serverIsIdle();
            }
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            ASSERT_TRUE(ready) << "the child did not start; see " << (home / "TakesInAndUploads.log");
            if (trial == 0)
                busy = elapsed();
            for (auto& line : progressLines(progress)) {
                if (line != "ready" && line != "done")
                    taken[static_cast<std::size_t>(trial)] = std::stoi(line) + 1;
            }
            ++figures.trials;
        }

        auto last = spawnChild("LogsInAndUploadsWhatWaits", settings);
        ASSERT_GT(last, 0);
        EXPECT_EQ(finish(last, 90), 0) << "the last start did not upload what waited; see " << (home / "LogsInAndUploadsWhatWaits.log");
        ASSERT_TRUE(waitUntil([&] { return serverIsIdle(); }, 30)) << "the server is still answering";

        // Batches a child said it had taken in must be there once; the one it may have taken
        // in just before it died, at most once; nothing else.
        std::map<std::string, int> expected;
        std::map<std::string, int> optional;
        for (int trial = 0; trial < trials; ++trial) {
            for (int index = 0; index < kBatches; ++index) {
                auto batch = batchOf(firstSeed + static_cast<std::uint32_t>(trial), trial, index, account.userId);
                for (auto& tag : batch.tags)
                    (index < taken[static_cast<std::size_t>(trial)] ? expected : optional)[std::string(batch.kind->requestName) + " " + tag] = 0;
            }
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
        figures.records += static_cast<int>(expected.size());
        for (auto& [tag, count] : expected) {
            figures.lost += count == 0;
            figures.duplicated += std::max(0, count - 1);
        }
        for (auto& [tag, count] : optional) {
            figures.records += count > 0;
            figures.duplicated += std::max(0, count - 1);
        }
        EXPECT_EQ(figures.lost, 0) << "records taken in were lost (first seed " << firstSeed << ")";
        EXPECT_EQ(figures.duplicated, 0) << "records were stored more than once (first seed " << firstSeed << ")";
        EXPECT_EQ(figures.foreign, 0) << "the server holds records no child made";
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
    runTrials("held", 1, 1, [&](int, double) -> KillWhen { return [&](double, bool) { return held(kKinds[0].requestName) > 0; }; }, figures);
    EXPECT_EQ(figures.killedWhileHeld, 1);
    report("held upload", figures);
}

TEST_P(MeasurementKillTrials, EveryRecordTakenInReachesTheServerOnce)
{
    auto& killCase = GetParam();
    setServerDelay(killCase.serverDelay);
    std::uint32_t firstSeed = std::getenv(kSeedVariable) ? static_cast<std::uint32_t>(std::stoul(std::getenv(kSeedVariable)))
                                                         : static_cast<std::uint32_t>(std::random_device {}());
    std::mt19937 random(firstSeed);
    KillFigures figures;
    // The first trial runs to the end and so measures how long logging in, taking in and
    // uploading last; the others are killed at a moment drawn within that time.
    runTrials(killCase.name, firstSeed, trialsPerCase(), [&](int trial, double busy) -> KillWhen {
        if (trial == 0)
            return [](double, bool done) { return done; };
        double moment = std::uniform_real_distribution<double>(0, busy)(random);
        return [moment](double elapsed, bool done) { return done || elapsed >= moment; };
    }, figures);
    report(killCase.name, figures);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasurementKillTrials, ::testing::ValuesIn(kKillCases),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });
