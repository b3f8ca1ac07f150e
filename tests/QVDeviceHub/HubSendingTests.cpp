/*
 * Tests what happens when the hub sends a setting to a connected band. The fixture binds one band,
 * waits for its connection and keeps it for the send helper, which returns the answer and the
 * thread it came on. A successful write is expected in the simulator, in the local store and in a
 * push to the server; a refused one leaves the store and the server untouched.
 */
#include "HubTestSupport.h"

#include "JXBluetooth/JXK7SettingEventRemindData.h"
#include "JXBluetooth/JXK7SettingNightModeData.h"

#include <optional>

namespace {

class HubSending : public HubWithUser {
protected:
    void SetUp() override
    {
        // The order matters: the device and its row must exist before resetActiveDevice can start
        // monitoring, and advance gives the connection time to complete before its status is
        // checked.
        HubWithUser::SetUp();
        ASSERT_TRUE(JXSimulator::addDevice(virtualDevice(1, kMac)));
        storeDevice("band", kMac, "4", 1);
        hub->resetActiveDevice();
        advance(2);
        auto bound = hub->getBoundDevices();
        ASSERT_TRUE(bound && bound->size() == 1);
        band = bound->front();
        ASSERT_EQ(band->connectStatus(), static_cast<unsigned>(JXDeviceConnectStatus::Connected));
    }

    // The result and whether it came on the main queue; none when none came.
    std::pair<std::optional<JXWriteResult>, bool> send(const std::shared_ptr<NSObject>& setting)
    {
        std::optional<JXWriteResult> result;
        bool onMain = false;
        // The callback fills locals captured by reference, so it has to run during the advance
        // below.
        hub->sendData(setting, band, [&](JXWriteResult value, const std::shared_ptr<NSObject>& object) {
            EXPECT_FALSE(object);
            result = value;
            onMain = RunLoop::isMainThread();
        });
        advance(0.3);
        return { result, onMain };
    }

    static constexpr const char* kMac = "AA:00:00:00:00:01";
    std::shared_ptr<QVDevice> band;
};

TEST_F(HubSending, AnObjectThatIsNoSettingIsAnsweredAtOnceAndTouchesNothing)
{
    std::optional<JXWriteResult> result;
    hub->sendData(std::make_shared<NSObject>(), band, [&](JXWriteResult value, const std::shared_ptr<NSObject>&) { result = value; });
    // Checked before time advances, so an answer that was merely queued would fail here.
    EXPECT_EQ(result, JXWriteResult::NotASetting) << "synchronously, on the caller's thread";
    advance(1);
    EXPECT_TRUE(JXSimulator::writtenSettings(kMac).empty());
    EXPECT_TRUE(hub->localDataHelper().getAllDeviceSettingWithDeviceId("band").empty());
    EXPECT_TRUE(recorded("QVSyncDataToServer").empty());
}

TEST_F(HubSending, AWrittenSettingIsStoredAndAnsweredOnTheMainQueue)
{
    auto night = std::make_shared<JXK7SettingNightModeData>();
    night->enable = true;
    night->startHour = 22;
    night->endHour = 7;
    EXPECT_EQ(send(night), std::make_pair(std::optional(JXWriteResult::Success), true));

    ASSERT_EQ(JXSimulator::writtenSettings(kMac).size(), 1u);
    // The result is a variant: this type yields a single setting, alarms yield a list, and
    // monostate means that nothing is stored.
    auto stored = hub->getSettingDataWithDeviceId("band", JXK7SettingNightModeData::kSettingType);
    ASSERT_TRUE(std::holds_alternative<QVSettingUtil::Setting>(stored));
    EXPECT_EQ(std::get<QVSettingUtil::Setting>(stored)->toJSON(), night->toJSON());

    // The push comes some time after the answer, so the test polls for up to 15 seconds instead of
    // expecting it at once.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorded("QVSyncDataToServer").empty(); }, 15)) << "the setting is pushed";
    // With exceptions turned off, malformed text gives a discarded value; contains is then false
    // and the assertion reports it.
    auto body = nlohmann::json::parse(recorded("QVSyncDataToServer")[0]["body"].get<std::string>(), nullptr, false);
    ASSERT_TRUE(body.contains("deviceSettings")) << body;
    ASSERT_EQ(body["deviceSettings"].size(), 1u);
    EXPECT_EQ(body["deviceSettings"][0]["deviceId"], "band");
    EXPECT_EQ(body["deviceSettings"][0]["settingClass"], QVSettingUtil::settingClassNameWithType(JXK7SettingNightModeData::kSettingType).value_or("?"));
}

TEST_F(HubSending, ARefusedWriteStoresNothingAndPassesTheCodeOn)
{
    // The simulator answers this band's writes with 7, which must reach the callback unchanged
    // rather than as a general failure.
    JXSimulator::setWriteResult(kMac, 7);
    EXPECT_EQ(send(std::make_shared<JXK7SettingNightModeData>()), std::make_pair(std::optional(static_cast<JXWriteResult>(7)), true))
        << "the device's own code";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(hub->getSettingDataWithDeviceId("band", JXK7SettingNightModeData::kSettingType)));
    // The condition is never true, so this just runs the loop for 0.3 seconds and gives an
    // unwanted push the chance to show up.
    RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(recorded("QVSyncDataToServer").empty()) << "nothing is pushed";
}

TEST_F(HubSending, DeletingAnAlarmRemovesItFromTheStoredList)
{
    // Two alarms with a gap between their indexes are stored, so the one that remains can be seen
    // to keep index 2 and not be renumbered.
    for (std::uint8_t index : { 0, 2 }) {
        auto alarm = std::make_shared<JXK7SettingEventRemindData>();
        alarm->index = index;
        alarm->enable = true;
        ASSERT_EQ(send(alarm).first, JXWriteResult::Success);
    }
    // Reads the store afresh on each call; anything other than a list gives no indexes.
    auto stored = [&] {
        auto data = hub->getSettingDataWithDeviceId("band", JXK7SettingEventRemindData::kSettingType);
        std::vector<int> indexes;
        if (auto* list = std::get_if<std::vector<QVSettingUtil::Setting>>(&data)) {
            for (const auto& alarm : *list)
                indexes.push_back(std::dynamic_pointer_cast<JXK7SettingEventRemindData>(alarm)->index);
        }
        return indexes;
    };
    ASSERT_EQ(stored(), (std::vector<int> { 0, 2 }));

    // Only the index is set here, so the switched-on flag checked at the end does not come from
    // this test.
    auto remove = std::make_shared<JXK7SettingEventRemindData>();
    remove->index = 0;
    std::optional<JXWriteResult> result;
    hub->deleteWithEventReminder(remove, band, [&](JXWriteResult value, const std::shared_ptr<NSObject>&) { result = value; });
    advance(0.3);
    EXPECT_EQ(result, JXWriteResult::Success);
    EXPECT_EQ(stored(), std::vector<int> { 2 });
    // The last written setting is the deleting one, after the two that stored the alarms.
    auto written = std::dynamic_pointer_cast<JXK7SettingEventRemindData>(JXSimulator::writtenSettings(kMac).back());
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->enable) << "the deleting write carries the alarm switched on";
}

} // namespace
