// A host that ends with exit() after real work: the user logged in through the facade (which
// also fetches the tenant configuration), a wristband bound and made the active one, lines
// handed to the framework's log. The process must end cleanly with every line in its log file.
#include "Logan/LoganChunkCodec.h"
#include "Logan/LoganFile.h"
#include "QVBluetoothUI.h"
#include "QVBluetoothUIUIConfig.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Utils/JXLoganManager.h"

#include "dispatch/RunLoop.h"
#include "foundation/Value.h"
#include "maker-server/MakerServer.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

// The parent test starts this same binary again as a child, selects the disabled test in it by
// filter, and tells it through environment variables which user to log in, which device to bind
// and which thread to exit from. The child writes its lines and exits; the parent waits for it to
// end, reads its log files back and compares the lines. Each run has its own device and home
// directory, so runs don't mix their logs. Both sides build the lines with numbered() and kLines,
// which keeps the written and expected text the same.
extern char** environ;

namespace {

// The child uses what getenv returns for these three names directly, so the settings given to
// spawnChild must carry all of them.
constexpr char kAssociatedIdVariable[] = "QV_EXIT_ASSOCIATED_ID";
constexpr char kDeviceVariable[] = "QV_EXIT_DEVICE";
constexpr char kThreadVariable[] = "QV_EXIT_THREAD";
constexpr int kLines = 200;
constexpr int kRunsPerThread = 10;

std::string numbered(int index)
{
    return "before exit " + std::to_string(index);
}

// What a call hands its completion, on whichever thread; nullopt when nothing came in time.
template<typename T>
std::optional<T> answer(const std::function<void(std::function<void(T)>)>& call)
{
    struct Shared {
        std::mutex mutex;
        std::optional<T> value;
    };
    // The completion holds its own reference, so one that arrives after the wait has given up
    // still writes to live memory.
    auto shared = std::make_shared<Shared>();
    call([shared](T value) {
        std::lock_guard lock(shared->mutex);
        shared->value = value;
    });
    auto arrived = [&] {
        std::lock_guard lock(shared->mutex);
        return shared->value.has_value();
    };
    RunLoop::main().runUntil(arrived, 30);
    // Locked again because a late completion may be writing on another thread while the value is
    // copied out.
    std::lock_guard lock(shared->mutex);
    return shared->value;
}

} // namespace

// Run only as a child of the test below.
TEST(ExitAfterBindingChild, DISABLED_LogsInBindsLogsAndExits)
{
    // A host's first line comes before any request: the log starts before OpenSSL does.
    JXLoganManager::shareInstance().jxAddLog(1, "host started");
    auto config = std::make_shared<QVBluetoothUIConfig>();
    config->appKey = "qvdemo-app-key";
    config->appSecret = "qvdemo-app-secret";
    config->tn = "qvdemo";
    QVBluetoothUI::initWithConfig(config);
    auto loggedIn = answer<bool>([](auto done) { QVBluetoothUI::loginWithAssociatedId(std::getenv(kAssociatedIdVariable), done); });
    // An empty optional compares unequal to a value, so this fails on a refusal and on no answer
    // alike. A failed ASSERT returns before the numbered lines are written, so the parent's
    // comparison fails too.
    ASSERT_EQ(loggedIn, true);
    auto account = QVBluetoothUIUIConfig::defaultConfig().accountInfo();
    ASSERT_TRUE(account);

    auto hub = QVDeviceManager::shareInstance();
    std::string deviceId = std::getenv(kDeviceVariable);
    auto bound = answer<int>([&](auto done) {
        hub->bindDeviceWithDeviceId(deviceId, account->userId, [done](int code, const std::string&, const auto&, const auto&) { done(code); });
    });
    ASSERT_EQ(bound, 200);
    auto activated = answer<int>([&](auto done) { hub->setActiveDevice(deviceId, [done](int code, const std::string&) { done(code); }); });
    ASSERT_EQ(activated, 200);
    ASSERT_TRUE(hub->getActivityDevice());

    // There is no flush or wait between the last line and the exit: lines still in memory at that
    // point have to reach the file while the process ends.
    for (int i = 0; i < kLines; ++i)
        JXLoganManager::shareInstance().jxAddLog(1, numbered(i));
    if (std::string(std::getenv(kThreadVariable)) == "another")
        std::thread([] { std::exit(0); }).join();
    std::exit(0);
}

