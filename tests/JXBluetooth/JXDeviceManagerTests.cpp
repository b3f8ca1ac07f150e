/*
 * Checks the device manager against simulated devices, from searching and finding through
 * monitoring and reconnecting to battery reports, setting writes and logging. Unsolicited events
 * go to the recorder of the base fixture, while answers to one call go to the handler passed with
 * it, which Found and ResultBox collect. The steps of advance() are chosen to fall between the
 * moments at which the simulator acts, so changing one shifts what the following checks see.
 * advance(0) lets work that is already due run without moving time on.
 */
#include "JXSimulationTest.h"

#include "JXBluetooth/JXDayMeasurementData.h"
#include "JXBluetooth/JXK7SettingNightModeData.h"
#include "JXBluetooth/JXLogger.h"
#include "JXBluetooth/JXWeightMeasurementData.h"

#include <algorithm>
#include <map>

namespace {

// Collects what a search reports. The handler runs on the simulation queue while the test has its
// own thread, hence the mutex around the changes.
struct Found {
    std::mutex mutex;
    std::vector<std::pair<std::string, int>> devices;
    // Combined with &= on each report, so one call from another queue turns it false for good.
    bool allOnSimulationQueue { true };

    JXDeviceManagerProtocol::DeviceHandler handler()
    {
        // Captures this, so the object has to outlive the search that holds the handler.
        return [this](const std::shared_ptr<JXDeviceProtocol>& device) {
            std::lock_guard lock(mutex);
            allOnSimulationQueue &= JXSimulator::queue()->isCurrent();
            devices.emplace_back(device->mac(), device->rssi());
        };
    }
};

// Keeps write results in the order of their arrival. Several writes can share one box, which lets
// a test compare the whole sequence at once. As with Found, the handler points back to the box, so
// the box must outlive the writes.
struct ResultBox {
    std::mutex mutex;
    std::vector<int> results;

    JXDeviceManagerProtocol::ResultHandler handler()
    {
        return [this](int result) {
            std::lock_guard lock(mutex);
            results.push_back(result);
        };
    }
};

// Builds the list that setDevices() takes: one pair of "AA:00:00:00:00:01" and 1 becomes an array
// with one object holding macString and deviceType.
Value monitor(std::initializer_list<std::pair<const char*, unsigned>> devices)
{
    // Starting from an explicit array means that no devices still give a list, just an empty one.
    Value list = Value::array();
    for (const auto& [mac, type] : devices)
        list.push_back({ { "macString", mac }, { "deviceType", type } });
    return list;
}

}

using JXDeviceManagerTest = JXSimulationTest;

TEST_F(JXDeviceManagerTest, SearchReportsEveryDeviceOncePerScanWithItsSignal)
{
    JXSimulator::addDevice(device(1, "AA:00:00:00:00:01", -40));
    JXSimulator::addDevice(device(2, "AA:00:00:00:00:02", -71));
    JXSimulator::addDevice(device(3, "AA:00:00:00:00:03", -85));

    Found found;
    manager->searchDeviceWithDeviceTypes(std::nullopt, found.handler());
    advance(0.4);
    EXPECT_TRUE(found.devices.empty()) << "nothing before the radio has heard the devices";
    advance(5);
    using Expected = std::vector<std::pair<std::string, int>>;
    // The exact comparison also rules out repeats: the search has run for 5.4 seconds by now and
    // each address still appears once.
    EXPECT_EQ(found.devices, (Expected { { "AA:00:00:00:00:01", -40 }, { "AA:00:00:00:00:02", -71 }, { "AA:00:00:00:00:03", -85 } }));
    EXPECT_TRUE(found.allOnSimulationQueue);

    JXSimulator::addDevice(device(1, "AA:00:00:00:00:04", -50));
    advance(1);
    EXPECT_EQ(found.devices.size(), 4u) << "a device that appears during the search is reported too";

    Found scales;
    // The first search is not stopped beforehand, so this call itself has to replace it. Of the
    // four devices present, the filter for type 2 lets one through.
    manager->searchDeviceWithDeviceTypes(std::vector<unsigned> { 2 }, scales.handler());
    advance(2);
    EXPECT_EQ(scales.devices, (Expected { { "AA:00:00:00:00:02", -71 } }));
    EXPECT_EQ(found.devices.size(), 4u) << "a new search replaces the old one";
}

