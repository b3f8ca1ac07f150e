/*
 * Exercises the hub's life from login to logout: switching the store between users, saving,
 * Bluetooth state broadcasts, the queue helpers and the active flags of devices. Logins and
 * logouts are called from worker threads as well as from the main thread, while the store is
 * switched on the main thread. Most checks therefore depend on when the main run loop is turned. A
 * simulated Bluetooth world supplies the state changes, and the fixture's recorder notes what
 * listeners hear and on which thread.
 */
#include "HubTestSupport.h"

#include "QVDeviceManager/Interface/DB/CoreData/QVLocalDataHelper.h"
#include "foundation/NSNotificationCenter.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

// Runs the block on a thread of its own while the main run loop keeps turning.
void onBackgroundThread(const std::function<void()>& block)
{
    // A plain bool is enough, because it is written by a block on the main run loop and read by
    // the condition on that same thread. The block is posted after the caller's work, so
    // main-thread work queued by that work is expected to have run by the time this turns true;
    // several tests check the store right after returning.
    bool done = false;
    std::thread thread([&] {
        block();
        RunLoop::main().post([&] { done = true; });
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 10));
    thread.join();
}

class HubLifecycle : public HubTest { };

// Each user has a store of its own, named after the user id. A device row written for 123 must be
// out of sight for 456 and back after 123 logs in again, although the test never saves it itself.
TEST_F(HubLifecycle, LoginFromANetworkThreadSwitchesTheStoreOnTheMainThread)
{
    CoreDataManager& store = CoreDataManager::sharedManager();
    onBackgroundThread([&] { hub->loginWithUserId("123"); });
    EXPECT_EQ(hub->currentUserId(), "123");
    EXPECT_EQ(store.dataBase(), "123");
    ASSERT_TRUE(hub->localDataHelper().DeviceWithDictionary({ { "id", "first-user-device" } }));

    // The next login saves and closes the first user's store before opening its own.
    onBackgroundThread([&] { hub->loginWithUserId("456"); });
    EXPECT_EQ(store.dataBase(), "456");
    EXPECT_EQ(hub->localDataHelper().deviceWithId("first-user-device"), nullptr);

    // Called on the main thread this time, so the store can be read at once, without turning the
    // run loop.
    hub->loginWithUserId("123");
    EXPECT_TRUE(hub->localDataHelper().deviceWithId("first-user-device")) << "the switch saved the first user's row";
}

// A worker may be joined by the main thread while it logs in or out. If the call waited for the
// main thread, the two would block each other for good.
TEST_F(HubLifecycle, AWorkerSwitchingUsersNeverWaitsForTheMainThread)
{
    struct Case {
        const char* name;
        std::function<void(QVDeviceManager&)> call;
        std::string storeAfter;
    };
    // The order matters: logout runs on the store that the login case left open, so its empty
    // store name is a real change.
    const Case cases[] = {
        { "login", [](QVDeviceManager& manager) { manager.loginWithUserId("123"); }, "123" },
        { "logout", [](QVDeviceManager& manager) { manager.logout(); }, "" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::promise<void> returned;
        auto future = returned.get_future();
        std::thread worker([&] {
            test.call(*hub);
            returned.set_value();
        });
        // The main thread waits for the worker, as one that joins its thread does.
        bool inTime = future.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
        // Uses EXPECT so that the test goes on to release and join the worker; leaving with the
        // thread still joinable would end the process.
        EXPECT_TRUE(inTime) << "the worker waited for the main thread";
        // Lets a worker that waits go on, so the test ends either way.
        RunLoop::main().runUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10);
        worker.join();
        // The main thread was blocked until now, so the switch may still be waiting in its queue
        // and needs the run loop to turn.
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return CoreDataManager::sharedManager().dataBase() == test.storeAfter; }, 5))
            << "the store is switched on the main thread";
    }
}

TEST_F(HubLifecycle, LogoutClosesTheStoreAndForgetsMonitoredDevices)
{
    JXVirtualDeviceConfig band;
    band.mac = "AA:00:00:00:00:01";
    ASSERT_TRUE(JXSimulator::addDevice(band));
    hub->jxDeviceManager()->setDevices(Value::array({ { { "macString", band.mac }, { "deviceType", 1 } } }));
    hub->loginWithUserId("123");
    // Makes sure there is something to forget; without it the empty list after logout would prove
    // nothing.
    ASSERT_EQ(JXSimulator::monitoredMacs().size(), 1u);

    onBackgroundThread([&] { hub->logout(); });
    EXPECT_EQ(hub->currentUserId(), std::nullopt);
    EXPECT_EQ(CoreDataManager::sharedManager().dataBase(), "");
    EXPECT_TRUE(JXSimulator::monitoredMacs().empty());
}

// The new row leaves the context with unsaved changes. The save must happen while the notification
// is being posted, since the check follows with no turn of the run loop.
TEST_F(HubLifecycle, TheStoreIsSavedWhenTheApplicationTerminates)
{
    hub->loginWithUserId("123");
    hub->localDataHelper().DeviceWithDictionary({ { "id", "unsaved" } });
    NSNotificationCenter::defaultCenter().postNotificationName("UIApplicationWillTerminateNotification");
    EXPECT_FALSE(CoreDataManager::sharedManager().managedObjectContext()->hasChanges());
}

