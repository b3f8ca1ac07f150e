#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

// The maker's server hosts, as scheme and host without a trailing slash. Each has a release and
// a test address in the framework's "QVServerHosts" property list; the environment variable
// the list names for it (QV_API_HOST, ...) replaces both, and the host application can set one
// at run time, which wins over both.
class QVServerHosts {
public:
    enum class Kind { API, Login, Web, Content, DeviceApi, Log };

    static QVServerHosts& shared();

    // "" when nothing gives the host.
    std::string host(Kind kind, bool test) const;
    // nullopt goes back to the environment and the list.
    void setHost(Kind kind, std::optional<std::string> host);

private:
    struct Entry {
        std::string release;
        std::string test;
        std::string environment;
    };

    QVServerHosts();
    static std::string trimmed(std::string host);

    std::map<Kind, Entry> m_entries;
    mutable std::mutex m_mutex;
    std::map<Kind, std::string> m_overrides;
};
