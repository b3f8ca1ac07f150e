#include "foundation/NSUserDefaults.h"

#include "dispatch/DispatchQueue.h"
#include "foundation/Data.h"
#include "foundation/NSLocale.h"
#include "foundation/NSPathUtilities.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

dispatch_queue_t persistenceQueue()
{
    static dispatch_queue_t s_queue = dispatch_queue_create("NSUserDefaults.persistence");
    return s_queue;
}

}

NSUserDefaults& NSUserDefaults::standardUserDefaults()
{
    static auto* s_defaults = [] {
        auto* defaults = new std::shared_ptr<NSUserDefaults>(new NSUserDefaults(NSPreferencesDirectory() + "/standardUserDefaults.json", true));
        (*defaults)->load();
        // A change made just before the process ends is not lost to the background write.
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
    : m_path(std::move(path))
    , m_withGlobalDomain(withGlobalDomain)
{
}

NSUserDefaults::~NSUserDefaults()
{
    writeIfDirty();
}

void NSUserDefaults::load()
{
    std::optional<Data> data = Data::dataWithContentsOfFile(m_path);
    if (!data)
        return;
    std::optional<Value> values = parseJSON(data->view());
    if (values && values->is_object()) {
        m_values = std::move(*values);
        return;
    }
    std::error_code ignored;
    std::filesystem::rename(m_path, m_path + ".corrupt", ignored);
}

Value NSUserDefaults::objectForKey(const std::string& key) const
{
    {
        std::lock_guard lock(m_mutex);
        const Value& value = valueForKey(m_values, key);
        if (!value.is_null() || !m_withGlobalDomain || key != "AppleLanguages")
            return value;
    }
    return Value(NSLocale::preferredLanguages());
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const
{
    Value value = objectForKey(key);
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
    std::lock_guard lock(m_mutex);
    return m_values;
}

void NSUserDefaults::setObject(const Value& value, const std::string& key)
{
    if (value.is_null() || value.is_discarded()) {
        removeObjectForKey(key);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_values[key] = value;
    }
    changed();
}

void NSUserDefaults::removeObjectForKey(const std::string& key)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_values.erase(key) == 0)
            return;
    }
    changed();
}

void NSUserDefaults::changed()
{
    {
        std::lock_guard lock(m_mutex);
        m_dirty = true;
        if (m_writeScheduled)
            return;
        m_writeScheduled = true;
    }
    persistenceQueue()->async([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->writeIfDirty();
    });
}

bool NSUserDefaults::synchronize()
{
    return writeIfDirty();
}

bool NSUserDefaults::writeIfDirty()
{
    std::lock_guard writing(m_writeMutex);
    std::string text;
    {
        std::lock_guard lock(m_mutex);
        m_writeScheduled = false;
        if (!m_dirty)
            return true;
        text = toJSONString(m_values, true);
        m_dirty = false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
    if (Data::dataWithString(text).writeToFile(m_path, true))
        return true;
    std::lock_guard lock(m_mutex);
    m_dirty = true;
    return false;
}