TEST_F(HubLifecycle, BluetoothStateChangesReachListenersOnTheMainQueue)
{
    EXPECT_TRUE(hub->isBluetoothEnabled());
    JXSimulator::setPoweredOn(false);
    // Moves no time; it lets the framework's callbacks finish and then runs the main queue, where
    // the listeners are called.
    advance(0);
    EXPECT_FALSE(hub->isBluetoothEnabled());
    JXSimulator::setPoweredOn(true);
    advance(0);

    auto events = recorder->events("state");
    ASSERT_EQ(events.size(), 2u);
    // The recorder keeps the state as a number: 4 after switching off, 5 after switching on again.
    EXPECT_EQ(events[0].value, 4);
    EXPECT_EQ(events[1].value, 5);
    EXPECT_TRUE(events[0].onMainThread && events[1].onMainThread);
}

TEST_F(HubLifecycle, ListenersAreHeldWeaklyAndOnce)
{
    auto second = std::make_shared<HubRecorder>();
    // The fixture has already added this recorder, so this is a second add, and one state change
    // must still give one event.
    hub->addDelegate(recorder);
    hub->addDelegate(second);
    JXSimulator::setPoweredOn(false);
    advance(0);
    EXPECT_EQ(recorder->events("state").size(), 1u);
    EXPECT_EQ(second->events("state").size(), 1u);

    // The two listeners leave in different ways, one removed explicitly and the other released by
    // its last owner. The released one must expire although the hub still lists it.
    hub->removeDlegate(second.get());
    std::weak_ptr<HubRecorder> watch = recorder;
    recorder.reset();
    EXPECT_TRUE(watch.expired());
    JXSimulator::setPoweredOn(true);
    advance(0);
    EXPECT_EQ(second->events("state").size(), 1u);
}

// A main block runs at once when the caller is already on the main thread and is posted otherwise.
// The isolation queue runs its blocks one after another, in the order given.
TEST_F(HubLifecycle, QueueHelpersRunWhereTheyPromise)
{
    bool ranInline = false;
    QVDeviceManager::runMainBlock([&] { ranInline = true; });
    EXPECT_TRUE(ranInline) << "on the main thread the block runs at once";

    bool onMain = false;
    bool posted = false;
    onBackgroundThread([&] {
        QVDeviceManager::runMainBlock([&] {
            onMain = RunLoop::isMainThread();
            posted = true;
        });
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return posted; }, 5));
    EXPECT_TRUE(onMain);

    std::vector<int> order;
    std::mutex mutex;
    for (int i = 0; i < 50; ++i)
        hub->runBlockInIsolationQueue([&, i] { std::lock_guard lock(mutex); order.push_back(i); });
    // An empty block that waits behind the 50 others, so all of them have finished and order can
    // be read without the lock.
    dispatch_sync(hub->isolationQueue(), [] { });
    ASSERT_EQ(order.size(), 50u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "the isolation queue is serial";
    EXPECT_EQ(hub->isolationQueue()->label(), "com.deviceManager.isolationQueue");
}

// Three devices of the logged-in user start out inactive with lastDataTime 1, so an untouched row
// can be told from a written one. One id is in upper case, for matching across letter case.
class ActiveFlags : public HubTest {
protected:
    void SetUp() override
    {
        HubTest::SetUp();
        // Must come before the rows are written: the login opens the user's own store, and waiting
        // for the pull keeps it from changing that store later on.
        loginAndPull();
        QVLocalDataHelper& store = hub->localDataHelper();
        for (const char* id : { "dev-a", "DEV-B", "dev-c" }) {
            store.DeviceWithDictionary({ { "id", id }, { "isActive", 0 }, { "lastDataTime", 1 }, { "isDelete", 0 } });
            store.deviceUserWithDictionary({ { "id", std::string("u-") + id }, { "deviceId", id }, { "userId", userId }, { "isDelete", 0 } });
        }
        hub->saveDataBase();
    }

    // The id must exist as stored, since the result of the lookup is used directly and an unknown
    // id gives null.
    long long isActive(const std::string& id) { return hub->localDataHelper().deviceWithId(id)->isActive(); }
    long long lastDataTime(const std::string& id) { return hub->localDataHelper().deviceWithId(id)->lastDataTime(); }
};

// DEV-A finds dev-a and dev-b finds DEV-B. The user id is accepted as a number or as text, and an
// entry for userId + 1 leaves dev-c alone. A list item that is no dictionary and one without a
// deviceId are passed over and do not stop the rest.
TEST_F(ActiveFlags, TheUsersEntriesSetTheFlagsWhateverTheLetterCase)
{
    hub->dealActiveDeviceData(Value::array({
        { { "deviceId", "DEV-A" }, { "isActive", 1 }, { "lastDataTime", 1700000000000LL }, { "userId", userId } },
        { { "deviceId", "dev-b" }, { "isActive", 1 }, { "lastDataTime", 42 }, { "userId", userIdText } },
        { { "deviceId", "dev-c" }, { "isActive", 1 }, { "lastDataTime", 7 }, { "userId", userId + 1 } },
        "not an entry",
        { { "isActive", 1 }, { "userId", userId } },
    }));
    EXPECT_EQ(isActive("dev-a"), 1);
    EXPECT_EQ(lastDataTime("dev-a"), 1700000000000LL);
    EXPECT_EQ(isActive("DEV-B"), 1);
    EXPECT_EQ(lastDataTime("DEV-B"), 42);
    EXPECT_EQ(isActive("dev-c"), 0) << "another user's entry is ignored";
    EXPECT_EQ(lastDataTime("dev-c"), 1);
    EXPECT_FALSE(CoreDataManager::sharedManager().managedObjectContext()->hasChanges()) << "the flags are saved";
}

TEST_F(ActiveFlags, NothingChangesWithoutAUserOrAList)
{
    // A single dictionary instead of a list, with the user logged in; it has to be ignored as a
    // whole.
    hub->dealActiveDeviceData(Value::object({ { "deviceId", "dev-a" } }));
    EXPECT_EQ(isActive("dev-a"), 0);
}

} // namespace
