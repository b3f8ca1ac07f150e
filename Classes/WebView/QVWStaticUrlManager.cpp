/*
 * Puts together the data-page addresses from host, page name, version, file name and account
 * query. The page methods differ in the page name, the file and one flag, which they hand to
 * pageUrl. Host, account and console flag are asked for anew on each call, while versions come
 * from a table read once out of the user defaults.
 */
#include "WebView/QVWStaticUrlManager.h"

#include "Network/JXDownConfigJsonRequest.h"
#include "QVBluetoothUIUIConfig.h"
#include "QVNetwork/QVServerHosts.h"
#include "QVNetwork/RequestMap.h"
#include "foundation/NSString.h"
#include "foundation/NSUserDefaults.h"

namespace {

// RFC 3986's unreserved characters: "&", "=", "+" and the rest are escaped.
const NSCharacterSet& queryValueAllowed()
{
    // Allocated once and never destroyed, so the set stays usable even while other statics are
    // torn down at exit.
    static const auto* s_set = new NSCharacterSet(NSCharacterSet::characterSetWithCharactersInString(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"));
    return *s_set;
}

std::string encoded(const std::optional<std::string>& value)
{
    // A value missing before login reads "(null)", as the platform prints a missing object.
    return stringByAddingPercentEncodingWithAllowedCharacters(value.value_or("(null)"), queryValueAllowed()).value_or("");
}

} // namespace

QVWStaticUrlManager& QVWStaticUrlManager::shareInstance()
{
    // The language runs this initialisation once even when threads race for it, and the object is
    // never destroyed.
    static auto* s_manager = new QVWStaticUrlManager();
    return *s_manager;
}

std::string QVWStaticUrlManager::urlHost() const
{
    return QVServerHosts::shared().host(QVServerHosts::Kind::Web, RequestMap::shareInstance().getDebugState());
}

Value QVWStaticUrlManager::tenantConfigModules()
{
    // Threads arriving during the first read wait for it to end. If the stored value has no
    // "modules" object, the member stays an empty object and each page gets the default version. A
    // configuration stored after this read takes effect at the next launch.
    std::call_once(m_modulesOnce, [this] {
        Value stored = NSUserDefaults::standardUserDefaults().objectForKey(JXDownConfigJsonRequest::kTenantConfigKey);
        const Value& modules = valueForKey(stored, "modules");
        if (modules.is_object())
            m_tenantConfigModules = modules;
    });
    return m_tenantConfigModules;
}

std::string QVWStaticUrlManager::h5PageVersionByPageName(const std::string& pageName)
{
    // A version written as a number ({"step": 3}) is that number's text.
    Value modules = tenantConfigModules();
    // The version may refer into the table, so the table is held in a local that outlives it.
    const Value& version = valueForKey(modules, pageName);
    if (version.is_string() || isNumber(version))
        return stringValue(version);
    return kDefaultPageVersion;
}

std::string QVWStaticUrlManager::pageUrl(const std::string& pageName, const std::string& file, bool queryUserIdTwice)
{
    auto account = QVBluetoothUIUIConfig::defaultConfig().accountInfo();
    // Without an account or a user id this is "%28null%29", because parentheses are outside the
    // allowed set.
    auto userId = encoded(account ? account->userId : std::nullopt);
    // The version is one path segment, whatever the configuration holds.
    auto version = encoded(h5PageVersionByPageName(pageName));
    // For page "step" with version 3 and user 42 this gives the host followed by
    // "/step/3/home.html?userId=42".
    std::string url = urlHost() + "/" + pageName + "/" + version + "/" + file + "?userId=" + userId;
    if (queryUserIdTwice)
        url += "&queruUserId=" + userId;
    url += "&accessToken=" + encoded(account ? account->accessToken : std::nullopt);
    url += "&tn=" + encoded(account ? account->tenantName : std::nullopt);
    if (m_vConsole)
        url += "&vconsole=true";
    return url;
}

std::string QVWStaticUrlManager::weightPageUrlStr()
{
    return pageUrl("weight", "perfect.html");
}

std::string QVWStaticUrlManager::bloodpressurePageUrlStr()
{
    return pageUrl("bloodpressure", "home.html", true);
}

std::string QVWStaticUrlManager::heartRatePageUrlStr()
{
    return pageUrl("heartRate", "home.html");
}

std::string QVWStaticUrlManager::aerobicPageUrlStr()
{
    return pageUrl("aerobic", "home.html");
}

std::string QVWStaticUrlManager::sleepPageUrlStr()
{
    return pageUrl("sleep", "home.html");
}

std::string QVWStaticUrlManager::stepDetailPageUrlStr()
{
    return pageUrl("step", "home.html");
}

std::optional<NSURL> QVWStaticUrlManager::emptyPageUrl() const
{
    return NSURL::URLWithString(urlHost() + "/sportsAppWebViews/webpack/simple_page/test.html");
}
