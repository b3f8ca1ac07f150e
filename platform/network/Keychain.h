#pragma once

#include "foundation/Data.h"
#include "network/SecItem.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct KeychainItem {
    std::string itemClass;
    std::string service;
    std::string account;
    std::string accessible;
    Data data;
};

// The keychain stand-in: one JSON file, mode 0600, outside the app home, replaced atomically
// on every change and locked across processes while read and changed. Its path is QV_KEYCHAIN,
// else the app home's path with ".keychain" added (a sibling of the home folder), else
// $XDG_CONFIG_HOME (or ~/.config) /qvbluetoothui/keychain.json.
class Keychain {
public:
    static std::string defaultPath();

    explicit Keychain(std::string path);
    const std::string& path() const { return m_path; }

    // Reads the items, lets body change them, and writes them back when it says so. A file
    // that cannot be read as a keychain gives errSecDecode and is left as it is.
    OSStatus transact(const std::function<OSStatus(std::vector<KeychainItem>& items, bool& changed)>& body);

private:
    OSStatus load(std::vector<KeychainItem>& items) const;
    OSStatus save(const std::vector<KeychainItem>& items) const;

    std::string m_path;
    std::mutex m_mutex;
};
