/*
 * Makes private folders and files and narrows the modes of those already there. A database path
 * goes through prepareDatabaseFile, which has createFolder build the parent, creates the file
 * itself and hands the SQLite companions to restrict. The boolean results tell whether the path is
 * ready, while restrict works silently.
 */
#include "foundation/FilePermissions.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

bool FilePermissions::createFolder(const std::string& path)
{
    if (path.empty())
        return false;
    std::filesystem::path folder;
    for (const auto& part : std::filesystem::path(path)) {
        folder /= part;
        if (part.empty() || part == "/" || part == "." || part == "..")
            continue;
        // mkdir's mode passes through the umask, which may take more than it should.
        if (::mkdir(folder.c_str(), kFolderMode) == 0)
            ::chmod(folder.c_str(), kFolderMode);
        else if (errno != EEXIST)
            return false;
    }
    // EEXIST above may also come from a plain file, so the finished path is checked; stat follows
    // links, so a link to a folder passes.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode)) {
        errno = EEXIST;
        return false;
    }
    return true;
}

void FilePermissions::restrict(const std::string& path)
{
    struct stat status {};
    // lstat looks at a link itself, so a symbolic link matches neither branch below.
    if (::lstat(path.c_str(), &status) != 0)
        return;
    if (S_ISREG(status.st_mode) && (status.st_mode & 07777) != kFileMode)
        ::chmod(path.c_str(), kFileMode);
    else if (S_ISDIR(status.st_mode) && (status.st_mode & 07777) != kFolderMode)
        ::chmod(path.c_str(), kFolderMode);
}

bool FilePermissions::prepareDatabaseFile(const std::string& path)
{
    std::filesystem::path file(path);
    if (file.has_parent_path() && !createFolder(file.parent_path().string()))
        return false;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return false;
    // open applies its mode just to a file it creates, so an existing one is narrowed here.
    bool restricted = ::fchmod(fd, kFileMode) == 0;
    ::close(fd);
    for (const char* companion : { "-journal", "-wal", "-shm" })
        restrict(path + companion);
    return restricted;
}
