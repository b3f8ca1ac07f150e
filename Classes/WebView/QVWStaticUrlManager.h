#pragma once

#include "foundation/NSURL.h"
#include "foundation/Value.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

// Builds the addresses of the maker's data pages: the web host, the page name, the page's
// version from the tenant configuration, the page file and the logged-in account's query.
// Query values are percent-encoded, so that any tenant name or token arrives whole. Safe from
// any thread.
class QVWStaticUrlManager {
public:
    static constexpr const char* kDefaultPageVersion = "0.0.1";

    static QVWStaticUrlManager& shareInstance();

    bool vConsole() const { return m_vConsole; }
    // From now on every data-page address asks for the page console.
    void openVConsole() { m_vConsole = true; }

    std::string weightPageUrlStr();
    std::string bloodpressurePageUrlStr();
    std::string heartRatePageUrlStr();
    std::string aerobicPageUrlStr();
    std::string sleepPageUrlStr();
    std::string stepDetailPageUrlStr();
    // The blank warm-up page; nullopt when no web host is configured.
    std::optional<NSURL> emptyPageUrl() const;

    // The test web host while the request map is in debug mode, else the release one; asked
    // anew each time.
    std::string urlHost() const;
    // The page's version as the configuration writes it, a text or a number; the default for
    // a page it leaves out or gives anything else.
    std::string h5PageVersionByPageName(const std::string& pageName);
    // Page name to version, read from the stored tenant configuration at the first use and
    // kept for the life of the process.
    Value tenantConfigModules();

private:
    QVWStaticUrlManager() = default;
    std::string pageUrl(const std::string& pageName, const std::string& file, bool queryUserIdTwice = false);

    std::atomic<bool> m_vConsole { false };
    std::once_flag m_modulesOnce;
    Value m_tenantConfigModules = Value::object();
};
