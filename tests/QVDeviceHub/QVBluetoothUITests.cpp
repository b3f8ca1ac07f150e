/*
 * Drives the library's public facade against a maker server started inside the test: configuring,
 * logging in and out, reading bound devices, adding delegates, storing the tenant configuration
 * and sending a user profile. A login goes out over the network and sets off further work, so the
 * tests turn the main run loop until the server's recorder or store, or the user defaults, show
 * the result. Faults set on the server by request name produce the failure cases. The tests expect
 * the process-wide singletons to be untouched when they begin: one expects printing on and another
 * off, though only the first configuration counts.
 */
#include "Network/JXDownConfigJsonRequest.h"
#include "QVAuthorization/Public/QVAuthAccountService.h"
#include "QVBluetoothUI.h"
#include "QVBluetoothUIManager.h"
#include "QVBluetoothUIUIConfig.h"
#include "QVDeviceManager/Core/QVDeviceManager.h"
#include "QVDeviceManager/Interface/DB/CoreData/CoreDataManager.h"
#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "QVDeviceManager/Utils/JXLoganManager.h"

#include "HubLogSupport.h"

#include "JXBluetooth/JXLogger.h"
#include "dispatch/RunLoop.h"
#include "foundation/Data.h"
#include "foundation/NSFileManager.h"
#include "foundation/NSUserDefaults.h"
#include "maker-server/ControlApi.h"
#include "maker-server/MakerServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace {

// The key, secret and tenant name go together as one app the server accepts. The tenant name also
// picks the entry that is later kept from the tenant configuration, and debug decides whether log
// lines are printed.
std::shared_ptr<QVBluetoothUIConfig> demoConfig(bool debug = false)
{
    auto config = std::make_shared<QVBluetoothUIConfig>();
    config->appKey = "qvdemo-app-key";
    config->appSecret = "qvdemo-app-secret";
    config->tn = "qvdemo";
    config->debug = debug;
    return config;
}

// The defaults let kinds that need no details, such as Drop, be written with the kind alone; Code
// takes the number and Reply takes the body to answer with.
Fault fault(Fault::Kind kind, int code = 0, nlohmann::json reply = nullptr)
{
    Fault made;
    made.kind = kind;
    made.code = code;
    made.reply = std::move(reply);
    return made;
}

// The facade against the maker server, with a log line of today waiting for upload.
class Facade : public testing::Test {
protected:
    // The server must be up and its environment exported before a test body touches the facade.
    // The log line is written and flushed here, ahead of any login, so the upload that follows a
    // login finds something on disk. A failed start ends the set-up, and the test body is then
    // skipped.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        server.exportEnvironment();
        JXLoganManager::shareInstance().jxAddLog(1, "before login");
        loganFlush();
    }

    // The login's outcome, with the main run loop turning meanwhile; nullopt on a time-out.
    std::optional<bool> login(const std::string& associatedId)
    {
        // Minus one means no answer yet, 0 a failed login and 1 a successful one, so the wait
        // below ends on either answer.
        std::atomic<int> outcome { -1 };
        std::atomic<bool> onMain { true };
        QVBluetoothUI::loginWithAssociatedId(associatedId, [&](bool success) {
            // Stored before outcome, because the waiting thread reads onMain as soon as it sees an
            // outcome.
            onMain = RunLoop::isMainThread();
            outcome = success ? 1 : 0;
        });
        // The run loop is turned instead of blocking, so blocks that the login posts to the main
        // queue can run while the answer is awaited.
        if (!RunLoop::main().runUntil([&] { return outcome >= 0; }, 20))
            return std::nullopt;
        EXPECT_FALSE(onMain) << "the completion runs on the network queue that answered";
        return outcome == 1;
    }

    // Null until a tenant configuration has been stored, which the tests use to tell "not yet" or
    // "not at all" from a kept value.
    static Value tenantConfig() { return NSUserDefaults::standardUserDefaults().objectForKey(JXDownConfigJsonRequest::kTenantConfigKey); }

    MakerServer server;
};

