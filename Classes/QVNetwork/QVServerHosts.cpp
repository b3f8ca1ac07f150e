/*
 * Answers which host to call for a kind of server, from a table filled once from a property list
 * when the shared object is built. That table is not written again, so it is read without the
 * lock, while the overrides set at run time are kept under it. A lookup tries the override, then
 * the environment variable, then the list.
 */
#include "QVNetwork/QVServerHosts.h"

#include "NSBundle+QVBluetoothUI.h"
#include "foundation/NSPropertyListSerialization.h"
#include "foundation/Value.h"

#include <cstdlib>

namespace {

constexpr std::pair<QVServerHosts::Kind, const char*> kKeys[] = {
    { QVServerHosts::Kind::API, "api" },
    { QVServerHosts::Kind::Login, "login" },
    { QVServerHosts::Kind::Web, "web" },
    { QVServerHosts::Kind::Content, "content" },
    { QVServerHosts::Kind::DeviceApi, "deviceApi" },
    { QVServerHosts::Kind::Log, "log" },
};

std::string text(const Value& entry, const char* key)
{
    return stringForKey(entry, key).value_or("");
}

} // namespace

QVServerHosts& QVServerHosts::shared()
{
    static auto* hosts = new QVServerHosts();
    return *hosts;
}

QVServerHosts::QVServerHosts()
{
    Value list = Value::object();
    if (auto path = qv_bluetoothPlistPathWihtName("QVServerHosts"))
        list = NSPropertyListSerialization::dictionaryWithContentsOfFile(*path).value_or(Value::object());
    for (auto& [kind, key] : kKeys) {
        // A kind missing from the list still gets an entry of empty texts, which is why host() can
        // use at() without a check.
        const Value& entry = valueForKey(list, key);
        m_entries[kind] = { trimmed(text(entry, "release")), trimmed(text(entry, "test")), text(entry, "environment") };
    }
}

std::string QVServerHosts::trimmed(std::string host)
{
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host;
}

std::string QVServerHosts::host(Kind kind, bool test) const
{
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_overrides.find(kind); found != m_overrides.end())
            return found->second;
    }
    auto& entry = m_entries.at(kind);
    if (!entry.environment.empty()) {
        // A variable that is set but empty counts as not set.
        if (const char* value = std::getenv(entry.environment.c_str()); value && *value)
            return trimmed(value);
    }
    return test ? entry.test : entry.release;
}

void QVServerHosts::setHost(Kind kind, std::optional<std::string> host)
{
    std::lock_guard lock(m_mutex);
    if (host)
        m_overrides[kind] = trimmed(std::move(*host));
    else
        m_overrides.erase(kind);
}
