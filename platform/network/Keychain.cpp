/*
 * Keeps a list of items in one JSON file and changes it in whole transactions. transact() takes
 * the in-process mutex, then an exclusive lock on a separate lock file, loads the items, hands
 * them to the caller's function and saves them when that function reports both a change and
 * success. load() and save() take no lock themselves and rely on being called from there. Item
 * data is stored as base64, since JSON strings cannot hold arbitrary bytes.
 */
#include "network/Keychain.h"

#include "foundation/Value.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Holds an exclusive lock on the keychain's lock file for its lifetime.
class FileLock {
public:
    explicit FileLock(const std::string& path)
        : m_fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // A descriptor without the lock is closed and turned into -1, so held() means the lock was
        // obtained, not merely that the file opened.
        if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// write() may take fewer bytes than asked, so the loop goes on from the first unwritten byte. An
// interrupted call is retried; another error or a count of zero gives false.
bool writeAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        auto count = write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

std::string Keychain::defaultPath()
{
    if (const char* path = std::getenv("QV_KEYCHAIN"); path && *path)
        return path;
    if (const char* home = std::getenv("QV_HOME"); home && *home) {
        std::string folder = home;
        // Trailing slashes go first so that the suffix joins the folder's own name: "/data/app/"
        // gives "/data/app.keychain", not "/data/app/.keychain" inside the folder.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder + ".keychain";
    }
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* user = std::getenv("HOME"); user && *user)
        config = std::string(user) + "/.config";
    else
        config = ".";
    return config + "/qvbluetoothui/keychain.json";
}

Keychain::Keychain(std::string path)
    : m_path(std::move(path))
{
}

OSStatus Keychain::load(std::vector<KeychainItem>& items) const
{
    auto bytes = Data::dataWithContentsOfFile(m_path);
    // A missing file counts as an empty keychain, so first use succeeds; one that exists but
    // cannot be read is an error, which keeps a later save from replacing it.
    if (!bytes)
        return fs::exists(m_path) ? errSecIO : errSecSuccess;
    auto text = bytes->utf8String();
    auto root = text ? parseJSON(*text) : std::nullopt;
    if (!root || !root->is_object() || !valueForKey(*root, "items").is_array())
        return errSecDecode;
    for (auto& entry : (*root)["items"]) {
        // One bad entry fails the whole load. Skipping it would lose it at the next save, which
        // writes only the items in memory.
        auto data = Data::dataWithBase64EncodedString(stringForKey(entry, "data").value_or(""));
        auto itemClass = stringForKey(entry, "class");
        if (!data || !itemClass)
            return errSecDecode;
        items.push_back({ *itemClass, stringForKey(entry, "service").value_or(""), stringForKey(entry, "account").value_or(""),
            stringForKey(entry, "accessible").value_or(""), std::move(*data) });
    }
    return errSecSuccess;
}

OSStatus Keychain::save(const std::vector<KeychainItem>& items) const
{
    Value root = { { "items", Value::array() } };
    for (auto& item : items) {
        root["items"].push_back({ { "class", item.itemClass }, { "service", item.service }, { "account", item.account },
            { "accessible", item.accessible }, { "data", item.data.base64EncodedString() } });
    }
    auto temporary = m_path + ".XXXXXX";
    int fd = mkstemp(temporary.data()); // made with mode 0600
    if (fd < 0)
        return errSecIO;
    // The data is synced before the rename, so the final name does not come to stand for contents
    // that have yet to reach the disk.
    bool written = fchmod(fd, 0600) == 0 && writeAll(fd, toJSONString(root, true)) && fsync(fd) == 0;
    // close() comes first in the condition so that the descriptor is closed even after a failed
    // write.
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), m_path.c_str()) != 0) {
        unlink(temporary.c_str());
        return errSecIO;
    }
    return errSecSuccess;
}

OSStatus Keychain::transact(const std::function<OSStatus(std::vector<KeychainItem>& items, bool& changed)>& body)
{
    std::lock_guard lock(m_mutex);
    std::error_code code;
    auto folder = fs::path(m_path).parent_path();
    if (!folder.empty() && !fs::exists(folder, code)) {
        fs::create_directories(folder, code);
        fs::permissions(folder, fs::perms::owner_all, code);
    }
    // The lock is on a file of its own because save() replaces the keychain file: a lock on the
    // replaced file would not hold back a process that opens the new one.
    FileLock fileLock(m_path + ".lock");
    if (!fileLock.held())
        return errSecIO;
    std::vector<KeychainItem> items;
    if (auto status = load(items); status != errSecSuccess)
        return status;
    bool changed = false;
    auto status = body(items, changed);
    if (changed && status == errSecSuccess)
        status = save(items);
    return status;
}