// The second configuration differs in key, secret and debug flag, so each can betray that it was
// taken: printing would be off, and the login would be signed with credentials that do not belong
// to the server's app.
TEST_F(Facade, OnlyTheFirstConfigurationCounts)
{
    QVBluetoothUI::initWithConfig(demoConfig(true));
    auto other = demoConfig(false);
    other->appKey = "someone-else";
    other->appSecret = "wrong";
    QVBluetoothUI::initWithConfig(other);

    EXPECT_TRUE(JXLoganManager::shareInstance().enablePrint()) << "the print switch follows the first configuration's debug flag";
    EXPECT_EQ(login("host-user-1"), true) << "the login signs with the first configuration's key and secret";

    JXLogger::shareInstance().log("a line of the Bluetooth framework");
    auto records = todaysLogRecords();
    // The log also holds other lines, at least the one from the set-up, so the framework's line is
    // searched for by its content. Lines from the framework's logger are filed at level 2.
    auto line = std::find_if(records.begin(), records.end(),
        [](const Value& record) { return valueForKey(record, "content") == "a line of the Bluetooth framework"; });
    ASSERT_NE(line, records.end());
    EXPECT_EQ(valueForKey(*line, "level"), 2);
}

// Follows one login through its effects: the hub's user, the store named after the user id, the
// account info, the pull of devices, the log upload and the tenant configuration. The first three
// are checked straight after the completion; the rest arrive later and are waited for.
TEST_F(Facade, ALoginLogsTheHubInSetsTheAccountUpAndUploadsTheLog)
{
    QVBluetoothUI::initWithConfig(demoConfig());
    EXPECT_FALSE(JXLoganManager::shareInstance().enablePrint());
    ASSERT_EQ(login("host-user-2"), true);

    std::string userId = std::to_string(QVAuthAccountService::sharedInstance().userId());
    // Guards the comparisons below, which could otherwise agree on an account id that was never
    // set.
    ASSERT_NE(userId, "0");
    EXPECT_EQ(QVDeviceManager::shareInstance()->currentUserId(), userId);
    EXPECT_EQ(CoreDataManager::sharedManager().dataBase(), userId);
    auto account = QVBluetoothUIUIConfig::defaultConfig().accountInfo();
    EXPECT_EQ(account->userId, userId);
    EXPECT_EQ(account->accessToken, QVAuthAccountService::sharedInstance().accessToken());
    EXPECT_EQ(account->tenantName, "qvdemo");
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !server.recorder().entries("QVSyncDataFromServer").empty(); }, 20))
        << "the hub pulls the user's devices";

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !server.store().logs().empty(); }, 20)) << "the log was uploaded";
    auto log = server.store().logs().front();
    EXPECT_EQ(log["deviceId"], userId);
    EXPECT_EQ(log["fileDate"], JXLoganManager::getCurrentDate());
    EXPECT_EQ(log["unionId"], "");

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !tenantConfig().is_null(); }, 20)) << "the tenant configuration was kept";
    // What is stored is the tenant's own entry, without the dictionary around it.
    EXPECT_EQ(tenantConfig(), ControlApi::tenantConfiguration(server.store())["qvdemo"]);
}

// Three ways to end up without a token: an error code, a dropped connection, and a reply that
// looks successful, with code 200 and user id 77, but has an empty access token. The last one
// shows that a user id alone does not count as a login.
TEST_F(Facade, ALoginWithoutATokenChangesNothing)
{
    QVBluetoothUI::initWithConfig(demoConfig());
    const Fault faults[] = {
        fault(Fault::Kind::Code, 500),
        fault(Fault::Kind::Drop),
        fault(Fault::Kind::Reply, 0, { { "code", 200 }, { "msg", "ok" }, { "data", { { "userId", 77 }, { "accessToken", "" } } } }),
    };
    for (const Fault& each : faults) {
        server.faults().set("QVNewAccountAuthorize", each);
        EXPECT_EQ(login("host-user-3"), false) << each.toJson();
    }
    // The condition never holds, so the loop simply turns for half a second. This gives an
    // unwanted pull, upload or store switch time to show up before its absence is checked.
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(QVDeviceManager::shareInstance()->currentUserId(), std::nullopt);
    EXPECT_EQ(CoreDataManager::sharedManager().dataBase(), "");
    EXPECT_FALSE(QVBluetoothUIUIConfig::defaultConfig().accountInfo()->userId);
    EXPECT_TRUE(server.store().logs().empty()) << "no log upload";
    EXPECT_TRUE(server.recorder().entries("QVSyncDataFromServer").empty()) << "no pull";
    EXPECT_TRUE(tenantConfig().is_null()) << "no tenant configuration";
}

