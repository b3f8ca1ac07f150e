/*
 * Tests the logger through its public calls and then reads the day files back from disk with
 * decodeLog. Lines are handed over by logan() and written later, so a test calls loganFlush()
 * before it looks, unless the point is what survives without it. The later tests end a whole
 * process by a kill, by _exit, by a normal end or by exit(), and check from the parent which lines
 * were kept. Parent and child meet in the same log folder below QV_HOME.
 */
#include "Logan/Logan.h"

#include "LoganTestSupport.h"
#include "foundation/NSUserDefaults.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pthread.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::filesystem::path logDirectory()
{
    return std::filesystem::path(std::getenv("QV_HOME")) / "Library" / "Caches" / "LoganLogs";
}

bool initForTest(std::uint64_t maxFileSize = 10485760)
{
    return loganInit(Data::dataWithString(kLoganTestKey), Data::dataWithString(kLoganTestIV), maxFileSize);
}

// The day files on disk, listed without starting the logger, so that a test may still fork.
std::vector<std::filesystem::path> dayFiles()
{
    std::vector<std::filesystem::path> files;
    // With the error code, a folder that does not exist yet gives an empty list instead of an
    // exception. Directory order is unspecified, hence the sort.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(logDirectory(), error))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The only day file there is (tests log within one day unless they say otherwise).
std::filesystem::path onlyDayFile()
{
    auto files = dayFiles();
    // ASSERT_EQ cannot be used in a function that returns a value, so the empty case is handled by
    // returning an empty path.
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::filesystem::path() : files.front();
}

std::string numbered(int index)
{
    return "line " + std::to_string(index);
}

// True when the texts are "line 0", "line 1", ... without a gap.
::testing::AssertionResult isUnbrokenRun(const std::vector<std::string>& texts, std::size_t from = 0)
{
    for (std::size_t i = from; i < texts.size(); ++i) {
        if (texts[i] != numbered(static_cast<int>(i - from)))
            return ::testing::AssertionFailure() << "entry " << i << " is \"" << texts[i] << "\"";
    }
    return ::testing::AssertionSuccess();
}

TEST(Logan, RecordsTextLevelTimeAndThread)
{
    VirtualClock clock;
    ASSERT_TRUE(initForTest());
    // The quotes and the line break have to be escaped in the file, because decodeLog splits a
    // chunk at line breaks before it parses.
    logan(3, "from main \"quoted\"\nsecond line");
    std::thread worker([] {
        pthread_setname_np(pthread_self(), "worker");
        logan(2, "from worker");
    });
    worker.join();
    loganFlush();

    DecodedLog log = decodeLog(onlyDayFile());
    ASSERT_TRUE(log.allChunksOpened);
    ASSERT_EQ(log.records.size(), 2u);
    const Value& fromMain = log.records[0];
    EXPECT_EQ(fromMain["content"], "from main \"quoted\"\nsecond line");
    EXPECT_EQ(fromMain["level"], 3);
    // The clock counts in seconds, the record in milliseconds.
    EXPECT_EQ(fromMain["time"], static_cast<long long>(VirtualClock::kStart * 1000));
    EXPECT_EQ(fromMain["threadName"], "main");
    EXPECT_EQ(fromMain["isMainThread"], true);
    const Value& fromWorker = log.records[1];
    EXPECT_EQ(fromWorker["threadName"], "worker");
    EXPECT_EQ(fromWorker["isMainThread"], false);
    EXPECT_NE(fromWorker["threadId"], fromMain["threadId"]);
}

TEST(Logan, KeepsEveryLineOfConcurrentWritersInTheirOrder)
{
    ASSERT_TRUE(initForTest());
    constexpr int kThreads = 4;
    constexpr int kLines = 3000;
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kThreads; ++writer) {
        writers.emplace_back([writer] {
            for (int i = 0; i < kLines; ++i)
                logan(1, std::to_string(writer) + ":" + std::to_string(i));
        });
    }
    for (auto& writer : writers)
        writer.join();
    loganFlush();

    auto texts = decodeLog(onlyDayFile()).contents();
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(kThreads * kLines));
    // Lines of different writers may mix freely, but each writer's own numbers must rise without a
    // gap. For "2:17", writer 2 must have reached exactly 17. With the total of 4 * 3000 lines
    // checked above, nothing is lost or doubled.
    std::vector<int> next(kThreads, 0);
    for (const std::string& text : texts) {
        int writer = std::stoi(text.substr(0, text.find(':')));
        EXPECT_EQ(std::stoi(text.substr(text.find(':') + 1)), next[writer]++) << text;
    }
}

