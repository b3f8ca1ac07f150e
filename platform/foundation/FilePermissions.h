#pragma once

#include <string>
#include <sys/types.h>

// What the framework keeps holds the user's access token and health data: every file it writes
// is its user's alone (0600) in folders that are too (0700), whatever the process's umask, and
// a file or folder an earlier version left more open is tightened when it is next opened.
class FilePermissions {
public:
    static constexpr mode_t kFileMode = 0600;
    static constexpr mode_t kFolderMode = 0700;

    // Makes the folder and its missing parents, each with the folder mode; folders that exist
    // keep theirs. False, with errno saying why, when there is no folder at the path afterwards
    // (EEXIST: something else is there).
    static bool createFolder(const std::string& path);
    // A file that exists gets the file mode, a folder the folder mode; nothing when absent.
    static void restrict(const std::string& path);
    // Before SQLite opens or creates the database at the path: its folder is made, the file
    // exists with the file mode, and its journal, write-ahead log and shared memory are
    // tightened where they exist (SQLite gives the ones it makes the database's mode). False
    // when the file could not be made; SQLite's own open then reports why.
    static bool prepareDatabaseFile(const std::string& path);
};
