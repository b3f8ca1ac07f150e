#include "foundation/NSPathUtilities.h"

#include "foundation/FilePermissions.h"

#include <cstdlib>
#include <mutex>
#include <set>

namespace {

std::string homeFromEnvironment()
{
    if (const char* home = std::getenv("QV_HOME"); home && *home)
        return home;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/qvbluetoothui";
    const char* user = std::getenv("HOME");
    return std::string(user && *user ? user : "/tmp") + "/.local/share/qvbluetoothui";
}

}

std::string NSHomeDirectory()
{
    // Never destroyed: worker threads still writing files may ask while the process exits.
    static auto* s_mutex = new std::mutex;
    static auto* s_prepared = new std::set<std::string>;
    std::string home = homeFromEnvironment();
    std::lock_guard lock(*s_mutex);
    if (!s_prepared->contains(home)) {
        // Folders an earlier version made open to everyone are closed too. The home itself is
        // made private only when made here: the host may have named a folder it shares.
        FilePermissions::createFolder(home);
        for (const char* folder : { "Documents", "Library", "Library/Caches", "Library/Preferences", "Library/Application Support", "tmp" }) {
            std::string path = home + "/" + folder;
            FilePermissions::createFolder(path);
            FilePermissions::restrict(path);
        }
        s_prepared->insert(home);
    }
    return home;
}

std::string NSTemporaryDirectory()
{
    return NSHomeDirectory() + "/tmp/";
}

std::string NSPreferencesDirectory()
{
    return NSHomeDirectory() + "/Library/Preferences";
}

std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory, unsigned domains, bool)
{
    if (!(domains & NSUserDomainMask))
        return {};
    std::string home = NSHomeDirectory();
    switch (directory) {
    case NSDocumentDirectory:
        return { home + "/Documents" };
    case NSLibraryDirectory:
        return { home + "/Library" };
    case NSCachesDirectory:
        return { home + "/Library/Caches" };
    case NSApplicationSupportDirectory:
        return { home + "/Library/Application Support" };
    }
    return {};
}