TEST_F(JXDeviceManagerTest, SearchStopsAndWaitsForPower)
{
    JXSimulator::addDevice(device(1, "AA:00:00:00:00:01"));
    Found found;
    manager->searchDeviceWithDeviceTypes(std::nullopt, found.handler());
    // Stopping directly after the start, with no time in between, must prevent even the first
    // report.
    manager->stopSearch();
    advance(2);
    EXPECT_TRUE(found.devices.empty());

    JXSimulator::setPoweredOn(false);
    // A search started while the radio is off is remembered: after power returns the device is
    // reported without another call.
    manager->searchDeviceWithDeviceTypes(std::nullopt, found.handler());
    advance(2);
    EXPECT_TRUE(found.devices.empty()) << "a powered-off radio hears nothing";
    JXSimulator::setPoweredOn(true);
    advance(1);
    EXPECT_EQ(found.devices.size(), 1u);
}

TEST_F(JXDeviceManagerTest, DeviceWithMacKnowsOnlyDevicesItHasSeen)
{
    // The address is added in lower case and looked up in mixed case, yet mac() gives it in upper
    // case. Lookups therefore must not depend on how the caller writes the letters.
    JXSimulator::addDevice(device(1, "aa:00:00:00:00:01"));
    EXPECT_EQ(manager->deviceWithMac("AA:00:00:00:00:01"), nullptr) << "not found yet";
    Found found;
    manager->searchDeviceWithDeviceTypes(std::nullopt, found.handler());
    advance(1);
    auto live = manager->deviceWithMac("Aa:00:00:00:00:01");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->mac(), "AA:00:00:00:00:01");
    EXPECT_EQ(live->deviceInfo()[kJXBluetoothDeviceInfoKeyModelName], "QV657-B");
    EXPECT_EQ(live->deviceId(), "aa0000000001") << "a wristband comes registered";
    // A removed device is forgotten at once, although a search had found it before.
    JXSimulator::removeDevice("AA:00:00:00:00:01");
    EXPECT_EQ(manager->deviceWithMac("AA:00:00:00:00:01"), nullptr);
    EXPECT_EQ(manager->deviceWithMac("AA:00:00:00:00:09"), nullptr);
}