// Logging out ends the hub's session but leaves the account info of the UI configuration as it
// was.
TEST_F(Facade, LogoutLogsTheHubOutOnTheMainQueueAndKeepsTheAccount)
{
    QVBluetoothUI::initWithConfig(demoConfig());
    ASSERT_EQ(login("host-user-4"), true);
    auto account = QVBluetoothUIUIConfig::defaultConfig().accountInfo();

    QVBluetoothUI::logout();
    // The test itself runs on the main thread and has not turned the run loop since the call, so
    // the user must still be there. The logout takes effect in the loop turned next.
    EXPECT_TRUE(QVDeviceManager::shareInstance()->currentUserId()) << "logout waits for the main queue";
    RunLoop::main().runUntil([] { return !QVDeviceManager::shareInstance()->currentUserId(); }, 5);
    EXPECT_EQ(QVDeviceManager::shareInstance()->currentUserId(), std::nullopt);
    EXPECT_EQ(QVBluetoothUIUIConfig::defaultConfig().accountInfo(), account);
}

// Nobody logged in gives nullopt, which callers can tell apart from a user with an empty list.
TEST_F(Facade, BoundDevicesAreTheLoggedInUsers)
{
    QVBluetoothUI::initWithConfig(demoConfig());
    EXPECT_EQ(QVBluetoothUI::getBoundDevices(), std::nullopt) << "nobody logged in";
    ASSERT_EQ(login("host-user-6"), true);

    auto userId = static_cast<long long>(QVAuthAccountService::sharedInstance().userId());
    QVLocalDataHelper& store = QVLocalDataHelper::shareInstance();
    // A bound device takes two rows: the device itself, and a link that joins its id to the user's
    // id. Both carry isDelete 0. The facade sees them without an explicit save.
    store.DeviceWithDictionary({ { "id", "facade-band" }, { "mac", "AA:00:00:00:00:06" }, { "productTypeCode", "4" }, { "isDelete", 0 } });
    store.deviceUserWithDictionary({ { "id", "facade-band-user" }, { "deviceId", "facade-band" }, { "userId", userId }, { "isDelete", 0 } });
    auto bound = QVBluetoothUI::getBoundDevices();
    ASSERT_TRUE(bound);
    ASSERT_EQ(bound->size(), 1u);
    EXPECT_EQ(bound->front()->id(), "facade-band");
}

// Two broadcasts with a removal in between must leave the count at 1. The count is read without
// turning the run loop, so the broadcast has to call its listeners before it returns.
TEST_F(Facade, DelegatesGoToTheHub)
{
    struct Listener : QVDeviceManagerDelegate {
        int states { 0 };
        void onBluetoothStateChange(JXDeviceManagerState) override { ++states; }
    };
    auto listener = std::make_shared<Listener>();
    QVBluetoothUI::addDelegate(listener);
    QVDeviceManager::shareInstance()->broadcast([](QVDeviceManagerDelegate& delegate) { delegate.onBluetoothStateChange(JXDeviceManagerState::PoweredOn); });
    QVBluetoothUI::removeDelegate(listener.get());
    QVDeviceManager::shareInstance()->broadcast([](QVDeviceManagerDelegate& delegate) { delegate.onBluetoothStateChange(JXDeviceManagerState::PoweredOn); });
    EXPECT_EQ(listener->states, 1);
}

class TenantConfig : public testing::Test {
protected:
    // Builds the path from QV_HOME, which must be set in the environment. Each call writes to the
    // same path, so a file lasts only until the next case.
    std::string write(const std::string& text)
    {
        auto path = (std::filesystem::path(std::getenv("QV_HOME")) / "config.json").string();
        NSFileManager::defaultManager().createFileAtPath(path, Data::dataWithString(text));
        return path;
    }
};

