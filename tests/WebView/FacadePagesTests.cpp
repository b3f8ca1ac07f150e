/*
 * Opens the facade's numbered pages on a live navigation stack and checks which screen a number
 * pushes, which address a web screen gets and whether its page read the stored records. One table
 * drives both halves of the first test: set-up stores the rows' records, and the loop opens the
 * same rows and compares the outcome with them. The second test goes through a debug
 * configuration, which must show in the page address, and then opens a web screen by route.
 */
#include "WebScreenFixture.h"

#include "DeviceInfo/QVWMyDeviceListViewController.h"
#include "Network/JXDownConfigJsonRequest.h"
#include "QVBluetoothUI.h"
#include "QVBluetoothUIManager.h"
#include "Router/QVWRouter.h"
#include "foundation/NSUserDefaults.h"

#include <nlohmann/json.hpp>

namespace {

struct PageCase {
    unsigned page;
    // The data page's name; empty for the native device list.
    const char* name;
    const char* requestName;
    // JSON text of one measurement; it is parsed only when requestName is not empty, since parsing
    // an empty text would throw.
    const char* record;
};

const PageCase kPages[] = {
    { 0, "step", "QVUploadBraceletStep", R"({"date": "2026-12-12", "step": 8123, "distance": 5.6, "calorie": 312})" },
    { 1, "bloodpressure", "QVUploadBpData", R"({"measureTime": "2026-12-12 08:30", "systolic": 118, "diastolic": 76, "pulse": 64})" },
    { 2, "heartRate", "QVSyncHeartRate", R"({"time": "2026-12-12 09:00", "heartRate": 72})" },
    { 3, "weight", "QVUploadBtDeviceWeight", R"({"measureTime": "2026-12-12 07:10", "weight": 61.4, "bmi": 21.3, "fat": 18.2})" },
    { 4, "sleep", "QVUploadBraceletSleep", R"({"date": "2026-12-12", "deep": 95, "light": 240, "awake": 12})" },
    { 5, "", "", "" },
};

class FacadePagesTest : public WebScreenTest {
protected:
    void SetUp() override
    {
        // The tenant's step page in a version written as a number.
        NSUserDefaults::standardUserDefaults().setObject(Value { { "modules", { { "step", 3 } } } }, JXDownConfigJsonRequest::kTenantConfigKey);
        // The tenant configuration is already in the user defaults when the base set-up runs; the
        // records follow it because they use the inherited maker and account.
        WebScreenTest::SetUp();
        // The same record goes in twice, which is the count of 2 the page is later asked for; row
        // 5 has no request name and stores nothing.
        for (const auto& page : kPages)
            if (*page.requestName)
                maker.store().addMeasurements(page.requestName, account.userId, { nlohmann::json::parse(page.record), nlohmann::json::parse(page.record) });
    }
};

TEST_F(FacadePagesTest, EachPageNumberPushesItsScreenAndOthersNothing)
{
    for (const auto& page : kPages) {
        SCOPED_TRACE(page.page);
        // Back to the root alone, so that a stack of two below means exactly one push by this row.
        navigation->setViewControllers({ root }, false);
        QVBluetoothUI::openPage(page.page);
        ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 2 && !navigation->transitionCoordinator(); }, 5));
        auto* top = navigation->topViewController();
        EXPECT_TRUE(top->hidesBottomBarWhenPushed());
        if (!*page.name) {
            EXPECT_TRUE(dynamic_cast<QVWMyDeviceListViewController*>(top));
            continue;
        }
        auto* screen = dynamic_cast<QVWWebViewController*>(top);
        ASSERT_TRUE(screen);
        // Only the step page is in the tenant configuration, so page 0 gives /step/3/home.html,
        // while page 4 gives /sleep/0.0.1/home.html and page 3 /weight/0.0.1/perfect.html.
        EXPECT_EQ(screen->url()->path(), std::string("/") + page.name + (page.page == 0 ? "/3/" : "/0.0.1/") + (page.page == 3 ? "perfect.html" : "home.html"));
        // The page read the user's uploads and drove the bar.
        ASSERT_TRUE(pageReaches(*screen, "!!window.qvPage && Array.isArray(qvPage.records) && qvPage.records.length === 2"));
        ASSERT_TRUE(pageReaches(*screen, "qvPage.setUpDone === true"));
        ASSERT_TRUE(pageIsDrawn(*screen));
        render(*screen, std::string("page-") + page.name);
    }

    navigation->setViewControllers({ root }, false);
    QVBluetoothUI::openPage(6);
    QVBluetoothUI::openPage(40);
    // A page is pushed, if at all, within the call.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(navigation->transitionCoordinator());
    EXPECT_FALSE(QVBluetoothUI::viewControllerWithPage(6));

    // The aerobic page has no number; the manager makes it.
    maker.store().addMeasurements("QVUploadRunRecord", account.userId, { { { "startTime", "2026-12-12 18:00" }, { "duration", 1800 }, { "distance", 4.2 } } });
    auto aerobic = std::dynamic_pointer_cast<QVWWebViewController>(QVBluetoothUIManager::shareInstance().aerobicPage());
    ASSERT_TRUE(aerobic);
    navigation->pushViewController(aerobic, false);
    ASSERT_TRUE(pageReaches(*aerobic, "!!window.qvPage && Array.isArray(qvPage.records) && qvPage.setUpDone"));
    window->layoutIfNeeded();
    EXPECT_EQ(aerobic->webView()->frame().origin.y, 72);
    ASSERT_TRUE(pageIsDrawn(*aerobic));
    render(*aerobic, "page-aerobic");
}

TEST_F(FacadePagesTest, ADebugConfigurationAsksThePagesForTheConsoleAndTheRouteOpensWebScreens)
{
    // The same route is refused here and accepted after initWithConfig, so this check has to come
    // before the configuration.
    EXPECT_FALSE(QVWRouter::canOpenURL("ruzodorede://showUrlContent", true));
    auto config = std::make_shared<QVBluetoothUIConfig>();
    config->appKey = "qvdemo-app-key";
    config->tn = "qvdemo";
    config->debug = true;
    QVBluetoothUI::initWithConfig(config);
    EXPECT_TRUE(QVWStaticUrlManager::shareInstance().vConsole());
    auto screen = std::dynamic_pointer_cast<QVWWebViewController>(QVBluetoothUI::viewControllerWithPage(4));
    ASSERT_TRUE(screen);
    // The flag must be the last query parameter, joined with & to those already there.
    EXPECT_TRUE(screen->url()->absoluteString().ends_with("&vconsole=true"));

    EXPECT_TRUE(QVWRouter::canOpenURL("ruzodorede://showUrlContent", true));
    QVWRouter::openURL("ruzodorede://showUrlContent", Value { { "url", pageUrl("step") } }, nullptr);
    EXPECT_TRUE(dynamic_cast<QVWWebViewController*>(navigation->topViewController()));
}

} // namespace
