/*
 * Tests how the hub turns live Bluetooth devices and stored rows into shared QVDevice objects, and
 * which wristband it treats as active. Each case puts devices into JXSimulator, rows into the
 * local store, or both, then calls the hub and lets time pass with advance before it looks at the
 * result. Many checks compare pointers, because the hub is expected to hand out one cached object
 * per device id. The last test runs one body over a table of device sets.
 */
#include "HubTestSupport.h"

#include "QVDeviceManager/Interface/Model/QVDevice.h"

#include <algorithm>
#include <set>

namespace {

// A live device with whatever id and MAC address a case needs.
class FakeLiveDevice : public JXDeviceProtocol {
public:
    FakeLiveDevice(std::string deviceId, std::string mac) : m_deviceId(std::move(deviceId)), m_mac(std::move(mac)) { }

    std::string deviceId() const override { return m_deviceId; }
    void setDeviceId(const std::string& deviceId) override { m_deviceId = deviceId; }
    std::string mac() const override { return m_mac; }
    std::string name() const override { return "fake"; }
    std::string sn() const override { return ""; }
    // This and the answers below are fixed, so two fakes differ only in id and MAC address.
    unsigned deviceType() const override { return 1; }
    int rssi() const override { return -50; }
    Value deviceInfo() const override { return Value::object(); }
    std::optional<JXBatteryInfo> batteryInfo() const override { return std::nullopt; }
    unsigned connectStatus() const override { return 0; }
    std::string description() const override { return "fake " + m_mac; }

private:
    std::string m_deviceId;
    std::string m_mac;
};

using HubDevices = HubWithUser;

TEST_F(HubDevices, MappingALiveDeviceCachesOnlyDevicesWithAnId)
{
    auto withId = std::make_shared<FakeLiveDevice>("dev-1", "AA:00:00:00:00:01");
    auto first = hub->getLSDeviceWithBlueDevice(withId);
    ASSERT_TRUE(first);
    EXPECT_EQ(hub->getDeviceInfo("dev-1"), first);

    // A different live object with the same id must lead back to the same QVDevice, compared by
    // pointer, and that QVDevice must now refer to the newer live object.
    auto again = std::make_shared<FakeLiveDevice>("dev-1", "AA:00:00:00:00:01");
    EXPECT_EQ(hub->getLSDeviceWithBlueDevice(again), first) << "the cached device gets the new live device";
    EXPECT_EQ(first->blueDevice(), again);

    auto macOnly = hub->getLSDeviceWithBlueDevice(std::make_shared<FakeLiveDevice>("", "AA:00:00:00:00:02"));
    ASSERT_TRUE(macOnly);
    EXPECT_EQ(macOnly->mac(), "AA:00:00:00:00:02");
    EXPECT_EQ(hub->devices().size(), 1u) << "a device without an id is not cached";

    // With neither id nor MAC address there is nothing to identify the device by, so the result is
    // null, just as for a null live device.
    EXPECT_EQ(hub->getLSDeviceWithBlueDevice(std::make_shared<FakeLiveDevice>("", "")), nullptr);
    EXPECT_EQ(hub->getLSDeviceWithBlueDevice(nullptr), nullptr);
}

TEST_F(HubDevices, BoundDevicesJoinStoredRowsWithLiveDevicesAndRebuildTheCache)
{
    ASSERT_TRUE(JXSimulator::addDevice(virtualDevice(1, "AA:00:00:00:00:01")));
    // The band must be registered and given time to come up before the rows are read; otherwise
    // the join below would find no live device for it.
    hub->jxDeviceManager()->setDevices(Value::array({ { { "macString", "AA:00:00:00:00:01" }, { "deviceType", 1 } } }));
    advance(2);
    // The last argument is 2 for the band and 1 for the scale, and the list is expected with the
    // band first.
    storeDevice("band", "AA:00:00:00:00:01", "4", 0, 2);
    storeDevice("scale", "BB:00:00:00:00:01", "1", 0, 1);
    // This device is cached but has no stored row, so its absence later shows that getBoundDevices
    // replaces the cache instead of adding to it.
    hub->getLSDeviceWithBlueDevice(std::make_shared<FakeLiveDevice>("stale", "CC:00:00:00:00:01"));

    auto bound = hub->getBoundDevices();
    ASSERT_TRUE(bound);
    EXPECT_EQ(ids(*bound), (std::vector<std::string> { "band", "scale" }));
    EXPECT_TRUE((*bound)[0]->blueDevice()) << "the framework knows the band";
    EXPECT_FALSE((*bound)[1]->blueDevice());
    auto cache = hub->devices();
    EXPECT_EQ(cache.size(), 2u);
    // count leaves the map as it is, while operator[] would insert an empty entry for a missing
    // key.
    EXPECT_FALSE(cache.count("stale"));
    EXPECT_EQ(cache["band"], (*bound)[0]);
    EXPECT_EQ(ids(*hub->getBoundBandDevices()), std::vector<std::string> { "band" });

    hub->logout();
    EXPECT_FALSE(hub->getBoundDevices()) << "no user, no list";
    EXPECT_FALSE(hub->getBoundBandDevices());
}

TEST_F(HubDevices, BluetoothEventsReachListenersOnTheMainQueueAsCachedDevices)
{
    auto band = virtualDevice(1, "AA:00:00:00:00:01");
    ASSERT_TRUE(JXSimulator::addDevice(band));
    hub->jxDeviceManager()->setDevices(Value::array({ { { "macString", band.mac }, { "deviceType", 1 } } }));
    advance(2);

    auto connects = recorder->events("connect");
    auto batteries = recorder->events("battery");
    // At least two connect events are expected, since the state changes on the way to a
    // connection; only the last has to say Connected.
    ASSERT_GE(connects.size(), 2u);
    ASSERT_EQ(batteries.size(), 1u);
    EXPECT_EQ(connects.back().device->connectStatus(), static_cast<unsigned>(JXDeviceConnectStatus::Connected));
    EXPECT_EQ(batteries[0].device->batteryPercentage(), 80u);
    // Events of kind "state" are left out of both the thread check and the device check.
    for (const auto& event : recorder->events()) {
        if (event.kind == "state")
            continue;
        EXPECT_TRUE(event.onMainThread) << event.kind;
        EXPECT_EQ(event.device, connects.front().device) << "every event carries the one cached device";
    }
    auto id = connects.front().device->id();
    ASSERT_TRUE(id);
    EXPECT_EQ(hub->getDeviceInfo(*id), connects.front().device);

    // Clearing the recorder drops the first battery event, so the count of one below belongs to
    // setBattery alone.
    recorder->clear();
    JXSimulator::setBattery(band.mac, 15, true);
    advance(0.1);
    ASSERT_EQ(recorder->events("battery").size(), 1u);
    EXPECT_TRUE(recorder->events("battery")[0].device->isChanging());
}

TEST_F(HubDevices, SearchReportsEveryFoundDeviceWithItsSignalOnTheMainQueue)
{
    ASSERT_TRUE(JXSimulator::addDevice(virtualDevice(1, "AA:00:00:00:00:01", -40)));
    ASSERT_TRUE(JXSimulator::addDevice(virtualDevice(2, "BB:00:00:00:00:01", -70)));
    // The thread is noted inside the block when a device is reported; asking afterwards would only
    // tell where the test itself runs.
    struct Found {
        std::shared_ptr<QVDevice> device;
        int rssi;
        bool onMain;
    };
    std::vector<Found> found;
    hub->searchDeviceBlock([&](const std::shared_ptr<QVDevice>& device, int rssi) { found.push_back({ device, rssi, RunLoop::isMainThread() }); });
    advance(1);

    ASSERT_EQ(found.size(), 2u);
    std::set<std::string> macs;
    for (const auto& each : found) {
        ASSERT_TRUE(each.device);
        EXPECT_TRUE(each.onMain);
        macs.insert(each.device->mac());
        // The signal is checked by MAC address, so the two devices may be reported in either
        // order.
        EXPECT_EQ(each.rssi, each.device->mac() == "AA:00:00:00:00:01" ? -40 : -70);
    }
    EXPECT_EQ(macs, (std::set<std::string> { "AA:00:00:00:00:01", "BB:00:00:00:00:01" }));
    EXPECT_EQ(hub->devices().size(), 1u) << "the registered band is cached, the unregistered scale is not";

    hub->stopSearchDevice();
    // A fresh device appears after the stop, so a search that was still running would have
    // something to report.
    ASSERT_TRUE(JXSimulator::addDevice(virtualDevice(3, "CC:00:00:00:00:01")));
    advance(5);
    EXPECT_EQ(found.size(), 2u) << "nothing is reported after the search stopped";
}

// One row of the table. Ids have to end in two digits, because the test builds the MAC address
// from the last two characters and later turns it back into an id.
struct ActiveCase {
    const char* name;
    std::vector<std::tuple<std::string, std::string, long long>> devices; // id, product type, isActive
    const char* activity;                                                  // "" for none
    std::set<std::string> monitoredAfterReset;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ActiveCase& rule, std::ostream* out)
{
    *out << rule.name;
}

class ActiveDeviceRules : public HubDevices, public testing::WithParamInterface<ActiveCase> { };

TEST_P(ActiveDeviceRules, ChooseAndMonitorTheActiveWristband)
{
    const ActiveCase& rule = GetParam();
    // Counts down from 100, so each later device in a row gets a smaller value: 100, 99, 98.
    long long created = 100;
    for (const auto& [id, type, active] : rule.devices) {
        // The id "dev02" gives "02" and so the address AA:00:00:00:00:02.
        std::string mac = "AA:00:00:00:00:" + id.substr(id.size() - 2);
        ASSERT_TRUE(JXSimulator::addDevice(virtualDevice(type == "4" ? 1 : 2, mac)));
        storeDevice(id, mac, type, active, created--);
    }
    auto activity = hub->getActivityDevice();
    // A null device becomes "", which is how the table writes that there is no active wristband.
    EXPECT_EQ(activity ? activity->id().value_or("") : "", rule.activity);

    hub->resetActiveDevice();
    // Reverses the mapping above: an address ending in "02" becomes "dev02", ready to compare with
    // the table.
    std::set<std::string> monitored;
    for (const auto& mac : JXSimulator::monitoredMacs())
        monitored.insert("dev" + mac.substr(mac.size() - 2));
    EXPECT_EQ(monitored, rule.monitoredAfterReset);
    for (const auto& [id, type, active] : rule.devices) {
        // The conditional binds last, so only type "4" can yield 1. In OneInactiveBandAndAScale
        // dev01 goes from 0 to 1 because it is monitored, while the scale dev02 is monitored too
        // but stays 0. In TwoBandsOneActiveAndAScale dev02 is neither active nor monitored and
        // stays 0.
        long long expected = type == "4" && (active || rule.monitoredAfterReset.count(id)) ? 1 : 0;
        EXPECT_EQ(hub->localDataHelper().deviceWithId(id)->isActive(), expected) << id << ": only a single wristband becomes active";
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ActiveDeviceRules,
    testing::Values(
        ActiveCase { "TwoBandsNeitherActive", { { "dev01", "4", 0 }, { "dev02", "4", 0 } }, "", {} },
        ActiveCase { "TwoBandsSecondActive", { { "dev01", "4", 0 }, { "dev02", "4", 1 } }, "dev02", { "dev02" } },
        ActiveCase { "OneInactiveBandAndAScale", { { "dev01", "4", 0 }, { "dev02", "1", 0 } }, "dev01", { "dev01", "dev02" } },
        ActiveCase { "TwoBandsOneActiveAndAScale", { { "dev01", "4", 1 }, { "dev02", "4", 0 }, { "dev03", "1", 0 } }, "dev01", { "dev01", "dev03" } },
        ActiveCase { "OnlyAScale", { { "dev01", "1", 0 } }, "", { "dev01" } }),
    [](const testing::TestParamInfo<ActiveCase>& info) { return std::string(info.param.name); });

} // namespace
