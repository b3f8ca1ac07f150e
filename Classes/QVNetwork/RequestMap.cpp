/*
 * Merges request definitions from property lists and turns a request name into its URL and
 * response class name. Lookups copy the entry under the lock and work on the copy, so the host is
 * looked up outside it.
 */
#include "QVNetwork/RequestMap.h"

#include "QVNetwork/QVServerHosts.h"
#include "foundation/NSPropertyListSerialization.h"

RequestMap& RequestMap::shareInstance()
{
    static auto* map = new RequestMap();
    return *map;
}

void RequestMap::addProtocolWithFilePath(const std::optional<std::string>& path)
{
    if (!path)
        return;
    auto list = NSPropertyListSerialization::dictionaryWithContentsOfFile(*path);
    if (!list)
        return;
    // Taken after the file is read, so that loading a list does not hold up lookups.
    std::lock_guard lock(m_mutex);
    for (auto& [name, entry] : list->items())
        m_protocolDict[name] = entry;
}

Value RequestMap::entry(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    return valueForKey(m_protocolDict, name);
}

std::optional<std::string> RequestMap::getRequestV2UrlByName(const std::string& name) const
{
    auto format = stringForKey(entry(name), "url");
    if (!format)
        return std::nullopt;
    // Only the one "%@" is a placeholder: a path may hold escapes such as "%20".
    auto placeholder = format->find("%@");
    if (placeholder == std::string::npos)
        return format;
    return format->substr(0, placeholder) + currentHostStr() + format->substr(placeholder + 2);
}

std::string RequestMap::getResponseV2ByName(const std::string& name) const
{
    return stringForKey(entry(name), "response").value_or("");
}

std::string RequestMap::currentHostStr() const
{
    return QVServerHosts::shared().host(QVServerHosts::Kind::API, m_isDebug);
}
