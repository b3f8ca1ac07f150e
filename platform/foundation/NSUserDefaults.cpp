/*
 * Keeps settings in memory and writes them to their JSON file, mostly from a background queue. A
 * setter changes the values under the store's mutex, then changed() marks them dirty and queues a
 * single write. That write, synchronize() and the destructor all end in Store::writeIfDirty(),
 * which takes a snapshot under the lock and does the file work outside it. Typed getters go
 * through objectForKey() and convert the copy it returns.
 */
#include "foundation/NSUserDefaults.h"

#include "dispatch/DispatchQueue.h"
#include "dispatch/ProcessExit.h"
#include "foundation/Data.h"
#include "foundation/FilePermissions.h"
#include "foundation/NSLocale.h"
#include "foundation/NSPathUtilities.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Never destroyed: exit() destroys statics while other threads, a network completion among
// them, may still change defaults and hand the queue their writes.
dispatch_queue_t persistenceQueue()
{
    static auto* s_queue = new dispatch_queue_t(dispatch_queue_create("NSUserDefaults.persistence"));
    return *s_queue;
}

}

NSUserDefaults& NSUserDefaults::standardUserDefaults()
{
    static auto* s_defaults = [] {
        auto* defaults = new std::shared_ptr<NSUserDefaults>(new NSUserDefaults(NSPreferencesDirectory() + "/standardUserDefaults.json", true));
        (*defaults)->load();
        // A change made just before the process ends is not lost to the background write:
        // written by the orderly end, and by exit() for a process that skips it.
        ProcessExit::addFlushingStep([] { standardUserDefaults().synchronize(); });
        std::atexit([] { standardUserDefaults().synchronize(); });
        return defaults;
    }();
    return **s_defaults;
}

std::shared_ptr<NSUserDefaults> NSUserDefaults::make(std::string path)
{
    std::shared_ptr<NSUserDefaults> defaults(new NSUserDefaults(std::move(path), false));
    defaults->load();
    return defaults;
}

NSUserDefaults::NSUserDefaults(std::string path, bool withGlobalDomain)
    : m_store(std::make_shared<Store>())
    , m_withGlobalDomain(withGlobalDomain)
{
    m_store->path = std::move(path);
}

NSUserDefaults::~NSUserDefaults()
{
    // A background write still queued after this shares the store and finds nothing dirty, unless
    // this write failed, in which case it tries once more.
    m_store->writeIfDirty();
}

void NSUserDefaults::load()
{
    const std::string& path = m_store->path;
    // The file holds the access token.
    FilePermissions::restrict(path);
    std::optional<Data> data = Data::dataWithContentsOfFile(path);
    if (!data)
        return;
    std::optional<Value> values = parseJSON(data->view());
    if (values && values->is_object()) {
        m_store->values = std::move(*values);
        return;
    }
    // A missing file has already returned above, so what gets here was read but is not a JSON
    // object. The settings start empty, and the error code keeps a failed rename from throwing.
    std::error_code ignored;
    std::filesystem::rename(path, path + ".corrupt", ignored);
}

Value NSUserDefaults::objectForKey(const std::string& key) const
{
    {
        // The reference points into the shared values, so the copy for the caller has to be made
        // before the lock is released. The language lookup runs after the lock has been given up.
        std::lock_guard lock(m_store->mutex);
        const Value& value = valueForKey(m_store->values, key);
        if (!value.is_null() || !m_withGlobalDomain || key != "AppleLanguages")
            return value;
    }
    return Value(NSLocale::preferredLanguages());
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const
{
    Value value = objectForKey(key);
    // Booleans, arrays and objects are turned away here because stringValue() would give text for
    // them too, "1" for true for example.
    if (value.is_string() || value.is_number())
        return stringValue(value);
    return std::nullopt;
}

long long NSUserDefaults::integerForKey(const std::string& key) const
{
    return integerValue(objectForKey(key));
}

double NSUserDefaults::doubleForKey(const std::string& key) const
{
    return doubleValue(objectForKey(key));
}

bool NSUserDefaults::boolForKey(const std::string& key) const
{
    return boolValue(objectForKey(key));
}

std::optional<Value> NSUserDefaults::dictionaryForKey(const std::string& key) const
{
    Value value = objectForKey(key);
    if (!value.is_object())
        return std::nullopt;
    return value;
}

std::optional<Value> NSUserDefaults::arrayForKey(const std::string& key) const
{
    Value value = objectForKey(key);
    if (!value.is_array())
        return std::nullopt;
    return value;
}

Value NSUserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(m_store->mutex);
    return m_store->values;
}

void NSUserDefaults::setObject(const Value& value, const std::string& key)
{
    if (value.is_null() || value.is_discarded()) {
        removeObjectForKey(key);
        return;
    }
    {
        std::lock_guard lock(m_store->mutex);
        m_store->values[key] = value;
    }
    changed();
}

void NSUserDefaults::removeObjectForKey(const std::string& key)
{
    {
        std::lock_guard lock(m_store->mutex);
        // Removing an absent key changes nothing, so it causes no write.
        if (m_store->values.erase(key) == 0)
            return;
    }
    changed();
}

void NSUserDefaults::changed()
{
    {
        std::lock_guard lock(m_store->mutex);
        m_store->dirty = true;
        // A write that is queued but has not taken its snapshot will pick up this change as well:
        // three quick setInteger() calls can cost one write.
        if (m_store->writeScheduled)
            return;
        m_store->writeScheduled = true;
    }
    persistenceQueue()->async([store = m_store] { store->writeIfDirty(); });
}

bool NSUserDefaults::synchronize()
{
    return m_store->writeIfDirty();
}

bool NSUserDefaults::Store::writeIfDirty()
{
    // Lock order is writeMutex, then mutex. Setters take only mutex, so they never wait for the
    // disk.
    std::lock_guard writing(writeMutex);
    std::string text;
    {
        std::lock_guard lock(mutex);
        // Cleared in the same locked section as the snapshot, so a change made after it queues a
        // write of its own.
        writeScheduled = false;
        if (!dirty)
            return true;
        text = toJSONString(values, true);
        dirty = false;
    }
    FilePermissions::createFolder(std::filesystem::path(path).parent_path().string());
    if (Data::dataWithString(text).writeToFile(path, true))
        return true;
    // The snapshot did not reach the file, so the values count as unsaved again. No retry is
    // queued here: the next change, synchronize() or the destructor makes it.
    std::lock_guard lock(mutex);
    dirty = true;
    return false;
}
