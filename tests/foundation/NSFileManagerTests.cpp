/*
 * Checks the folder layout that the app sees under its home directory, then the operations of the
 * shared file manager and the errors they report. The second test is one long scenario under an
 * "ops" folder in the temporary directory. Each step relies on the files that earlier steps
 * created, moved or left in place, so its lines cannot be reordered freely.
 */
#include "foundation/NSFileManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(NSFileManager, AppHomeHasItsFoldersUnderQVHome)
{
    std::string home = NSHomeDirectory();
    // QV_HOME has to be set for the test process: getenv returns null otherwise, which must not be
    // compared with a string.
    EXPECT_EQ(home, std::getenv("QV_HOME"));
    NSFileManager& files = NSFileManager::defaultManager();
    for (NSSearchPathDirectory directory : { NSDocumentDirectory, NSCachesDirectory }) {
        std::vector<std::string> paths = NSSearchPathForDirectoriesInDomains(directory, NSUserDomainMask, true);
        ASSERT_EQ(paths.size(), 1u);
        bool isDirectory = false;
        EXPECT_TRUE(files.fileExistsAtPath(paths[0], &isDirectory) && isDirectory) << paths[0];
    }
    EXPECT_EQ(NSSearchPathForDirectoriesInDomains(NSCachesDirectory)[0], home + "/Library/Caches");
    // The trailing slash is part of the contract: callers append a bare name, as in
    // NSTemporaryDirectory() + "ops".
    EXPECT_EQ(NSTemporaryDirectory(), home + "/tmp/");
    EXPECT_TRUE(files.fileExistsAtPath(NSPreferencesDirectory()));
    EXPECT_EQ(files.URLsForDirectory(NSDocumentDirectory).back().path(), home + "/Documents");
}

TEST(NSFileManager, OperationsReportFailuresAsErrors)
{
    NSFileManager& files = NSFileManager::defaultManager();
    std::string base = NSTemporaryDirectory() + "ops";
    std::shared_ptr<NSError> error;

    // Fails because the parent "ops/a" does not exist yet and intermediates are not asked for.
    EXPECT_FALSE(files.createDirectoryAtPath(base + "/a/b", false, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), NSCocoaErrorDomain);
    EXPECT_EQ(error->code(), 4);
    ASSERT_TRUE(files.createDirectoryAtPath(base + "/a/b", true, &error));
    EXPECT_TRUE(files.createDirectoryAtPath(base + "/a/b", true)) << "an existing folder is fine with intermediates";
    EXPECT_FALSE(files.createDirectoryAtPath(base + "/a/b", false));

    ASSERT_TRUE(files.createFileAtPath(base + "/a/one.txt", Data::dataWithString("1")));
    ASSERT_TRUE(files.createFileAtPath(base + "/a/two.txt", Data::dataWithString("22")));
    EXPECT_EQ(files.fileSizeAtPath(base + "/a/two.txt"), 2u);
    // The comparison is exact, so the listing has to give bare names in this order, with folders
    // and files mixed.
    EXPECT_EQ(files.contentsOfDirectoryAtPath(base + "/a"), (std::vector<std::string> { "b", "one.txt", "two.txt" }));
    EXPECT_EQ(files.contentsOfDirectoryAtPath(base + "/none", &error), std::nullopt);

    // The failed listing above was given the same pointer, so without the reset a stale error
    // could satisfy the check below.
    error.reset();
    EXPECT_FALSE(files.moveItemAtPath(base + "/a/one.txt", base + "/a/two.txt", &error)) << "never overwrites";
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 516);
    EXPECT_EQ(files.contentsAtPath(base + "/a/two.txt"), Data::dataWithString("22"));
    // Works only because the refused move left one.txt where it was. The folder copied next
    // therefore has a file one level down, which shows that the copy is recursive.
    EXPECT_TRUE(files.moveItemAtURL(NSURL::fileURLWithPath(base + "/a/one.txt"), NSURL::fileURLWithPath(base + "/a/b/one.txt")));
    EXPECT_TRUE(files.fileExistsAtPath(base + "/a/b/one.txt"));
    EXPECT_TRUE(files.copyItemAtPath(base + "/a", base + "/copy"));
    EXPECT_TRUE(files.fileExistsAtPath(base + "/copy/b/one.txt"));

    EXPECT_TRUE(files.removeItemAtPath(base + "/a"));
    EXPECT_FALSE(files.fileExistsAtPath(base + "/a"));
    // The pointer still holds the 516 of the refused move, so reading 4 shows that a new failure
    // replaces an old error.
    EXPECT_FALSE(files.removeItemAtPath(base + "/a", &error));
    EXPECT_EQ(error->code(), 4);
}