TEST_F(JXDeviceManagerTest, MonitoredDeviceConnectsReportsAndThenSendsItsMeasurements)
{
    JXVirtualDeviceConfig band = device(1, "AA:00:00:00:00:01");
    band.batteryPercentage = 64;
    band.isCharging = true;
    JXSimulator::addDevice(band);
    auto day = std::make_shared<JXDayMeasurementData>();
    day->contentDatas = { { 120, 5.5, 80, 1749990000 }, { 300, 12.0, 200, 1749993600 } };
    auto sleep = std::make_shared<JXMeasurementData>(JXMeasurementDataType::SportModePace);
    // Queued before the device is monitored, so the simulator has to hold both until the link is
    // ready. They later arrive in this order, as "data 81" and "data 228".
    JXSimulator::pushMeasurements("AA:00:00:00:00:01", { day, sleep });
    advance(10);
    EXPECT_TRUE(recorder->events().empty()) << "an unmonitored device sends nothing";

    manager->setDevices(monitor({ { "AA:00:00:00:00:01", 1 } }));
    // Step by step along the timeline, since a delegate reads the device's state of the moment.
    std::vector<std::string> expected { "connect 1" };
    advance(0);
    EXPECT_EQ(recorder->summary(), expected);
    expected.push_back("connect 2");
    // Counted from setDevices(), the checks fall at 0, 1.05, 1.25, 1.45 and 1.75 seconds, and each
    // finds exactly one stage more than the one before.
    advance(1.05);
    EXPECT_EQ(recorder->summary(), expected);
    expected.push_back("battery 64");
    advance(0.2);
    EXPECT_EQ(recorder->summary(), expected);
    expected.push_back("ready 0");
    advance(0.2);
    EXPECT_EQ(recorder->summary(), expected);
    expected.insert(expected.end(), { "data 81", "data 228" });
    advance(0.3);
    EXPECT_EQ(recorder->summary(), expected);
    auto events = recorder->events();
    // Index 4 is the first measurement, after two connect events, the battery and the ready event.
    // Shared pointers compare by address, so the very object that was pushed must arrive.
    EXPECT_EQ(events[4].data, day);
    EXPECT_TRUE(std::all_of(events.begin(), events.end(), [](const auto& event) { return event.onSimulationQueue; }));
    auto live = manager->deviceWithMac("AA:00:00:00:00:01");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->connectStatus(), 2u);
    ASSERT_TRUE(live->batteryInfo());
    EXPECT_TRUE(live->batteryInfo()->isCharging);
    EXPECT_EQ(JXSimulator::monitoredMacs(), (std::vector<std::string> { "AA:00:00:00:00:01" }));

    // Clearing here shows that a later push on the open link brings its data event alone, with no
    // new connect or ready before it.
    recorder->clear();
    auto weight = std::make_shared<JXWeightMeasurementData>();
    JXSimulator::pushMeasurements("AA:00:00:00:00:01", { weight });
    advance(0.2);
    EXPECT_EQ(recorder->summary(), (std::vector<std::string> { "data 18434" })) << "a connected device sends at once";
}

TEST_F(JXDeviceManagerTest, MonitoredListDecidesWhoStaysConnected)
{
    JXSimulator::addDevice(device(1, "AA:00:00:00:00:01"));
    JXSimulator::addDevice(device(2, "AA:00:00:00:00:02"));
    // Three entries go in and two come out: the lower-case address is listed in upper case, and
    // the third entry is not taken up.
    manager->setDevices(monitor({ { "aa:00:00:00:00:01", 1 }, { "AA:00:00:00:00:02", 2 }, { "", 3 } }));
    advance(2);
    EXPECT_EQ(JXSimulator::monitoredMacs(), (std::vector<std::string> { "AA:00:00:00:00:01", "AA:00:00:00:00:02" }));

    recorder->clear();
    // The new list replaces the old one as a whole. The first device is missing from it and
    // reports state 0; the second is in both lists, so it must not reconnect and reports nothing.
    manager->setDevices(monitor({ { "AA:00:00:00:00:02", 2 } }));
    advance(2);
    ASSERT_EQ(recorder->events().size(), 1u) << "the kept device keeps its link";
    EXPECT_EQ(recorder->events()[0].mac, "AA:00:00:00:00:01");
    EXPECT_EQ(recorder->events()[0].value, 0u);

    recorder->clear();
    // Anything but a list counts as an empty one. The check follows without advance(), so the
    // monitored list has to change within the call itself.
    manager->setDevices(Value("not a list"));
    EXPECT_TRUE(JXSimulator::monitoredMacs().empty());
    manager->setDevices(monitor({ { "AA:00:00:00:00:01", 1 }, { "AA:00:00:00:00:02", 2 } }));
    advance(2);
    manager->deleteMonitorDeviceWithMacString("aa:00:00:00:00:02");
    EXPECT_EQ(JXSimulator::monitoredMacs(), (std::vector<std::string> { "AA:00:00:00:00:01" }));
    manager->deleteAll();
    advance(1);
    EXPECT_TRUE(JXSimulator::monitoredMacs().empty());
    // Both devices stay known after deleteAll() and merely lose their links, which is why the
    // lookup can be dereferenced here.
    EXPECT_EQ(manager->deviceWithMac("AA:00:00:00:00:01")->connectStatus(), 0u);
    EXPECT_EQ(manager->deviceWithMac("AA:00:00:00:00:02")->connectStatus(), 0u);
}