// A file that is missing, unreadable as JSON, not a dictionary or without the tenant's entry must
// leave the stored configuration alone, and so must a missing tenant name.
TEST_F(TenantConfig, OnlyTheTenantsEntryOfADictionaryIsKept)
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    const Value earlier { { "modules", { { "step", "0.0.9" } } } };
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::optional<std::string> tenant;
    };
    const Case unchanged[] = {
        { "an array", R"([{"qvdemo": {}}])", "qvdemo" },
        { "no entry for the tenant", R"({"other": {"modules": {}}})", "qvdemo" },
        { "not JSON", "{\"qvdemo\": ", "qvdemo" },
        { "no file", std::nullopt, "qvdemo" },
        { "no tenant", R"({"qvdemo": {}})", std::nullopt },
    };
    for (const Case& each : unchanged) {
        // Put back before each case, so one that wrongly overwrites the value cannot spoil the
        // next.
        defaults.setObject(earlier, JXDownConfigJsonRequest::kTenantConfigKey);
        auto path = each.file ? std::optional<std::string>(write(*each.file)) : std::optional<std::string>("/nonexistent/config.json");
        QVBluetoothUIManager::saveTenantConfig(path, each.tenant);
        EXPECT_EQ(defaults.objectForKey(JXDownConfigJsonRequest::kTenantConfigKey), earlier) << each.name;
    }

    // The entry replaces the earlier value as a whole: step goes from 0.0.9 to 1.2.0, extra comes
    // along, and the entry of the other tenant is left out.
    QVBluetoothUIManager::saveTenantConfig(write(R"({"other": 1, "qvdemo": {"modules": {"step": "1.2.0"}, "extra": [1, 2]}})"), "qvdemo");
    EXPECT_EQ(defaults.objectForKey(JXDownConfigJsonRequest::kTenantConfigKey), (Value { { "modules", { { "step", "1.2.0" } } }, { "extra", { 1, 2 } } }));
}

class UpdateUser : public Facade { };

// The callback gets 0 when the server accepted the profile and 1 for each failure tried here. A
// login comes first because the profile carries the account's user id.
TEST_F(UpdateUser, ZeroOnlyWhenTheServerTookTheProfile)
{
    QVBluetoothUI::initWithConfig(demoConfig());
    ASSERT_EQ(login("host-user-5"), true);
    QVBluetoothUIUserInfo profile;
    profile.id = QVAuthAccountService::sharedInstance().userId();
    profile.name = "Ada";
    profile.height = 172;
    profile.waist = 80.5;
    profile.weightUnit = 1;

    auto update = [&] {
        // Starts at -1, which is neither result, so the wait can tell an answer from none.
        std::atomic<int> result { -1 };
        QVBluetoothUIManager::shareInstance().updateUserInfo(profile, [&](int value) { result = value; });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return result >= 0; }, 20));
        return result.load();
    };
    EXPECT_EQ(update(), 0);
    auto sent = server.recorder().entries("QVBluetoothUIUpdateUser");
    ASSERT_EQ(sent.size(), 1u);
    auto body = parseJSON(sent[0]["body"].get<std::string>());
    ASSERT_TRUE(body);
    // Fields the test left unset are still sent, as empty texts and zeros: headImg, sex, birthday
    // and lengthUnit.
    EXPECT_EQ(*body, (Value { { "id", profile.id }, { "name", "Ada" }, { "headImg", "" }, { "sex", 0 }, { "birthday", "" }, { "height", 172 },
                         { "waist", 80.5 }, { "lengthUnit", 0 }, { "weightUnit", 1 } }));

    // Covers an error code, a connection without an answer and an answer that cannot be parsed;
    // the caller sees the same 1 for each.
    for (const Fault& each : { fault(Fault::Kind::Code, 500), fault(Fault::Kind::Drop), fault(Fault::Kind::MalformedJson) }) {
        server.faults().set("QVBluetoothUIUpdateUser", each);
        EXPECT_EQ(update(), 1) << each.toJson();
    }
}

} // namespace