namespace {

struct ChildLog {
    std::vector<std::string> contents;
    // Also turns false when the codec can't be made, a file can't be read or a line isn't valid
    // JSON; once false it stays so.
    bool allChunksOpened { true };
    std::uint64_t unfinishedBytes { 0 };
};

ChildLog readLog(const std::filesystem::path& home)
{
    ChildLog log;
    auto codec = LoganChunkCodec::make(JXLoganManager::kLogKey, JXLoganManager::kLogKey);
    std::error_code error;
    // With the error code, a missing directory gives an empty loop instead of an exception. The
    // log then looks intact but has no contents, and only the comparison of lines shows the loss.
    for (const auto& entry : std::filesystem::directory_iterator(home / "Library" / "Caches" / "LoganLogs", error)) {
        auto file = LoganFile::read(entry.path());
        if (!codec || !file) {
            log.allChunksOpened = false;
            continue;
        }
        log.unfinishedBytes += file->unfinishedBytes;
        for (const std::string& chunk : file->chunks) {
            auto lines = codec->open(chunk);
            log.allChunksOpened = log.allChunksOpened && lines.has_value();
            // A chunk that didn't open is read as empty text. Lines are split within one chunk, so
            // a record must not span two.
            std::istringstream stream(lines.value_or(""));
            for (std::string line; std::getline(stream, line);) {
                auto record = parseJSON(line);
                log.allChunksOpened = log.allChunksOpened && record.has_value();
                if (record)
                    log.contents.push_back(stringValue(valueForKey(*record, "content")));
            }
        }
    }
    return log;
}

// The lines the child handed over, in the order they are in the log.
std::vector<std::string> handedOver(const std::vector<std::string>& contents)
{
    std::vector<std::string> lines;
    for (const auto& text : contents) {
        // Drops other records, such as "host started". Repeated lines are kept, so a line logged
        // twice fails the comparison as a lost one does.
        if (text.starts_with("before exit "))
            lines.push_back(text);
    }
    return lines;
}

pid_t spawnChild(const std::map<std::string, std::string>& settings)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        // An inherited entry gives way to a setting of the same name: "QV_HOME=/a" is cut to
        // "QV_HOME" and left out, so the child finds one value only.
        if (!settings.contains(text.substr(0, text.find('='))))
            entries.push_back(text);
    }
    for (const auto& [key, value] : settings)
        entries.push_back(key + "=" + value);
    // These pointers lead into the strings of entries, so they are taken once that vector has
    // stopped growing.
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=ExitAfterBindingChild.DISABLED_LogsInBindsLogsAndExits";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* arguments[] = { self.data(), filter.data(), disabled.data(), nullptr };
    pid_t child = 0;
    // posix_spawn returns an error number rather than -1, hence the comparison with 0.
    return posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, envp.data()) == 0 ? child : -1;
}

} // namespace

TEST(ExitAfterBinding, EveryLineIsKeptAndTheProcessEndsCleanlyFromEitherThread)
{
    MakerServer server;
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    server.exportEnvironment();
    std::vector<std::string> expected;
    for (int i = 0; i < kLines; ++i)
        expected.push_back(numbered(i));

    int run = 0;
    for (const char* thread : { "main", "another" }) {
        int crashed = 0;
        for (int i = 0; i < kRunsPerThread; ++i, ++run) {
            SCOPED_TRACE(std::string("exit from the ") + thread + " thread, run " + std::to_string(i));
            char mac[18];
            // Run 0 ends in 00 and run 19 in 13, as the byte is hexadecimal. The 17 characters and
            // the terminator fill the buffer exactly.
            std::snprintf(mac, sizeof mac, "C4:00:00:00:10:%02X", run);
            auto device = server.store().putDevice({ { "mac", mac }, { "broadcastId", "" }, { "productTypeCode", "4" }, { "model", "QV657-B" },
                { "qrcode", std::string("QR-") + mac } });
            auto home = std::filesystem::path(std::getenv("QV_HOME")) / ("run-" + std::to_string(run));
            std::filesystem::create_directories(home);
            pid_t child = spawnChild({ { "QV_HOME", home.string() }, { kAssociatedIdVariable, "exit-user-" + std::to_string(run) },
                { kDeviceVariable, device["id"].get<std::string>() }, { kThreadVariable, thread } });
            ASSERT_GT(child, 0);
            int status = 0;
            // Polling without blocking lets the wait end. A child still running then is killed and
            // reaped, so its status shows a signal and it counts as crashed below.
            if (!waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 90)) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
            }
            crashed += !WIFEXITED(status);
            EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
            auto log = readLog(home);
            EXPECT_TRUE(log.allChunksOpened);
            EXPECT_EQ(log.unfinishedBytes, 0u);
            EXPECT_EQ(handedOver(log.contents), expected);
        }
        // The count covers ends by signal only; a nonzero exit code fails its expectation above
        // without being counted.
        std::printf("[exit] from %s thread: %d of %d runs crashed\n", std::string(thread) == "main" ? "the main" : "another", crashed, kRunsPerThread);
    }
}