TEST_F(JXDeviceManagerTest, DroppedLinkComesBackWhileMonitored)
{
    // The lists below start with the drop, so they rely on connect() leaving an empty recorder
    // behind.
    connect(device(1, "AA:00:00:00:00:01"));
    JXSimulator::disconnect("AA:00:00:00:00:01");
    advance(0);
    EXPECT_EQ(recorder->summary(), (std::vector<std::string> { "connect 0" }));
    // The retry begins about three seconds after the drop; the extra 0.05 puts the check just past
    // it. The link is up again within one more second.
    advance(3.05);
    EXPECT_EQ(recorder->summary("connect"), (std::vector<std::string> { "connect 0", "connect 1" }));
    advance(1);
    EXPECT_EQ(recorder->summary("connect"), (std::vector<std::string> { "connect 0", "connect 1", "connect 2" }));

    recorder->clear();
    JXSimulator::disconnect("AA:00:00:00:00:01");
    // Monitoring ends before the retry is due. Ten seconds are well past the three-second wait, so
    // a retry left pending would show as another connect event.
    manager->deleteMonitorDeviceWithMacString("AA:00:00:00:00:01");
    advance(10);
    EXPECT_EQ(recorder->summary(), (std::vector<std::string> { "connect 0" })) << "an unmonitored device stays away";
}

TEST_F(JXDeviceManagerTest, PowerSwitchReportsStateAndDropsAndRestoresLinks)
{
    connect(device(2, "AA:00:00:00:00:02"));
    JXSimulator::setPoweredOn(false);
    advance(0);
    EXPECT_EQ(manager->state(), JXDeviceManagerState::PoweredOff);
    // The radio state comes first and the lost link second, so a delegate already knows the cause
    // when the device goes.
    EXPECT_EQ(recorder->summary(), (std::vector<std::string> { "state 4", "connect 0" }));

    recorder->clear();
    JXSimulator::setPoweredOn(true);
    advance(0);
    EXPECT_EQ(manager->state(), JXDeviceManagerState::PoweredOn);
    // After a power cycle the link attempt starts at once, without the three-second wait that
    // follows a dropped link.
    EXPECT_EQ(recorder->summary(), (std::vector<std::string> { "state 5", "connect 1" }));
    advance(2);
    EXPECT_EQ(recorder->summary(), (std::vector<std::string> { "state 5", "connect 1", "connect 2", "battery 80", "ready 0" }));
}

TEST_F(JXDeviceManagerTest, BatteryChangesAreReported)
{
    connect(device(1, "AA:00:00:00:00:01"));
    JXSimulator::setBattery("AA:00:00:00:00:01", 15, false);
    advance(0);
    // Percentages above 100 are cut to 100, so 140 arrives as 100 while the 15 before it passes
    // unchanged.
    JXSimulator::setBattery("AA:00:00:00:00:01", 140, true);
    advance(0);
    EXPECT_EQ(recorder->values("battery"), (std::vector<unsigned> { 15, 100 }));
    EXPECT_TRUE(manager->deviceWithMac("AA:00:00:00:00:01")->batteryInfo()->isCharging);
}

