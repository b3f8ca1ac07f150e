/*
 * Checks that settings, documents, folders and SQLite stores end up with owner-only permissions:
 * 0700 for folders and 0600 for files. Each test runs under a permissive umask, lets the framework
 * create or reopen something, and then compares the modes on disk with a table. Some items are
 * first set to open modes, to show that existing files are tightened and not just new ones. The
 * home is chosen through the QV_HOME variable, which has to be set before the framework is asked
 * for a path.
 */
#include "foundation/FilePermissions.h"

#include "foundation/Data.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The open starting modes, readable by group and others, that the tests put on files and folders
// before the framework touches them.
constexpr mode_t kOpenFile = 0644;
constexpr mode_t kOpenFolder = 0755;

// -1 when nothing is there.
int modeOf(const fs::path& path)
{
    struct stat status {};
    // lstat reports on a link itself and not on its target. The mask drops the file type and keeps
    // the permission bits with setuid, setgid and sticky.
    return ::lstat(path.c_str(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Every path of the table with the mode it should have.
void expectModes(const std::vector<std::pair<fs::path, mode_t>>& expected)
{
    for (const auto& [path, mode] : expected)
        EXPECT_EQ(modeOf(path), int(mode)) << path;
}

// A process with the usual umask, which leaves files readable by everyone.
class FilePermissionsTest : public ::testing::Test {
protected:
    // With 022 a file asked for as 0666 comes out as 0644 and a folder asked for as 0777 as 0755,
    // so the owner-only modes below cannot be the umask's doing. The umask belongs to the whole
    // process, hence the restore in TearDown.
    void SetUp() override { m_umask = ::umask(022); }
    void TearDown() override { ::umask(m_umask); }

    // A home of its own, so that the app-home folders are made in this test.
    fs::path useNewHome(const std::string& name)
    {
        // Only the path is formed here. The folder is not created, which leaves it to the
        // framework or to the test.
        fs::path home = fs::path(std::getenv("QV_HOME")) / "homes" / name;
        ::setenv("QV_HOME", home.c_str(), 1);
        return home;
    }

private:
    mode_t m_umask { 0 };
};

TEST_F(FilePermissionsTest, WhatTheFrameworkWritesInTheAppHomeIsTheUsersAlone)
{
    fs::path home = useNewHome("fresh");
    ASSERT_EQ(NSHomeDirectory(), home.string());

    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObject("secret-token", "vk_token");
    // Brings the settings file into being, since its mode is read from disk below.
    ASSERT_TRUE(defaults.synchronize());

    NSFileManager& files = NSFileManager::defaultManager();
    fs::path documents = NSSearchPathForDirectoriesInDomains(NSDocumentDirectory).front();
    ASSERT_TRUE(files.createDirectoryAtPath((documents / "user" / "nested").string(), true));
    ASSERT_TRUE(files.createDirectoryAtPath((documents / "single").string(), false));
    ASSERT_TRUE(Data::dataWithString("atomic").writeToFile((documents / "atomic.json").string(), true));
    ASSERT_TRUE(files.createFileAtPath((documents / "user" / "created.bin").string(), Data::dataWithString("x")));

    // A file rewritten in place is tightened as well.
    fs::path inPlace = documents / "in-place.json";
    // Passing false writes straight into the file instead of replacing it. Rewriting an existing
    // file normally keeps its mode, so the 0644 set next would survive unless the write tightened
    // it.
    ASSERT_TRUE(Data::dataWithString("old").writeToFile(inPlace.string(), false));
    fs::permissions(inPlace, fs::perms(kOpenFile));
    ASSERT_TRUE(Data::dataWithString("new").writeToFile(inPlace.string(), false));

    expectModes({
        { home, 0700 },
        { home / "Documents", 0700 },
        { home / "Library", 0700 },
        { home / "Library" / "Caches", 0700 },
        { home / "Library" / "Preferences", 0700 },
        { home / "Library" / "Application Support", 0700 },
        { home / "tmp", 0700 },
        { defaults.path(), 0600 },
        { documents / "user", 0700 },
        { documents / "user" / "nested", 0700 },
        { documents / "single", 0700 },
        { documents / "atomic.json", 0600 },
        { documents / "user" / "created.bin", 0600 },
        { inPlace, 0600 },
    });
}

// Builds a home by hand with open folders and an open settings file, then checks that finding the
// home and opening the settings closes them without losing the stored value.
TEST_F(FilePermissionsTest, FilesAndFoldersAnEarlierVersionLeftOpenAreClosedWhenOpened)
{
    fs::path home = useNewHome("earlier");
    fs::create_directories(home / "Library" / "Preferences");
    fs::create_directories(home / "Documents");
    fs::path settings = home / "Library" / "Preferences" / "settings.json";
    ASSERT_TRUE(Data::dataWithString(R"({"vk_token":"t"})").writeToFile(settings.string()));
    // Modes are set after the settings file is written, because that write would itself tighten
    // the file.
    for (const fs::path& folder : { home, home / "Library", home / "Library" / "Preferences", home / "Documents" })
        fs::permissions(folder, fs::perms(kOpenFolder));
    fs::permissions(settings, fs::perms(kOpenFile));

    // This first request for the home comes after the modes were opened, so the folders are
    // tightened although they already exist.
    ASSERT_EQ(NSHomeDirectory(), home.string());
    EXPECT_EQ(NSUserDefaults::make(settings.string())->stringForKey("vk_token"), "t");

    expectModes({
        { home / "Library", 0700 },
        { home / "Library" / "Preferences", 0700 },
        { home / "Documents", 0700 },
        { settings, 0600 },
    });
    // The test made this folder itself, so it keeps 0755; in the test above the framework made the
    // home and it got 0700.
    EXPECT_EQ(modeOf(home), int(kOpenFolder)) << "a home the host made is the host's to set";
}

bool execute(sqlite3* database, const char* sql)
{
    // sqlite3_exec runs every statement in the string and stops at the first error, so one call
    // can both create a table and fill it.
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Opens the database as the stores do, after preparing it, and writes a row through the
// write-ahead log; the connection stays open so that the log and shared memory stay.
sqlite3* openAndWrite(const fs::path& path)
{
    // Has to come before the open: it makes the missing parent folder, which SQLite does not do,
    // and settles the database file's mode. SQLite gives the log and shared-memory files the mode
    // of the database file.
    EXPECT_TRUE(FilePermissions::prepareDatabaseFile(path.string()));
    sqlite3* database = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    EXPECT_TRUE(execute(database, "PRAGMA journal_mode=WAL;"));
    EXPECT_TRUE(execute(database, "CREATE TABLE IF NOT EXISTS rows (value TEXT); INSERT INTO rows VALUES ('weight 70.5');"));
    return database;
}

TEST_F(FilePermissionsTest, ADatabaseItsWriteAheadLogAndSharedMemoryAreTheUsersAlone)
{
    fs::path folder = fs::path(std::getenv("QV_HOME")) / "Documents" / "user-1";
    fs::path path = folder / "store.sqlite";
    sqlite3* database = openAndWrite(path);
    // Modes are read while the connection is open, because closing the last connection normally
    // removes the -wal and -shm files.
    expectModes({ { folder, 0700 }, { path, 0600 }, { path.string() + "-wal", 0600 }, { path.string() + "-shm", 0600 } });
    sqlite3_close_v2(database);

    // Files an earlier version left open, the log and shared memory of a run that did not
    // close its store among them.
    fs::path earlier = folder / "earlier.sqlite";
    sqlite3* first = nullptr;
    // Opened directly, without the preparation, to stand for a store that was created with open
    // modes.
    ASSERT_EQ(sqlite3_open_v2(earlier.c_str(), &first, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    ASSERT_TRUE(execute(first, "PRAGMA journal_mode=WAL; CREATE TABLE rows (value TEXT); INSERT INTO rows VALUES ('pulse 61');"));
    for (const char* suffix : { "", "-wal", "-shm" })
        fs::permissions(earlier.string() + suffix, fs::perms(kOpenFile));
    // The first connection is still open, so all three files exist with mode 0644 when the
    // preparation runs, and each has to be tightened.
    sqlite3* second = openAndWrite(earlier);
    expectModes({ { earlier, 0600 }, { earlier.string() + "-wal", 0600 }, { earlier.string() + "-shm", 0600 } });
    sqlite3_close_v2(second);
    sqlite3_close_v2(first);
}

TEST_F(FilePermissionsTest, AFolderCannotBeMadeOverAFile)
{
    fs::path file = fs::path(NSTemporaryDirectory()) / "plain";
    ASSERT_TRUE(Data::dataWithString("x").writeToFile(file.string()));
    std::shared_ptr<NSError> error;
    // A plain file already has this name, so the call fails even though creating intermediate
    // folders is allowed, and it fills the error it was handed.
    EXPECT_FALSE(NSFileManager::defaultManager().createDirectoryAtPath(file.string(), true, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 516);
    // Here the file stands in the middle of the path, where a folder is needed; preparing a
    // database below it fails for the same reason.
    EXPECT_FALSE(NSFileManager::defaultManager().createDirectoryAtPath((file / "below").string(), true));
    EXPECT_FALSE(FilePermissions::prepareDatabaseFile((file / "store.sqlite").string()));
}

}
