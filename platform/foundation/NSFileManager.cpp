/*
 * Carries out file operations through std::filesystem and POSIX calls, collecting failures in an
 * error_code rather than as filesystem exceptions. A shared helper turns that code into an NSError
 * for callers that asked for one. Moving and copying check the destination before they touch
 * anything, and whole-file reads and writes are handed to Data.
 */
#include "foundation/NSFileManager.h"

#include "foundation/FilePermissions.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Returns false in every case, so callers can return its result directly. Comparing with std::errc
// matches by meaning, so codes from errno and from std::filesystem both work; a full disk matches
// none of the cases and stays 512.
bool fail(NSFileManager::ErrorOut out, const std::error_code& error, const std::string& path)
{
    if (out) {
        long code = 512;
        if (error == std::errc::no_such_file_or_directory)
            code = 4;
        else if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
            code = 513;
        else if (error == std::errc::file_exists)
            code = 516;
        *out = NSError::errorWithDomain(NSCocoaErrorDomain, code, { { NSLocalizedDescriptionKey, error.message() }, { NSFilePathErrorKey, path } });
    }
    return false;
}

}

NSFileManager& NSFileManager::defaultManager()
{
    // Never deleted, so it stays usable while other static objects are being destroyed at exit.
    static auto* manager = new NSFileManager;
    return *manager;
}

bool NSFileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const
{
    std::error_code error;
    // Follows symbolic links, so a link whose target is gone counts as missing.
    fs::file_status status = fs::status(path, error);
    bool exists = !error && fs::exists(status);
    if (isDirectory)
        *isDirectory = exists && fs::is_directory(status);
    return exists;
}

bool NSFileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories, ErrorOut error) const
{
    std::error_code code;
    if (withIntermediateDirectories) {
        // createFolder reports only success or failure, so the reason is read from errno before
        // another call can change it.
        if (!FilePermissions::createFolder(path))
            code = std::error_code(errno, std::generic_category());
    } else if (::mkdir(path.c_str(), FilePermissions::kFolderMode) != 0) {
        code = std::error_code(errno, std::generic_category());
    } else {
        FilePermissions::restrict(path);
    }
    return code ? fail(error, code, path) : true;
}

bool NSFileManager::createFileAtPath(const std::string& path, const Data& contents) const
{
    return contents.writeToFile(path, true);
}

std::optional<Data> NSFileManager::contentsAtPath(const std::string& path) const
{
    return Data::dataWithContentsOfFile(path);
}

bool NSFileManager::removeItemAtPath(const std::string& path, ErrorOut error) const
{
    std::error_code code;
    // Looks at the link itself, so a dangling link can still be removed. The check is needed
    // because remove_all treats a missing path as success.
    if (!fs::exists(fs::symlink_status(path, code)))
        return fail(error, std::make_error_code(std::errc::no_such_file_or_directory), path);
    fs::remove_all(path, code);
    return code ? fail(error, code, path) : true;
}

bool NSFileManager::moveItemAtPath(const std::string& from, const std::string& to, ErrorOut error) const
{
    std::error_code code;
    // rename would silently replace an existing file, so the destination is checked first; a
    // dangling link there counts as existing too.
    if (fs::exists(fs::symlink_status(to, code)))
        return fail(error, std::make_error_code(std::errc::file_exists), to);
    fs::rename(from, to, code);
    // A rename cannot cross file systems, so the item is copied and the source then removed.
    // Removal waits for a successful copy, so a failed one leaves the source in place.
    if (code == std::errc::cross_device_link) {
        code.clear();
        fs::copy(from, to, fs::copy_options::recursive, code);
        if (!code)
            fs::remove_all(from, code);
    }
    return code ? fail(error, code, from) : true;
}

bool NSFileManager::moveItemAtURL(const NSURL& from, const NSURL& to, ErrorOut error) const
{
    return moveItemAtPath(from.path(), to.path(), error);
}

bool NSFileManager::copyItemAtPath(const std::string& from, const std::string& to, ErrorOut error) const
{
    std::error_code code;
    if (fs::exists(fs::symlink_status(to, code)))
        return fail(error, std::make_error_code(std::errc::file_exists), to);
    // Without the recursive option the contents of subfolders would not be copied.
    fs::copy(from, to, fs::copy_options::recursive, code);
    return code ? fail(error, code, from) : true;
}

std::optional<std::vector<std::string>> NSFileManager::contentsOfDirectoryAtPath(const std::string& path, ErrorOut error) const
{
    std::error_code code;
    std::vector<std::string> names;
    // The error_code form of increment is used because ++ would throw. A failure partway ends the
    // loop, and the names gathered so far are dropped below.
    for (fs::directory_iterator it(path, code), end; !code && it != end; it.increment(code))
        names.push_back(it->path().filename().string());
    if (code) {
        fail(error, code, path);
        return std::nullopt;
    }
    // Directory order is unspecified; sorting by bytes makes it repeatable, with "B" before "a".
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<unsigned long long> NSFileManager::fileSizeAtPath(const std::string& path) const
{
    std::error_code code;
    auto size = fs::file_size(path, code);
    // Keeps a failed lookup distinct from an empty file, whose size is 0.
    if (code)
        return std::nullopt;
    return size;
}

std::vector<NSURL> NSFileManager::URLsForDirectory(NSSearchPathDirectory directory, unsigned domains) const
{
    std::vector<NSURL> urls;
    for (const std::string& path : NSSearchPathForDirectoriesInDomains(directory, domains))
        urls.push_back(NSURL::fileURLWithPath(path));
    return urls;
}
