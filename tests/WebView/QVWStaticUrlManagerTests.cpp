/*
 * Checks the page addresses and versions that the shared QVWStaticUrlManager builds from the
 * tenant configuration, the account and the debug switch. Each case stores the configuration and
 * logs in before its first use of the manager, because the configured versions are read once and
 * kept. The two cases expect different kept configurations and the second expects the release host
 * again, so each needs a process of its own.
 */
#include "Network/JXDownConfigJsonRequest.h"
#include "QVBluetoothUIUIConfig.h"
#include "QVNetwork/RequestMap.h"
#include "WebView/QVWStaticUrlManager.h"
#include "foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void logIn(std::optional<std::string> userId, std::optional<std::string> accessToken, std::optional<std::string> tenantName)
{
    auto account = std::make_shared<QVBluetoothUIAccountInfo>();
    account->userId = std::move(userId);
    account->accessToken = std::move(accessToken);
    account->tenantName = std::move(tenantName);
    QVBluetoothUIUIConfig::defaultConfig().setAccountInfo(account);
}

// The addresses are built on the hosts of the framework's list, not the environment's.
class QVWStaticUrlManagerTest : public testing::Test {
protected:
    void SetUp() override { unsetenv("QV_WEB_HOST"); }
};

TEST_F(QVWStaticUrlManagerTest, BuildsTheSixPageAddressesOnTheReleaseAndTheTestHost)
{
    // Versions as texts or numbers; anything else is no version.
    const Value modules { { "sleep", "2.1.0" }, { "step", 3 }, { "heartRate", 2.5 }, { "aerobic", true }, { "weight", Value::array({ "1.0" }) } };
    NSUserDefaults::standardUserDefaults().setObject(Value { { "modules", modules }, { "other", 1 } }, JXDownConfigJsonRequest::kTenantConfigKey);
    logIn("42", "a+b/c=d&e%", "租户 A");
    auto& urls = QVWStaticUrlManager::shareInstance();
    // Reserved characters in the token are escaped, so its & and = cannot split the query. The
    // tenant name is escaped as UTF-8 bytes, with its space as %20 and not as a plus.
    const std::string query = "userId=42&accessToken=a%2Bb%2Fc%3Dd%26e%25&tn=%E7%A7%9F%E6%88%B7%20A";

    struct Case {
        std::string (QVWStaticUrlManager::*build)();
        std::string path;
        std::string query;
    };
    // The number 3 becomes "3" and 2.5 becomes "2.5". The boolean for aerobic, the array for
    // weight and the absent bloodpressure entry all fall back to 0.0.1.
    const Case cases[] = {
        { &QVWStaticUrlManager::weightPageUrlStr, "/weight/0.0.1/perfect.html", query },
        { &QVWStaticUrlManager::bloodpressurePageUrlStr, "/bloodpressure/0.0.1/home.html",
            "userId=42&queruUserId=42&accessToken=a%2Bb%2Fc%3Dd%26e%25&tn=%E7%A7%9F%E6%88%B7%20A" },
        { &QVWStaticUrlManager::heartRatePageUrlStr, "/heartRate/2.5/home.html", query },
        { &QVWStaticUrlManager::aerobicPageUrlStr, "/aerobic/0.0.1/home.html", query },
        { &QVWStaticUrlManager::sleepPageUrlStr, "/sleep/2.1.0/home.html", query },
        { &QVWStaticUrlManager::stepDetailPageUrlStr, "/step/3/home.html", query },
    };
    ASSERT_FALSE(RequestMap::shareInstance().getDebugState());
    // The table holds member pointers, so the same cases run again after the switch to the test
    // host.
    for (const auto& c : cases)
        EXPECT_EQ((urls.*c.build)(), "https://h5.qvmaker.example" + c.path + "?" + c.query);
    EXPECT_EQ(urls.emptyPageUrl()->absoluteString(), "https://h5.qvmaker.example/sportsAppWebViews/webpack/simple_page/test.html");

    // Stored after the first use, a new configuration waits for the next process.
    NSUserDefaults::standardUserDefaults().setObject(Value { { "modules", { { "step", "9.9.9" } } } }, JXDownConfigJsonRequest::kTenantConfigKey);
    EXPECT_EQ(urls.h5PageVersionByPageName("step"), "3");
    EXPECT_EQ(urls.tenantConfigModules(), modules);

    // The debug switch moves the host of the next address; the versions stay.
    RequestMap::shareInstance().openDebug();
    urls.openVConsole();
    for (const auto& c : cases)
        EXPECT_EQ((urls.*c.build)(), "https://h5-test.qvmaker.example" + c.path + "?" + c.query + "&vconsole=true");
    EXPECT_EQ(urls.emptyPageUrl()->absoluteString(), "https://h5-test.qvmaker.example/sportsAppWebViews/webpack/simple_page/test.html");
}

TEST_F(QVWStaticUrlManagerTest, WithoutConfigurationOrLoginPagesGetTheDefaultVersionAndNullTexts)
{
    // A text in place of the modules dictionary counts as no modules, which gives an empty object
    // below.
    NSUserDefaults::standardUserDefaults().setObject(Value { { "modules", "not a dictionary" } }, JXDownConfigJsonRequest::kTenantConfigKey);
    logIn(std::nullopt, std::nullopt, std::nullopt);
    auto& urls = QVWStaticUrlManager::shareInstance();
    // Each absent account value is written as the text (null), escaped to %28null%29, so its
    // parameter stays in the query.
    EXPECT_EQ(urls.weightPageUrlStr(), "https://h5.qvmaker.example/weight/0.0.1/perfect.html?userId=%28null%29&accessToken=%28null%29&tn=%28null%29");
    EXPECT_EQ(urls.tenantConfigModules(), Value::object());
    EXPECT_EQ(urls.h5PageVersionByPageName("weight"), "0.0.1");
}

} // namespace