TEST(Logan, LogFilesAndTheirFolderAreTheUsersAlone)
{
    ASSERT_TRUE(initForTest());
    logan(1, "private");
    loganFlush();
    EXPECT_EQ(std::filesystem::status(logDirectory()).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(std::filesystem::status(onlyDayFile()).permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Logan, AnOpenLogFolderLeftFromBeforeIsTightened)
{
    std::filesystem::create_directories(logDirectory());
    // The folder starts as 0755 and has to end as 0700, so the logger must also set the mode of a
    // folder it did not create.
    std::filesystem::permissions(logDirectory(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec
            | std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    ASSERT_TRUE(initForTest());
    logan(1, "private");
    loganFlush();
    EXPECT_EQ(std::filesystem::status(logDirectory()).permissions(), std::filesystem::perms::owner_all);
}

TEST(Logan, WritesNothingWithoutAUsableKey)
{
    EXPECT_FALSE(loganInit(Data::dataWithString("short"), Data::dataWithString(kLoganTestIV), 1000));
    // A maximum size of zero is refused just like a short key. After the two failed starts,
    // logging and flushing must still be harmless calls that leave no file.
    EXPECT_FALSE(loganInit(Data::dataWithString(kLoganTestKey), Data::dataWithString(kLoganTestIV), 0));
    logan(1, "dropped");
    loganFlush();
    EXPECT_TRUE(loganAllFilesInfo().empty());
}

// Text that does not compress, so that sizes are predictable.
std::string noise(std::mt19937& random, int index)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text = numbered(index) + " ";
    for (int i = 0; i < 48; ++i)
        text += kHex[random() % 16];
    return text;
}

TEST(Logan, StopsWritingADayWhoseFileReachedTheMaximumSize)
{
    VirtualClock clock;
    constexpr std::uint64_t kMaxSize = 4096;
    ASSERT_TRUE(initForTest(kMaxSize));
    // The fixed seed gives the same lines on each run.
    std::mt19937 random(7);
    std::vector<std::string> sent;
    // A line has 48 random hex digits, worth 24 bytes even when perfectly compressed. So 300 lines
    // need at least 7200 bytes and are certain to hit the limit of 4096.
    for (int i = 0; i < 300; ++i) {
        sent.push_back(noise(random, i));
        logan(1, sent.back());
        // Flushing after each fifth line keeps the chunks small, so the file can fill up to well
        // over half of its limit before one no longer fits.
        if (i % 5 == 4)
            loganFlush();
    }
    // This line is small enough that it might still fit, but a full day stays closed. Were it
    // written, it would follow the kept lines and break the comparison with the sent ones below.
    logan(1, "short");
    loganFlush();

    auto files = loganAllFilesInfo();
    ASSERT_EQ(files.size(), 1u);
    std::string firstDay = files.begin()->first;
    EXPECT_LE(files.begin()->second, kMaxSize);
    EXPECT_GT(files.begin()->second, kMaxSize / 2);
    auto texts = decodeLog(logDirectory() / firstDay).contents();
    ASSERT_FALSE(texts.empty());
    // Must hold before the comparison below, which reads as many entries of sent as there are
    // texts.
    ASSERT_LT(texts.size(), sent.size());
    EXPECT_TRUE(std::equal(texts.begin(), texts.end(), sent.begin())) << "the lines kept are the first ones";

    // The limit belongs to one day's file, so logging works again on the next day without another
    // init.
    clock.advance(24 * 60 * 60);
    logan(1, "next day");
    loganFlush();
    files = loganAllFilesInfo();
    ASSERT_EQ(files.size(), 2u);
    std::string secondDay = std::prev(files.end())->first;
    EXPECT_NE(secondDay, firstDay);
    EXPECT_EQ(decodeLog(logDirectory() / secondDay).contents(), std::vector<std::string> { "next day" });
}

TEST(Logan, ALineGoesToTheFileOfTheDayItWasLoggedOn)
{
    VirtualClock clock;
    ASSERT_TRUE(initForTest());
    logan(1, "today");
    // No flush comes before the clock moves, so "today" may still be waiting when the day changes.
    // The file has to follow the time of the logan() call, not the time of writing.
    clock.advance(24 * 60 * 60);
    logan(1, "tomorrow");
    loganFlush();

    auto files = loganAllFilesInfo();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(decodeLog(logDirectory() / files.begin()->first).contents(), std::vector<std::string> { "today" });
    EXPECT_EQ(decodeLog(logDirectory() / std::prev(files.end())->first).contents(), std::vector<std::string> { "tomorrow" });
}

// A child logs "line 0", "line 1", ... and reports through a pipe each index up to which it
// has flushed; the parent kills it at a random point of its writing.
pid_t startLoggingChild(int& progressFd)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    // The fork comes before the logger is started, because a child keeps just the thread that
    // called fork. The child therefore does its own init.
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        if (!initForTest())
            _exit(1);
        for (int i = 0;; ++i) {
            logan(1, numbered(i));
            // Reports follow the flush, at 49, 99, 149 and so on, so an index in the pipe means
            // that line and those before it were flushed.
            if (i % 50 == 49) {
                loganFlush();
                if (write(pipeFds[1], &i, sizeof i) != sizeof i)
                    _exit(1);
            }
        }
    }
    // The parent gives up its copy of the write end. Otherwise read() would not see the end of the
    // pipe when the child dies, and the parent would sit out its timeout.
    close(pipeFds[1]);
    progressFd = pipeFds[0];
    return child;
}

TEST(Logan, AKilledProcessLosesAtMostTheChunkBeingWritten)
{
    int progressFd = -1;
    pid_t child = startLoggingChild(progressFd);
    ASSERT_GT(child, 0);
    int flushedUpTo = -1;
    // Reports run 2999, 3049, so the loop normally ends at 3049. A child silent for 20 seconds or
    // a closed pipe ends it early, and the check after the kill then fails.
    while (flushedUpTo < 3000) {
        pollfd poller { progressFd, POLLIN, 0 };
        if (poll(&poller, 1, 20000) <= 0 || read(progressFd, &flushedUpTo, sizeof flushedUpTo) != sizeof flushedUpTo)
            break;
    }
    // The child is killed and reaped before any check that could return early, so it cannot be
    // left running, and the file no longer changes while it is read.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(progressFd);
    ASSERT_GE(flushedUpTo, 3000);

    std::filesystem::path file = onlyDayFile();
    DecodedLog killed = decodeLog(file);
    EXPECT_TRUE(killed.allChunksOpened);
    EXPECT_GT(killed.records.size(), static_cast<std::size_t>(flushedUpTo)) << "every flushed line is there";
    EXPECT_TRUE(isUnbrokenRun(killed.contents()));

    // The next process appends after whatever the crash left.
    ASSERT_TRUE(initForTest());
    for (int i = 0; i < 3; ++i)
        logan(1, numbered(i));
    loganFlush();
    DecodedLog resumed = decodeLog(file);
    EXPECT_TRUE(resumed.allChunksOpened);
    EXPECT_EQ(resumed.unfinishedBytes, 0u);
    auto texts = resumed.contents();
    // The new lines count from zero again, so the old records and the three new ones are checked
    // as two separate runs.
    ASSERT_EQ(texts.size(), killed.records.size() + 3);
    EXPECT_TRUE(isUnbrokenRun(texts, killed.records.size()));
}

TEST(Logan, AProcessThatEndsAbruptlyKeepsWhatItFlushed)
{
    struct Ending {
        bool flushes;
        const char* name;
    };
    for (Ending ending : { Ending { true, "flushed" }, Ending { false, "not flushed" } }) {
        // Each ending starts from an empty folder, or the lines of the first child would pass for
        // those of the second.
        std::filesystem::remove_all(logDirectory());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            initForTest();
            for (int i = 0; i < 500; ++i)
                logan(1, numbered(i));
            if (ending.flushes)
                loganFlush();
            // _exit skips the exit handlers, so lines still waiting get no last chance to be
            // written.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << ending.name;
        auto files = dayFiles();
        // Having no file at all is fine for the child that did not flush. If it did leave lines,
        // they must be an unbroken start of what it logged.
        if (files.empty()) {
            EXPECT_FALSE(ending.flushes);
            continue;
        }
        DecodedLog log = decodeLog(files.front());
        EXPECT_TRUE(log.allChunksOpened) << ending.name;
        EXPECT_TRUE(isUnbrokenRun(log.contents())) << ending.name;
        if (ending.flushes) {
            EXPECT_EQ(log.records.size(), 500u);
        }
    }
}

// The child's part of the test below: it sets a default and logs a line, and its program then
// ends the way every program here ends.
TEST(ProgramEnd, DISABLED_SetsADefaultAndLogsALine)
{
    // Neither the default nor the line is flushed here; the parent test checks that ending the
    // program is enough.
    ASSERT_TRUE(initForTest());
    NSUserDefaults::standardUserDefaults().setObject(Value("kept"), "programEnd");
    logan(1, "the last line");
}

TEST(ProgramEnd, ADefaultAndALineOfAProgramThatEndsAreKept)
{
    // The test starts its own executable again instead of forking, so the child runs through a
    // real main() and a complete program end.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=ProgramEnd.DISABLED_SetsADefaultAndLogsALine";
    std::string disabled = "--gtest_also_run_disabled_tests";
    // posix_spawn wants writable char pointers, so the arguments are kept in named strings that
    // outlive the call.
    char* arguments[] = { self.data(), filter.data(), disabled.data(), nullptr };
    pid_t child = 0;
    // Passing environ hands on QV_HOME, which makes the child write where this process reads.
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(NSUserDefaults::standardUserDefaults().objectForKey("programEnd"), Value("kept"));
    auto lines = decodeLog(onlyDayFile()).contents();
    EXPECT_EQ(lines, std::vector<std::string> { "the last line" });
}

constexpr int kLinesBeforeExit = 20000;

// The children of the test below log lines and call exit() at once, while most of them still
// wait. OpenSSL is in use before the logger starts (as after a first request), or is first used
// by the logger itself, or is cleaned up before the logger's exit handler runs (as when its
// first use registers its clean-up after the logger's).
void logAndExit(bool openSSLInUse, bool fromAnotherThread, bool openSSLCleanedUpFirst = false)
{
    if (openSSLInUse) {
        // Sealing something puts OpenSSL to use before the logger starts, so its own exit clean-up
        // is already registered by then.
        auto codec = LoganChunkCodec::make(kLoganTestKey, kLoganTestIV);
        ASSERT_TRUE(codec && codec->seal("warm-up"));
    }
    ASSERT_TRUE(initForTest());
    for (int i = 0; i < kLinesBeforeExit; ++i)
        logan(1, numbered(i));
    // OpenSSL cannot be started again after this call, yet the lines still waiting have to reach
    // the file encrypted.
    if (openSSLCleanedUpFirst)
        OPENSSL_cleanup();
    // exit() runs the exit handlers on the calling thread while the main thread is blocked in
    // join(), which does not return.
    if (fromAnotherThread)
        std::thread([] { std::exit(0); }).join();
    std::exit(0);
}

TEST(ExitWithLinesWaiting, DISABLED_OpenSSLInUseExitFromTheMainThread)
{
    logAndExit(true, false);
}

TEST(ExitWithLinesWaiting, DISABLED_OpenSSLInUseExitFromAnotherThread)
{
    logAndExit(true, true);
}

TEST(ExitWithLinesWaiting, DISABLED_OpenSSLFirstUsedByTheLogger)
{
    logAndExit(false, false);
}

TEST(ExitWithLinesWaiting, DISABLED_OpenSSLCleanedUpBeforeTheLog)
{
    logAndExit(false, false, true);
}

TEST(ExitWithLinesWaiting, AHostThatCallsExitKeepsEveryLineAndEndsCleanly)
{
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string disabled = "--gtest_also_run_disabled_tests";
    // The names must match the tests above exactly. A filter that matches nothing logs nothing,
    // and the check for a single day file then fails.
    for (const char* child : { "DISABLED_OpenSSLInUseExitFromTheMainThread", "DISABLED_OpenSSLInUseExitFromAnotherThread", "DISABLED_OpenSSLFirstUsedByTheLogger",
             "DISABLED_OpenSSLCleanedUpBeforeTheLog" }) {
        std::filesystem::remove_all(logDirectory());
        std::string filter = std::string("--gtest_filter=ExitWithLinesWaiting.") + child;
        char* arguments[] = { self.data(), filter.data(), disabled.data(), nullptr };
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, arguments, environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A crash during the exit handlers shows up here as a signal, before the log is looked at.
        ASSERT_TRUE(WIFEXITED(status)) << child << " ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << child;

        DecodedLog log = decodeLog(onlyDayFile());
        EXPECT_TRUE(log.allChunksOpened) << child;
        EXPECT_EQ(log.unfinishedBytes, 0u) << child;
        // All 20000 lines are required, not just an unbroken start: unlike _exit, exit() has to
        // write out what is still waiting.
        EXPECT_EQ(log.records.size(), static_cast<std::size_t>(kLinesBeforeExit)) << child;
        EXPECT_TRUE(isUnbrokenRun(log.contents())) << child;
    }
}

}
