#pragma once

#include "foundation/Value.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

// The process's one table from request name to URL format and response class, filled from the
// request-protocol property lists as their owners start. Each entry is {"url": a format with
// one "%@" for the API host, "response": a response class name}.
class RequestMap {
public:
    static RequestMap& shareInstance();

    // Every entry of the list at the path, replacing same-named ones; nothing for a path with
    // no readable list.
    void addProtocolWithFilePath(const std::optional<std::string>& path);
    // nullopt when the name has no entry with a URL format.
    std::optional<std::string> getRequestV2UrlByName(const std::string& name) const;
    // "" when the name has no entry with a response class.
    std::string getResponseV2ByName(const std::string& name) const;

    // Moves the API host (and the web host that pages read) to the test servers.
    void openDebug() { m_isDebug = true; }
    bool getDebugState() const { return m_isDebug; }
    // The API host: the release or test one, unless the environment or the host replaced it.
    std::string currentHostStr() const;

private:
    RequestMap() = default;
    Value entry(const std::string& name) const;

    mutable std::mutex m_mutex;
    Value m_protocolDict = Value::object();
    std::atomic<bool> m_isDebug { false };
};