TEST_F(JXDeviceManagerTest, WrittenSettingsAreKeptAndRefusalsAreReported)
{
    const std::string mac = "AA:00:00:00:00:01";
    connect(device(1, mac));
    auto night = std::make_shared<JXK7SettingNightModeData>();
    night->enable = true;
    night->startHour = 22;
    ResultBox box;
    manager->sendDataModel(night, mac, box.handler());
    night->startHour = 3; // edited after sending: the device has the values of the send
    advance(0.1);
    EXPECT_TRUE(box.results.empty()) << "the device answers after a moment";
    advance(0.2);
    EXPECT_EQ(box.results, (std::vector<int> { 0 }));
    auto written = JXSimulator::writtenSettings(mac);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]->settingType(), 119u);
    // The model was changed to 3 while the write was under way, so 22 here proves that the values
    // were taken at the time of the call.
    EXPECT_EQ(written[0]->toJSON()["startHour"], 22);
    EXPECT_EQ(written[0]->toJSON()["open"], true);

    JXSimulator::setWriteResult(mac, 13);
    manager->sendDataModel(night, mac, box.handler());
    advance(1);
    // The scripted result would otherwise hold for later writes as well; with 0 restored, the next
    // three sends fail for reasons of their own.
    JXSimulator::setWriteResult(mac, 0);
    manager->sendDataModel(nullptr, mac, box.handler());
    manager->sendDataModel(night, "AA:00:00:00:00:77", box.handler());
    // This write is valid, but the link drops before the answer is due. Its handler must still be
    // called, with NotConnected.
    manager->sendDataModel(night, mac, box.handler());
    JXSimulator::disconnect(mac);
    advance(1);
    // In order: the first write, the scripted refusal, the null model, the unknown address and the
    // write lost with the link.
    EXPECT_EQ(box.results, (std::vector<int> { 0, 13, static_cast<int>(JXWriteResult::InvalidData), static_cast<int>(JXWriteResult::NotConnected),
                               static_cast<int>(JXWriteResult::NotConnected) }));
    EXPECT_EQ(JXSimulator::writtenSettings(mac).size(), 1u) << "refused and lost writes are not kept";
}

TEST_F(JXDeviceManagerTest, FindingOneDevice)
{
    JXSimulator::addDevice(device(2, "AA:00:00:00:00:02"));
    std::mutex mutex;
    std::vector<std::string> answers;
    // A find that fails calls back with a null device, recorded here as "none".
    auto completion = [&](const std::shared_ptr<JXDeviceProtocol>& device) {
        std::lock_guard lock(mutex);
        answers.push_back(device ? device->mac() : "none");
    };
    // Two finds are open at the same time. The first is answered within a second, and that must
    // not end the second, which goes on until its own time runs out.
    manager->findDevicWithMacString("aa:00:00:00:00:02", 2, true, completion);
    manager->findDevicWithMacString("AA:00:00:00:00:09", 2, true, completion);
    advance(1);
    EXPECT_EQ(answers, (std::vector<std::string> { "AA:00:00:00:00:02" }));
    EXPECT_NE(manager->deviceWithMac("AA:00:00:00:00:02"), nullptr);
    advance(10);
    EXPECT_EQ(answers, (std::vector<std::string> { "AA:00:00:00:00:02", "none" }));

    manager->findDevicWithMacString("AA:00:00:00:00:09", 2, true, completion);
    manager->stopSearch();
    advance(0);
    EXPECT_EQ(answers.back(), "none") << "stopping answers a pending find at once";
    // Three finds, three answers: stopping must not answer the earlier finds again.
    EXPECT_EQ(answers.size(), 3u);
}

TEST_F(JXDeviceManagerTest, SimulationLogsThroughTheLoggerHandler)
{
    std::mutex mutex;
    std::vector<std::string> lines;
    // The handler refers to local variables, so it has to be taken off again before they go out of
    // scope.
    JXLogger::shareInstance().setLoggerHandler([&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    JXSimulator::addDevice(device(1, "AA:00:00:00:00:01"));
    // Lets the simulation queue finish first, so that the line about the new device is logged
    // while the handler is still in place.
    JXSimulator::waitUntilIdle();
    JXLogger::shareInstance().setLoggerHandler(nullptr);
    // An assertion that ends the test, because lines[0] on an empty vector would be undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("AA:00:00:00:00:01"), std::string::npos);
}
