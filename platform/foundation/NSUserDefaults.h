#pragma once

#include "foundation/Value.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Key-value settings kept in a JSON file. A change is written out soon after on a background
// queue (atomically: a reader sees the old file or the new one); synchronize() writes at once.
// A file that cannot be read as settings is set aside as "<file>.corrupt", not overwritten.
class NSUserDefaults {
public:
    // The app's settings, in Library/Preferences of the app home. Never destroyed.
    static NSUserDefaults& standardUserDefaults();
    // Settings in the given file, read now.
    static std::shared_ptr<NSUserDefaults> make(std::string path);

    NSUserDefaults(const NSUserDefaults&) = delete;
    NSUserDefaults& operator=(const NSUserDefaults&) = delete;
    ~NSUserDefaults();

    // Null when absent. The standard defaults also answer "AppleLanguages" with the user's
    // preferred languages unless the app stored its own list.
    Value objectForKey(const std::string& key) const;
    // Texts, and numbers as text; nullopt for anything else.
    std::optional<std::string> stringForKey(const std::string& key) const;
    long long integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::optional<Value> dictionaryForKey(const std::string& key) const;
    std::optional<Value> arrayForKey(const std::string& key) const;
    Value dictionaryRepresentation() const;

    // Storing null removes the key.
    void setObject(const Value& value, const std::string& key);
    void setInteger(long long value, const std::string& key) { setObject(Value(value), key); }
    void setDouble(double value, const std::string& key) { setObject(Value(value), key); }
    void setBool(bool value, const std::string& key) { setObject(Value(value), key); }
    void removeObjectForKey(const std::string& key);

    // Writes pending changes now; false when the file could not be written.
    bool synchronize();

    const std::string& path() const { return m_store->path; }

private:
    // What the background write needs, so that it never holds the defaults themselves: the
    // last owner always writes pending changes on its own thread.
    struct Store {
        std::string path;
        std::mutex mutex;
        Value values = Value::object();
        bool dirty { false };
        bool writeScheduled { false };
        // Held across snapshot and write, so files are written in the order of the changes.
        std::mutex writeMutex;

        bool writeIfDirty();
    };

    NSUserDefaults(std::string path, bool withGlobalDomain);
    void load();
    void changed();

    std::shared_ptr<Store> m_store;
    bool m_withGlobalDomain;
};
