/*
 * Tests the key-value store behind the app's settings: its typed getters, and above all when its
 * contents reach the file. Most tests check persistence by opening a second instance on the same
 * path, which sees only what has been written. Others use a separate process, because writing at
 * process exit can be observed only from outside. The last pair checks that exit still ends
 * normally while another thread keeps changing values.
 */
#include "foundation/NSUserDefaults.h"

#include "foundation/Data.h"
#include "foundation/NSFileManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TEST(NSUserDefaults, TypedGettersFollowThePlatform)
{
    auto defaults = NSUserDefaults::make(NSTemporaryDirectory() + "typed.json");
    defaults->setObject("12abc", "text");
    defaults->setInteger(7, "count");
    defaults->setBool(true, "flag");
    defaults->setDouble(2.5, "ratio");
    defaults->setObject(Value::object({ { "k", 1 } }), "dict");

    EXPECT_EQ(defaults->stringForKey("text"), "12abc");
    EXPECT_EQ(defaults->stringForKey("count"), "7") << "numbers read as text";
    EXPECT_EQ(defaults->stringForKey("dict"), std::nullopt);
    // The leading digits are used and the rest is ignored; a missing key reads as 0.
    EXPECT_EQ(defaults->integerForKey("text"), 12);
    EXPECT_EQ(defaults->integerForKey("missing"), 0);
    EXPECT_TRUE(defaults->boolForKey("flag"));
    EXPECT_TRUE(defaults->objectForKey("flag").is_boolean()) << "a bool stays a bool";
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("ratio"), 2.5);
    EXPECT_EQ(defaults->dictionaryForKey("dict"), Value::object({ { "k", 1 } }));
    EXPECT_EQ(defaults->arrayForKey("dict"), std::nullopt);

    defaults->setObject(Value(), "count");
    EXPECT_TRUE(defaults->objectForKey("count").is_null()) << "storing nil removes";
    defaults->removeObjectForKey("text");
    // Five keys were set and "count" and "text" removed, which leaves "flag", "ratio" and "dict".
    EXPECT_EQ(defaults->dictionaryRepresentation().size(), 3u);
}

TEST(NSUserDefaults, ValuesSurviveARestartOfTheProcess)
{
    // The first run is another process that ends right after its changes, without synchronize.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setObject("token-1", "vk_token");
        defaults.setObject(Value::array({ 1, 2.5, "三", false }), "list");
        defaults.setInteger(1, "gone");
        defaults.removeObjectForKey("gone");
        // std::exit runs exit handlers and static destructors, which _exit would skip, so pending
        // changes can still be written. It also keeps the child from returning into the test
        // runner and going on with the other tests.
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only if the child exited by itself, so WIFEXITED is tested first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // In this test the parent asks for the standard defaults only after the child has ended. The
    // child's memory is separate, so the values must come from the file.
    NSUserDefaults& restarted = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(restarted.stringForKey("vk_token"), "token-1");
    EXPECT_EQ(restarted.objectForKey("list"), Value::array({ 1, 2.5, "三", false }));
    EXPECT_TRUE(restarted.objectForKey("gone").is_null());

    // A private instance writes what is pending when it goes away.
    std::string path = NSTemporaryDirectory() + "private.json";
    // The temporary instance is gone at the end of this statement, before the next line opens the
    // same file.
    NSUserDefaults::make(path)->setObject("kept", "key");
    EXPECT_EQ(NSUserDefaults::make(path)->stringForKey("key"), "kept");
}

TEST(NSUserDefaults, SynchronizeWritesAtOnceAndAChangeIsWrittenSoonAfter)
{
    auto& standard = NSUserDefaults::standardUserDefaults();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(standard.path().rfind(NSPreferencesDirectory(), 0), 0u);
    standard.setObject("zh-Hans", "language");
    ASSERT_TRUE(standard.synchronize());
    EXPECT_EQ(NSUserDefaults::make(standard.path())->stringForKey("language"), "zh-Hans");

    standard.setObject("en", "language");
    bool written = false;
    // Nothing calls synchronize this time. A fresh instance reads the file on each of up to 200
    // rounds with 10 ms between them, which allows about two seconds.
    for (int i = 0; i < 200 && !written; ++i) {
        written = NSUserDefaults::make(standard.path())->stringForKey("language") == "en";
        if (!written)
            usleep(10000);
    }
    EXPECT_TRUE(written);
}

TEST(NSUserDefaults, ACorruptFileIsSetAsideNotLost)
{
    std::string path = NSTemporaryDirectory() + "corrupt.json";
    ASSERT_TRUE(Data::dataWithString("{\"half\": ").writeToFile(path));
    auto defaults = NSUserDefaults::make(path);
    EXPECT_TRUE(defaults->dictionaryRepresentation().empty());
    // The unreadable bytes are kept unchanged under a new name, while the store starts empty and
    // its path can be written again.
    EXPECT_EQ(Data::dataWithContentsOfFile(path + ".corrupt"), Data::dataWithString("{\"half\": "));
    defaults->setObject(1, "fresh");
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_EQ(NSUserDefaults::make(path)->integerForKey("fresh"), 1);
}

// The child of the test below: another thread changes defaults without a pause while the main
// thread calls exit().
TEST(NSUserDefaultsExit, DISABLED_ExitsWhileAnotherThreadWrites)
{
    auto defaults = NSUserDefaults::make(NSTemporaryDirectory() + "busy.json");
    std::atomic<long> changes { 0 };
    // The thread copies the shared pointer and so keeps the instance alive by itself. It refers to
    // the local counter, which stays valid because std::exit does not unwind this function's
    // stack.
    std::thread([defaults, &changes] {
        for (long i = 0;; ++i) {
            defaults->setInteger(i, "counter");
            ++changes;
        }
    }).detach();
    // Waits until the writer is well under way, so that the exit falls between changes that are
    // still being made.
    while (changes < 2000)
        std::this_thread::yield();
    std::exit(0);
}

// Starts this test binary again to run only the test above. A clash between exit and the writing
// thread depends on timing, hence 20 runs.
TEST(NSUserDefaultsExit, AProcessThatExitsWhileAnotherThreadWritesEndsCleanly)
{
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Must match the name of the test above: by default a filter that selects nothing also exits
    // with 0, and this test would then prove nothing. The second flag is needed because disabled
    // tests are skipped even when a filter names them.
    std::string filter = "--gtest_filter=NSUserDefaultsExit.DISABLED_ExitsWhileAnotherThreadWrites";
    std::string disabled = "--gtest_also_run_disabled_tests";
    // posix_spawn takes modifiable strings and a null at the end of the list. The three strings
    // must outlive the calls in the loop.
    char* arguments[] = { self.data(), filter.data(), disabled.data(), nullptr };
    for (int run = 0; run < 20; ++run) {
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "run " << run << " ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
}
